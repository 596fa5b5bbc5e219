/*
 * Translates between a parameter's plain values and the 0 to 1 numbers and texts that a VST3 host
 * works with. Construction fills the host's information record once and starts the normalised
 * value at its default. Later conversions go to the IParam, except for the bypass, which has none
 * and answers from its own two-entry table. The controller-side value is kept here apart from the
 * IParam, so setting it leaves the IParam as it was.
 */
#include "IPlugVST3Parameter.h"

#include "vst3/Strings.h"

#include <cmath>

namespace iplug {
namespace {

constexpr double Clamp01(double n) { return n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n); }

v3_param_info InfoOf(const IParam& param, v3_param_id id) {
  v3_param_info info{};
  info.param_id = id;
  Steinberg::ToUTF16(info.title, param.GetName());
  Steinberg::ToUTF16(info.units, param.GetLabel());
  // Steps, not values: a range of 10 with a step of 1 gives 10 steps, which are 11 positions. 0
  // tells the host that the parameter is continuous.
  info.step_count = param.GetStepped() ? static_cast<int32_t>(param.GetRange() / param.GetStep()) : 0;
  info.default_normalised_value = Clamp01(param.GetDefault(true));
  info.unit_id = 0;
  info.flags = (param.GetCanAutomate() ? V3_PARAM_CAN_AUTOMATE : 0) |
               (param.Type() == IParam::kTypeEnum ? V3_PARAM_IS_LIST : 0);
  return info;
}

v3_param_info BypassInfo() {
  v3_param_info info{};
  info.param_id = kBypassParamID;
  Steinberg::ToUTF16(info.title, "Bypass");
  info.step_count = 1;
  info.default_normalised_value = 0.0;
  info.unit_id = 0;
  info.flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_LIST | V3_PARAM_IS_BYPASS;
  return info;
}

const char* const kBypassTexts[] = {"off", "on"};

}  // namespace

// mNormalized is initialised from mInfo, so mInfo has to stay declared before it in the class.
IPlugVST3Parameter::IPlugVST3Parameter(const IParam& param, v3_param_id id)
    : mParam(&param), mInfo(InfoOf(param, id)), mNormalized(mInfo.default_normalised_value) {}

IPlugVST3Parameter::IPlugVST3Parameter(const v3_param_info& info)
    : mParam(nullptr), mInfo(info), mNormalized(info.default_normalised_value) {}

IPlugVST3Parameter::~IPlugVST3Parameter() = default;

bool IPlugVST3Parameter::SetNormalized(double normalized) {
  // Clamp01 would let a NaN through, since both of its comparisons are false for it.
  if (std::isnan(normalized)) return false;
  mNormalized.store(Clamp01(normalized), std::memory_order_relaxed);
  return true;
}

std::string IPlugVST3Parameter::toString(double normalized) const {
  std::string text;
  mParam->GetDisplay(normalized, true, text);
  return text;
}

bool IPlugVST3Parameter::fromString(const std::string& text, double& normalized) const {
  normalized = Clamp01(mParam->ToNormalized(mParam->StringToValue(text.c_str())));
  return true;
}

double IPlugVST3Parameter::toPlain(double normalized) const { return mParam->FromNormalized(normalized); }

double IPlugVST3Parameter::toNormalized(double plain) const { return Clamp01(mParam->ToNormalized(plain)); }

IPlugVST3BypassParameter::IPlugVST3BypassParameter() : IPlugVST3Parameter(BypassInfo()) {}

std::string IPlugVST3BypassParameter::toString(double normalized) const {
  return kBypassTexts[IsOn(normalized) ? 1 : 0];
}

// The match is exact and case-sensitive: "on" gives 1, while "On" returns false and leaves
// normalized untouched.
bool IPlugVST3BypassParameter::fromString(const std::string& text, double& normalized) const {
  for (int i = 0; i < 2; ++i) {
    if (text == kBypassTexts[i]) {
      normalized = i;
      return true;
    }
  }
  return false;
}

double IPlugVST3BypassParameter::toPlain(double normalized) const { return IsOn(normalized) ? 1.0 : 0.0; }

double IPlugVST3BypassParameter::toNormalized(double plain) const { return Clamp01(plain); }

}  // namespace iplug
