/*
 * Ties the plug-in object's lifetime to the host's calls and passes the editor's edits on to the
 * host. initialize builds the host-visible parameters; terminate drops them together with the
 * component handler. The begin, perform and end calls of an edit go through mComponentHandler and
 * do nothing while it is null. Two interfaces are answered from slots inside the object, the rest
 * by SingleComponentEffect.
 */
#include "IPlugVST3.h"

#include "vst3/Strings.h"

#include <travesty/host.h>

#include <algorithm>
#include <cctype>

namespace iplug {
namespace {

using namespace Steinberg;

// WaveLab reports a read error at the end of a state stream it delivered
// whole; the state reader keeps such bytes for it.
bool IsWaveLab(v3_funknown** context) {
  if (!context) return false;
  v3_host_application** host = nullptr;
  if ((*context)->query_interface(context, v3_host_application_iid, reinterpret_cast<void**>(&host)) != kResultOk ||
      !host)
    return false;
  v3_str_128 name{};
  const bool named = v3_cpp_obj(host)->get_name(host, name) == kResultOk;
  // query_interface handed over a reference, so it is given back before the result of get_name is
  // looked at; both outcomes then leave the count balanced.
  v3_cpp_obj_unref(host);
  if (!named) return false;
  std::string lower = FromUTF16(name, 128);
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("wavelab") != std::string::npos && lower.find("wavelab elements") == std::string::npos;
}

}  // namespace

IPlugVST3::IPlugVST3(const InstanceInfo& /*info*/, const Config& config)
    : IPlugAPIBase(config), IPlugVST3ProcessorBase(config, *this),
      IPlugVST3ControllerBase(static_cast<IEditorDelegate&>(*this)) {
  CreateTimer();
}

IPlugVST3::~IPlugVST3() {
  StopIdleTimer();
  ReleaseComponentHandler();
}

tresult IPlugVST3::queryInterface(const uint8_t* iid, void** obj) {
  if (obj && iid) {
    if (v3_tuid_match(iid, v3_midi_mapping_iid)) return Answer(mMidiMappingSlot, obj);
    if (v3_tuid_match(iid, Vst::ChannelContext::kInfoListenerIID)) return Answer(mInfoListenerSlot, obj);
  }
  return SingleComponentEffect::queryInterface(iid, obj);
}

tresult IPlugVST3::initialize(v3_funknown** context) {
  // A second call before terminate is refused, so the parameters the host already knows are not
  // rebuilt under it.
  if (mInitialized) return kResultFalse;
  mHostIsWaveLab = IsWaveLab(context);
  IPlugVST3ControllerBase::Initialize(GetConfig().plugType == 0);
  mInitialized = true;
  OnParamReset(kReset);
  return kResultOk;
}

tresult IPlugVST3::terminate() {
  IPlugVST3ControllerBase::Clear();
  ReleaseComponentHandler();
  mInitialized = false;
  return kResultOk;
}

void IPlugVST3::ReleaseComponentHandler() {
  if (mComponentHandler) v3_cpp_obj_unref(mComponentHandler);
  // Nulling the pointer lets terminate, setComponentHandler and the destructor all call this
  // without releasing one handler twice.
  mComponentHandler = nullptr;
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  if (mComponentHandler) v3_cpp_obj(mComponentHandler)->begin_edit(mComponentHandler, paramIdx);
}

void IPlugVST3::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  // The host-visible copy takes the value before the base class handles it, so getParamNormalized
  // already answers with the new one.
  if (IPlugVST3Parameter* parameter = GetHostParameter(static_cast<ParamID>(paramIdx)))
    parameter->SetNormalized(normalizedValue);
  IPlugAPIBase::SendParameterValueFromUI(paramIdx, normalizedValue);
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx) {
  if (mComponentHandler) v3_cpp_obj(mComponentHandler)->end_edit(mComponentHandler, paramIdx);
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue) {
  if (mComponentHandler) v3_cpp_obj(mComponentHandler)->perform_edit(mComponentHandler, paramIdx, normalizedValue);
}

}  // namespace iplug
