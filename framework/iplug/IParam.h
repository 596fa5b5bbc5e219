#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace iplug {

// One plug-in parameter: its definition (fixed after Init*) and its current
// plain value, stored and loaded whole as one atomic double so any thread may
// read it while another writes. Writes clamp into [min, max] (lists are
// rounded to the step first) and never store a value that is not a number.
class IParam {
public:
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 1, kFlagStepped = 2 };
  enum EParamUnit { kUnitCustom = 21 };
  using DisplayFunc = std::function<void(double, std::string&)>;
  // Longest name, label, group or display text kept; longer ones are cut.
  static constexpr int kMaxTextLength = 31;

  // Conversion between normalised (0..1) and plain values.
  struct Shape {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizedToValue(double n, const IParam& p) const = 0;
    virtual double ValueToNormalized(double v, const IParam& p) const = 0;
  };
  struct ShapeLinear : Shape {
    std::unique_ptr<Shape> Clone() const override;
    double NormalizedToValue(double n, const IParam& p) const override;
    double ValueToNormalized(double v, const IParam& p) const override;
  };
  struct ShapePowCurve : Shape {
    explicit ShapePowCurve(double exponent) : mShape(exponent) {}
    std::unique_ptr<Shape> Clone() const override;
    double NormalizedToValue(double n, const IParam& p) const override;
    double ValueToNormalized(double v, const IParam& p) const override;
    double mShape;
  };

  IParam();

  void InitDouble(const char* name, double defaultVal, double minVal,
                  double maxVal, double step, const char* label = "",
                  int flags = 0, const char* group = "",
                  const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);
  void InitEnum(const char* name, int defaultValue,
                std::initializer_list<const char*> listItems, int flags = 0,
                const char* group = "");

  // Current plain value.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  // Constrains and stores a plain value; a NaN leaves the value unchanged.
  void Set(double value);
  // Converts a normalised value (shape, step, clamp) and stores it.
  void SetNormalized(double normalized);
  void SetToDefault() { Set(mDefault); }

  double GetNormalized() const { return ToNormalized(Value()); }
  // Plain -> normalised, clamped to 0..1.
  double ToNormalized(double value) const;
  // Normalised -> plain: shape, rounding for stepped parameters, clamp.
  double FromNormalized(double normalized) const;
  // Rounds stepped values to the step, then clamps into [min, max]. NaN stays.
  double Constrain(double value) const;
  // Clamps into [min, max]. NaN stays.
  double Clamp(double value) const;

  EParamType Type() const { return mType; }
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mParamGroup.c_str(); }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const {
    return normalized ? ToNormalized(mDefault) : mDefault;
  }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  EParamUnit Unit() const { return mUnit; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The non-empty display text whose value equals `value` exactly, or nullptr.
  const char* GetDisplayText(double value) const;

  // Display text of the current value / of a given value (normalised when
  // `normalized`), without the label.
  void GetDisplay(std::string& display, bool withDisplayText = true) const;
  void GetDisplay(double value, bool normalized, std::string& display,
                  bool withDisplayText = true) const;
  // The text, a blank and the label (no label when a display text is shown).
  void GetDisplayWithLabel(std::string& display,
                           bool withDisplayText = true) const;
  // The value that a text denotes: a display text's value, 0 for other texts
  // of a list, otherwise the leading number (atof), clamped.
  double StringToValue(const char* str) const;

private:
  EParamType mType = kTypeNone;
  std::string mName, mLabel, mParamGroup;
  double mMin = 0.0, mMax = 1.0, mStep = 1.0, mDefault = 0.0;
  int mFlags = 0;
  int mDisplayPrecision = 0;
  EParamUnit mUnit = kUnitCustom;
  DisplayFunc mDisplayFunction;
  std::unique_ptr<Shape> mShape;
  std::vector<std::pair<double, std::string>> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};

}  // namespace iplug
