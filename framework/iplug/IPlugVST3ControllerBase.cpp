/*
 * Owns the host-visible parameters and keeps them in step with the framework's own. Initialize
 * fills the list and Clear empties it; lookups in between go by position or by id.
 * SetParamNormalized carries a value from host to framework, UpdateParams from framework to host.
 */
#include "IPlugVST3ControllerBase.h"

namespace iplug {

IPlugVST3ControllerBase::IPlugVST3ControllerBase(IEditorDelegate& delegate) : mDelegate(delegate) {}

IPlugVST3ControllerBase::~IPlugVST3ControllerBase() = default;

void IPlugVST3ControllerBase::Initialize(bool addBypass) {
  // Starting from an empty list keeps a repeated call from adding each parameter twice.
  Clear();
  if (addBypass) {
    auto bypass = std::make_unique<IPlugVST3BypassParameter>();
    mBypass = bypass.get();
    mParameters.push_back(std::move(bypass));
  }
  for (int i = 0; i < mDelegate.NParams(); ++i)
    mParameters.push_back(std::make_unique<IPlugVST3Parameter>(*mDelegate.GetParam(i), static_cast<v3_param_id>(i)));
}

void IPlugVST3ControllerBase::Clear() {
  // mBypass points into an object the list owns, so it must go whenever the list does.
  mBypass = nullptr;
  mParameters.clear();
}

IPlugVST3Parameter* IPlugVST3ControllerBase::GetHostParameterAt(int index) {
  return index >= 0 && index < NHostParameters() ? mParameters[index].get() : nullptr;
}

IPlugVST3Parameter* IPlugVST3ControllerBase::GetHostParameter(v3_param_id id) {
  if (id == kBypassParamID) return mBypass;
  // The bypass shifts the list by one. With three framework parameters, id 1 is entry 2, and id 3
  // is refused because 4 - 1 = 3.
  const int offset = mBypass ? 1 : 0;
  if (id >= static_cast<v3_param_id>(NHostParameters() - offset)) return nullptr;
  return mParameters[id + offset].get();
}

bool IPlugVST3ControllerBase::SetParamNormalized(v3_param_id id, double normalized) {
  IPlugVST3Parameter* parameter = GetHostParameter(id);
  if (!parameter || !parameter->SetNormalized(normalized)) return false;
  // The bypass has no framework parameter behind it, and its id is no valid index for GetParam.
  if (parameter == mBypass) return true;
  const int paramIdx = static_cast<int>(id);
  mDelegate.GetParam(paramIdx)->SetNormalized(normalized);
  mDelegate.OnParamChangeUI(paramIdx, kHost);
  mDelegate.SendParameterValueFromDelegate(paramIdx, parameter->GetNormalized(), true);
  return true;
}

void IPlugVST3ControllerBase::UpdateParams() {
  for (int i = 0; i < mDelegate.NParams(); ++i) {
    if (IPlugVST3Parameter* parameter = GetHostParameter(static_cast<v3_param_id>(i)))
      parameter->SetNormalized(mDelegate.GetParam(i)->GetNormalized());
  }
}

void IPlugVST3ControllerBase::SetBypassNormalized(double normalized) {
  if (mBypass) mBypass->SetNormalized(normalized);
}

}  // namespace iplug
