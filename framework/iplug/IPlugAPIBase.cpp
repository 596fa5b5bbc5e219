/*
 * Passes an editor gesture on in a fixed order (store, host, plug-in) and runs OnIdle from a timer
 * that exists only after CreateTimer; until then, starting or stopping it does nothing.
 */
#include "IPlugAPIBase.h"

#include <cmath>

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const Config& config) : IGEditorDelegate(config.nParams), mConfig(config) {}

IPlugAPIBase::~IPlugAPIBase() = default;

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue) {
  IParam* param = GetParam(paramIdx);
  // Set would ignore a NaN, but the host and the plug-in would still be told of a change.
  if (!param || std::isnan(normalizedValue)) return;
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, normalizedValue);
  OnParamChange(paramIdx, kUI, -1);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  SetParameterValue(paramIdx, normalizedValue);
}

void IPlugAPIBase::CreateTimer() {
  mTimer = std::make_unique<Timer>([this](Timer& timer) { OnTimer(timer); }, kIdleTimerMs);
}

void IPlugAPIBase::StartIdleTimer() {
  if (mTimer) mTimer->Start();
}

void IPlugAPIBase::StopIdleTimer() {
  if (mTimer) mTimer->Stop();
}

void IPlugAPIBase::OnTimer(Timer& /*timer*/) { OnIdle(); }

}  // namespace iplug
