/*
 * Declares the interface through which the host reads and sets parameters and opens the editor,
 * and a second one that maps MIDI controllers to parameters. Each has its own table, so an object
 * that offers both needs a slot for each. getParameterInfo addresses a parameter by index, while
 * the calls that convert, read or set a value take a ParamID.
 */
#pragma once

#include "IComponent.h"

#include <travesty/edit_controller.h>

namespace Steinberg {
namespace Vst {

// The controller's state calls carry the editor's own state; they are named
// apart from the component's, which carry the plug-in state.
class IEditController : public IPluginBase {
public:
  using Vtbl = v3_edit_controller_cpp;

  virtual tresult setComponentState(v3_bstream** state) = 0;
  // Under the names setState and getState, an object that is also an IComponent would override
  // both pairs with one function each, since the signatures match.
  virtual tresult setEditorState(v3_bstream** state) = 0;
  virtual tresult getEditorState(v3_bstream** state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, v3_param_info* info) = 0;
  virtual tresult getParamStringByValue(ParamID id, double valueNormalized, int16* string) = 0;
  virtual tresult getParamValueByString(ParamID id, int16* string, double* valueNormalized) = 0;
  // Both conversions have the same type, so the compiler would accept them swapped in the table. A
  // call that throws answers 0.0.
  virtual double normalizedParamToPlain(ParamID id, double valueNormalized) = 0;
  virtual double plainParamToNormalized(ParamID id, double plainValue) = 0;
  virtual double getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, double value) = 0;
  virtual tresult setComponentHandler(v3_component_handler** handler) = 0;
  // Null means that no view was made, which is also what the host gets when the call throws.
  virtual v3_plugin_view** createView(const char* name) = 0;

protected:
  ~IEditController() = default;
};

class IMidiMapping : public FUnknown {
public:
  using Vtbl = v3_midi_mapping_cpp;

  // The answer goes out through id; the result code tells whether the controller has a parameter.
  virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber,
                                              ParamID* id) = 0;

protected:
  ~IMidiMapping() = default;
};

}  // namespace Vst

// Stands outside Vst because a specialisation must be declared in a namespace that encloses the
// VTable template.
template <>
struct VTable<Vst::IEditController> {
  using I = Vst::IEditController;
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::initialize>::Call, &Thunk<I, &I::terminate>::Call},
      {&Thunk<I, &I::setComponentState>::Call, &Thunk<I, &I::setEditorState>::Call,
       &Thunk<I, &I::getEditorState>::Call, &Thunk<I, &I::getParameterCount>::Call,
       &Thunk<I, &I::getParameterInfo>::Call, &Thunk<I, &I::getParamStringByValue>::Call,
       &Thunk<I, &I::getParamValueByString>::Call, &Thunk<I, &I::normalizedParamToPlain>::Call,
       &Thunk<I, &I::plainParamToNormalized>::Call, &Thunk<I, &I::getParamNormalized>::Call,
       &Thunk<I, &I::setParamNormalized>::Call, &Thunk<I, &I::setComponentHandler>::Call,
       &Thunk<I, &I::createView>::Call}};
};

template <>
struct VTable<Vst::IMidiMapping> {
  using I = Vst::IMidiMapping;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(),
                                    {&Thunk<I, &I::getMidiControllerAssignment>::Call}};
};

}  // namespace Steinberg
