#include "IParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace iplug {
namespace {

// Names, labels, groups and list texts are bounded like the host-facing
// fields they end up in.
std::string BoundedText(const char* text) {
  if (!text) return {};
  return std::string(text, strnlen(text, IParam::kMaxTextLength));
}

// Decimals needed to show the step exactly: the number of times it must be
// multiplied by ten before it is whole, 6 when five times do not suffice.
int PrecisionForStep(double step) {
  if (std::trunc(step) == step) return 0;
  double scaled = step;
  for (int decimals = 1; decimals <= 5; ++decimals) {
    scaled *= 10.0;
    if (std::trunc(scaled) == scaled) return decimals;
  }
  return 6;
}

// A fraction below zero (a normalised value under 0 from a host, a plain value
// under the minimum) would give NaN under a fractional power; zero is where
// clamping would put it anyway.
double NonNegative(double x) { return x < 0.0 ? 0.0 : x; }

}  // namespace

std::unique_ptr<IParam::Shape> IParam::ShapeLinear::Clone() const {
  return std::make_unique<ShapeLinear>(*this);
}

double IParam::ShapeLinear::NormalizedToValue(double n, const IParam& p) const {
  return p.GetMin() + n * p.GetRange();
}

double IParam::ShapeLinear::ValueToNormalized(double v, const IParam& p) const {
  return (v - p.GetMin()) / p.GetRange();
}

std::unique_ptr<IParam::Shape> IParam::ShapePowCurve::Clone() const {
  return std::make_unique<ShapePowCurve>(*this);
}

double IParam::ShapePowCurve::NormalizedToValue(double n,
                                                const IParam& p) const {
  return p.GetMin() + std::pow(NonNegative(n), mShape) * p.GetRange();
}

double IParam::ShapePowCurve::ValueToNormalized(double v,
                                                const IParam& p) const {
  return std::pow(NonNegative((v - p.GetMin()) / p.GetRange()), 1.0 / mShape);
}

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::InitDouble(const char* name, double defaultVal, double minVal,
                        double maxVal, double step, const char* label,
                        int flags, const char* group, const Shape& shape,
                        EParamUnit unit, DisplayFunc displayFunc) {
  if (mType != kTypeEnum) mType = kTypeDouble;
  mName = BoundedText(name);
  mLabel = BoundedText(label);
  mParamGroup = BoundedText(group);
  mMin = minVal;
  mMax = std::max(maxVal, minVal + step);
  mStep = step;
  mDefault = defaultVal;
  mFlags = flags;
  mUnit = unit;
  mDisplayFunction = std::move(displayFunc);
  SetToDefault();
  mDisplayPrecision = PrecisionForStep(step);
  mShape = shape.Clone();
}

void IParam::InitEnum(const char* name, int defaultValue,
                      std::initializer_list<const char*> listItems, int flags,
                      const char* group) {
  mType = kTypeEnum;
  const int nItems = static_cast<int>(listItems.size());
  InitDouble(name, defaultValue, 0.0, nItems - 1, 1.0, "",
             flags | kFlagStepped, group, ShapeLinear(), kUnitCustom, nullptr);
  mDisplayTexts.clear();
  mDisplayTexts.reserve(listItems.size());
  for (const char* item : listItems) {
    mDisplayTexts.emplace_back(static_cast<double>(mDisplayTexts.size()),
                               BoundedText(item));
  }
}

void IParam::Set(double value) {
  const double v = Constrain(value);
  if (std::isnan(v)) return;
  mValue.store(v, std::memory_order_relaxed);
}

void IParam::SetNormalized(double normalized) {
  Set(FromNormalized(normalized));
}

double IParam::ToNormalized(double value) const {
  const double n = mShape->ValueToNormalized(value, *this);
  return n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
}

double IParam::FromNormalized(double normalized) const {
  return Constrain(mShape->NormalizedToValue(normalized, *this));
}

double IParam::Constrain(double value) const {
  // std::round rounds halves away from zero, as the step grid requires.
  return Clamp(GetStepped() ? std::round(value / mStep) * mStep : value);
}

double IParam::Clamp(double value) const {
  return value < mMin ? mMin : (value > mMax ? mMax : value);
}

const char* IParam::GetDisplayText(double value) const {
  for (const auto& [textValue, text] : mDisplayTexts) {
    if (textValue == value && !text.empty()) return text.c_str();
  }
  return nullptr;
}

void IParam::GetDisplay(std::string& display, bool withDisplayText) const {
  GetDisplay(Value(), false, display, withDisplayText);
}

void IParam::GetDisplay(double value, bool normalized, std::string& display,
                        bool withDisplayText) const {
  const double v = normalized ? FromNormalized(value) : value;
  if (withDisplayText) {
    if (const char* text = GetDisplayText(v)) {
      display = text;
      return;
    }
  }
  if (mDisplayFunction) {
    mDisplayFunction(v, display);
    return;
  }
  // Room for every finite double at the largest precision (309 digits).
  char buffer[400];
  // A negative zero reads as "0.00", not "-0.00".
  std::snprintf(buffer, sizeof buffer, "%.*f", mDisplayPrecision,
                v == 0.0 ? 0.0 : v);
  display = buffer;
}

void IParam::GetDisplayWithLabel(std::string& display,
                                 bool withDisplayText) const {
  GetDisplay(display, withDisplayText);
  const bool showsText = withDisplayText && GetDisplayText(Value()) != nullptr;
  if (!showsText && !mLabel.empty()) {
    display += ' ';
    display += mLabel;
  }
}

double IParam::StringToValue(const char* str) const {
  for (const auto& [textValue, text] : mDisplayTexts) {
    if (text == str) return textValue;
  }
  if (mType == kTypeEnum) return 0.0;
  const double v = std::atof(str);
  // "nan" names no number: it reads like any other text without one.
  return Clamp(std::isnan(v) ? 0.0 : v);
}

}  // namespace iplug
