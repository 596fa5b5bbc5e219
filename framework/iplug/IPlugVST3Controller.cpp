/*
 * Answers the host's questions about parameters, units and programs, finding each parameter
 * through IPlugVST3ControllerBase and leaving the conversion to it. Conversions work on the value
 * passed in and leave the stored one alone; setParamNormalized is the call that changes it. Before
 * initialize and after terminate no parameter is found, and the calls fall back to an error, zero
 * or their own input.
 */
#include "IPlugVST3.h"
#include "vst3/Strings.h"

namespace iplug {

using namespace Steinberg;

namespace {

// Length of the host's text buffers in UTF-16 units. They arrive as bare pointers, which carry no
// size, so it is passed along explicitly.
constexpr size_t kString128 = 128;
constexpr int32_t kNoParentUnitID = -1;
constexpr int32_t kNoProgramListID = -1;

}  // namespace

// The plug-in state is all the host keeps; the editor has none of its own.
tresult IPlugVST3::setComponentState(v3_bstream** /*state*/) { return kResultOk; }
tresult IPlugVST3::setEditorState(v3_bstream** /*state*/) { return kResultOk; }
tresult IPlugVST3::getEditorState(v3_bstream** /*state*/) { return kResultOk; }

int32 IPlugVST3::getParameterCount() { return NHostParameters(); }

// Takes a position in the list, where the other parameter calls take an id. For an effect,
// position 0 is the bypass with id 65536 and position 1 is the parameter with id 0.
tresult IPlugVST3::getParameterInfo(int32 paramIndex, v3_param_info* info) {
  const IPlugVST3Parameter* parameter = GetHostParameterAt(paramIndex);
  if (!parameter || !info) return kInvalidArgument;
  *info = parameter->GetInfo();
  return kResultOk;
}

tresult IPlugVST3::getParamStringByValue(ParamID id, double valueNormalized, int16* string) {
  const IPlugVST3Parameter* parameter = GetHostParameter(id);
  if (!parameter || !string) return kInvalidArgument;
  ToUTF16(string, kString128, parameter->toString(valueNormalized));
  return kResultOk;
}

tresult IPlugVST3::getParamValueByString(ParamID id, int16* string, double* valueNormalized) {
  const IPlugVST3Parameter* parameter = GetHostParameter(id);
  if (!parameter || !string || !valueNormalized) return kInvalidArgument;
  // A local takes the result so that the host's variable keeps its value when the text is refused,
  // as the bypass does for anything but "off" and "on".
  double normalized = 0.0;
  if (!parameter->fromString(FromUTF16(string, kString128), normalized)) return kResultFalse;
  *valueNormalized = normalized;
  return kResultOk;
}

double IPlugVST3::normalizedParamToPlain(ParamID id, double valueNormalized) {
  const IPlugVST3Parameter* parameter = GetHostParameter(id);
  // An unknown id gets its input back unchanged; plainParamToNormalized does the same.
  return parameter ? parameter->toPlain(valueNormalized) : valueNormalized;
}

double IPlugVST3::plainParamToNormalized(ParamID id, double plainValue) {
  const IPlugVST3Parameter* parameter = GetHostParameter(id);
  return parameter ? parameter->toNormalized(plainValue) : plainValue;
}

double IPlugVST3::getParamNormalized(ParamID id) {
  const IPlugVST3Parameter* parameter = GetHostParameter(id);
  return parameter ? parameter->GetNormalized() : 0.0;
}

tresult IPlugVST3::setParamNormalized(ParamID id, double value) {
  // For the bypass this moves only the controller's value; the audio path switches when the change
  // arrives through process.
  return SetParamNormalized(id, value) ? kResultOk : kResultFalse;
}

tresult IPlugVST3::setComponentHandler(v3_component_handler** handler) {
  if (handler == mComponentHandler) return kResultTrue;
  // The new handler is referenced before the old one is released. Setting the same pointer again
  // has already returned above, and null simply drops the old handler.
  if (handler) v3_cpp_obj_ref(handler);
  ReleaseComponentHandler();
  mComponentHandler = handler;
  return kResultTrue;
}

int32 IPlugVST3::getUnitCount() { return 1; }

tresult IPlugVST3::getUnitInfo(int32 unitIndex, v3_unit_info* info) {
  if (unitIndex != 0 || !info) return kInvalidArgument;
  *info = {};
  info->id = kRootUnitID;
  info->parent_unit_id = kNoParentUnitID;
  ToUTF16(info->name, kRootUnitName);
  // Has to agree with getProgramListCount, which reports no lists.
  info->program_list_id = kNoProgramListID;
  return kResultOk;
}

// No programs: the one preset slot is not offered to the host.
int32 IPlugVST3::getProgramListCount() { return 0; }

tresult IPlugVST3::getProgramListInfo(int32 /*listIndex*/, v3_program_list_info* /*info*/) { return kResultFalse; }

tresult IPlugVST3::getProgramName(int32 /*listId*/, int32 /*programIndex*/, int16* /*name*/) { return kResultFalse; }

tresult IPlugVST3::getProgramInfo(int32 /*listId*/, int32 /*programIndex*/, const char* /*attributeId*/,
                                  int16* /*attributeValue*/) {
  return kResultFalse;
}

tresult IPlugVST3::hasProgramPitchNames(int32 /*listId*/, int32 /*programIndex*/) { return kResultFalse; }

tresult IPlugVST3::getProgramPitchName(int32 /*listId*/, int32 /*programIndex*/, int16 /*midiPitch*/,
                                       int16* /*name*/) {
  return kResultFalse;
}

int32 IPlugVST3::getSelectedUnit() { return kRootUnitID; }

// With a single unit there is nothing to switch: the root is accepted and any other id refused.
tresult IPlugVST3::selectUnit(int32 unitId) { return unitId == kRootUnitID ? kResultTrue : kResultFalse; }

tresult IPlugVST3::getUnitByBus(int32 /*type*/, int32 /*dir*/, int32 /*busIndex*/, int32 /*channel*/,
                                int32* /*unitId*/) {
  return kResultFalse;
}

tresult IPlugVST3::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/, v3_bstream** /*data*/) {
  return kResultFalse;
}

// No MIDI input: no controller is assigned to a parameter.
tresult IPlugVST3::getMidiControllerAssignment(int32 /*busIndex*/, int16 /*channel*/, int16 /*midiControllerNumber*/,
                                               ParamID* /*id*/) {
  return kResultFalse;
}

tresult IPlugVST3::setChannelContextInfos(v3_attribute_list** /*list*/) { return kResultOk; }

}  // namespace iplug
