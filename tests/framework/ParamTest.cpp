/*
 * Covers a parameter's whole life: its definition, conversion between normalised and plain values,
 * display text, and parsing of typed text. Most tests walk a table of rows against the plug-in's
 * real parameters, while special shapes are built on a bare IParam. Conversions are compared
 * exactly, so the expected values are computed with the same formulas as the shapes, and a few
 * rounded constants back those formulas up.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace brivane_test {
namespace {

using iplug::IParam;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Display(const IParam& p) {
  std::string s;
  p.GetDisplay(s);
  return s;
}

std::string DisplayWithLabel(const IParam& p) {
  std::string s;
  p.GetDisplayWithLabel(s);
  return s;
}

TEST(ParamDefinitions, DefaultsAsTheHostSeesThem) {
  const TestPlug plug;
  // The normalised defaults the host lists, from the shapes' formulas.
  const double ratio = std::pow(1.0 / 9.0, 1.0 / 2.3);          // ~0.385
  // Inverse of the power curve min + n^2.5 * (max - min): 20 ms in 1 to 200 is (20 - 1) / (200 -
  // 1) = 19/199, raised to 1/2.5. The 2000 ms range works the same way from its default of 100.
  const double time200 = std::pow(19.0 / 199.0, 1.0 / 2.5);     // ~0.391
  const double time2000 = std::pow(99.0 / 1999.0, 1.0 / 2.5);   // ~0.301
  struct Row {
    int idx;
    double value, normalized;
    int precision;
    bool stepped;
  } rows[] = {
      {kComp1Input, 0, 0.5, 2, false},    {kComp1Output, 0, 0.5, 2, false},
      {kComp1Threshold, 0, 1, 2, false},  {kComp1Ratio, 2, ratio, 1, false},
      {kComp1Attack, 20, time200, 2, false},
      {kComp1Release, 20, time200, 2, false},
      {kComp2Input, 0, 0.5, 2, false},    {kComp2Output, 0, 0.5, 2, false},
      {kComp2Threshold, 0, 1, 2, false},  {kComp2Ratio, 0, 0, 0, true},
      {kComp2Attack, 20, time200, 2, false},
      {kComp2Release, 100, time2000, 2, false},
      {kVUMeterView, 1, 0.5, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(plug.GetParam(r.idx)->GetName());
    const IParam& p = *plug.GetParam(r.idx);
    EXPECT_EQ(p.Value(), r.value);
    EXPECT_EQ(p.GetNormalized(), r.normalized);
    EXPECT_EQ(p.GetDefault(true), r.normalized);
    EXPECT_EQ(p.GetDisplayPrecision(), r.precision);
    EXPECT_EQ(p.GetStepped(), r.stepped);
    EXPECT_TRUE(p.GetCanAutomate());
  }
  // Guards the formulas above, which the exact comparisons take for granted, with independently
  // stated decimals.
  EXPECT_NEAR(ratio, 0.385, 5e-4);
  EXPECT_NEAR(time200, 0.391, 5e-4);
  EXPECT_NEAR(time2000, 0.301, 5e-4);
}

TEST(ParamDefinitions, ListsTakeTheirShapeFromTheTexts) {
  const TestPlug plug;
  const IParam& ratio = *plug.GetParam(kComp2Ratio);
  EXPECT_EQ(ratio.Type(), IParam::kTypeEnum);
  EXPECT_EQ(ratio.GetMin(), 0);
  // Seven texts give positions 0 to 6; the range is not stated separately.
  EXPECT_EQ(ratio.GetMax(), 6);
  EXPECT_EQ(ratio.GetStep(), 1);
  EXPECT_EQ(ratio.GetFlags(), IParam::kFlagStepped);
  EXPECT_STREQ(ratio.GetLabel(), "");
  ASSERT_EQ(ratio.NDisplayTexts(), 7);
  EXPECT_STREQ(ratio.GetDisplayText(3), "2.5");
  // A value between two positions has no text; it is not rounded to the nearest one.
  EXPECT_EQ(ratio.GetDisplayText(3.5), nullptr);
  EXPECT_EQ(plug.GetParam(kComp1Attack)->Type(), IParam::kTypeDouble);
  EXPECT_EQ(plug.GetParam(kComp1Attack)->NDisplayTexts(), 0);
}

TEST(ParamDefinitions, DisplayPrecisionFollowsTheStep) {
  const struct {
    double step;
    int precision;
  } rows[] = {{0.01, 2}, {0.1, 1}, {1, 0}, {5, 0}, {0.25, 2}, {2.5, 1},
              {1e-5, 5}, {1e-6, 6} /* never whole after five */};
  for (const auto& r : rows) {
    IParam p;
    p.InitDouble("p", 0, 0, 10, r.step);
    EXPECT_EQ(p.GetDisplayPrecision(), r.precision) << "step " << r.step;
  }
}

TEST(ParamDefinitions, InitDoubleBoundsAndDefault) {
  IParam empty;
  // Minimum and maximum are both 3 here, so the maximum is raised to 3 + 0.5 = 3.5 and the range
  // is never empty.
  empty.InitDouble("p", 0, 3, 3, 0.5);  // max below min + step is raised
  EXPECT_EQ(empty.GetMax(), 3.5);

  IParam stepped;  // a stepped default is rounded, halves away from zero
  stepped.InitDouble("p", -0.25, -1, 1, 0.5, "", IParam::kFlagStepped);
  // -0.25 is half a step, so it rounds away from zero to -0.5. GetDefault still returns the value
  // as it was given.
  EXPECT_EQ(stepped.Value(), -0.5);
  EXPECT_EQ(stepped.GetDefault(), -0.25);

  IParam outside;  // a default outside the range is clamped
  outside.InitDouble("p", 50, 0, 10, 0.1);
  EXPECT_EQ(outside.Value(), 10);
}

TEST(ParamDefinitions, LongTextsAreCut) {
  // The forty characters must stay longer than kMaxTextLength, or nothing would be cut and the
  // test would show nothing.
  const std::string longText(40, 'x'), cut(IParam::kMaxTextLength, 'x');
  IParam p;
  p.InitDouble(longText.c_str(), 0, 0, 1, 0.1, longText.c_str(), 0,
               longText.c_str());
  EXPECT_EQ(p.GetName(), cut);
  EXPECT_EQ(p.GetLabel(), cut);
  EXPECT_EQ(p.GetGroup(), cut);
  IParam list;
  list.InitEnum("l", 0, {longText.c_str(), "b"});
  EXPECT_EQ(list.GetDisplayText(0), cut);
}

// A normalised value from the host or the editor: shape, rounding for the
// lists, clamp.
TEST(ParamConversion, NormalizedToStoredValue) {
  const struct {
    int idx;
    double normalized, stored;
    const char* display;
    const char* why;
  } rows[] = {
      {kComp2Ratio, 0.5, 3, "2.5", "3.0 exactly"},
      {kComp2Ratio, 0.58, 3, "2.5", "3.48 rounds down"},
      {kComp2Ratio, 0.59, 4, "3", "3.54 rounds up"},
      {kVUMeterView, 0.25, 1, "Both", "0.5 rounds away from zero"},
      {kVUMeterView, 0.2, 0, "Comp 1", "0.4 rounds down"},
      {kComp1Input, 0.5004, -10 + 0.5004 * 20, "0.01",
       "continuous values are not rounded to the step"},
      {kComp1Attack, 0.5, 1 + std::pow(0.5, 2.5) * 199, "36.18", "power curve"},
      {kComp1Attack, 1, 200, "200.00", "top"},
      {kComp1Attack, -0.25, 1, "1.00", "below 0 from a host: the minimum"},
      {kComp1Ratio, 1.5, 10, "10.0", "above 1: the maximum"},
      {kComp1Threshold, 0, -20, "-20.00", "bottom"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    // A fresh plug-in for each row, so no row can pass on a value left by the one before.
    TestPlug plug;
    IParam& p = *plug.GetParam(r.idx);
    // Checked before anything is stored: FromNormalized only converts, and SetNormalized must then
    // store that same result.
    EXPECT_EQ(p.FromNormalized(r.normalized), r.stored);
    p.SetNormalized(r.normalized);
    EXPECT_EQ(p.Value(), r.stored);
    EXPECT_EQ(Display(p), r.display);
    std::string converted;  // display of a normalised value, nothing stored
    // Formatting straight from the normalised value must give the text that the stored value
    // shows.
    plug.GetParam(r.idx)->GetDisplay(r.normalized, true, converted);
    EXPECT_EQ(converted, r.display);
  }
  TestPlug plug;
  // Worked out by hand: 0.5^2.5 = 0.17678, times 199, plus 1 is 36.18; and -10 + 0.5004 * 20 =
  // 0.008.
  EXPECT_NEAR(plug.GetParam(kComp1Attack)->FromNormalized(0.5), 36.18, 5e-3);
  EXPECT_NEAR(plug.GetParam(kComp1Input)->FromNormalized(0.5004), 0.008, 1e-12);
}

TEST(ParamConversion, PlainToNormalizedStaysInZeroToOne) {
  const TestPlug plug;
  const struct {
    int idx;
    double value, normalized;
  } rows[] = {
      {kComp1Input, -3.5, 0.325},
      {kComp1Attack, 200, 1},
      {kComp1Attack, 0.5, 0},   // below min: no NaN from the power curve
      {kComp1Attack, -kInf, 0},
      {kComp1Ratio, 1e300, 1},
      {kComp2Ratio, 3, 0.5},
      {kVUMeterView, -4, 0},
  };
  for (const auto& r : rows) {
    // The clamp has to come before the curve is inverted: 0.5 ms lies below the minimum of 1, and
    // a negative base with a fractional exponent gives NaN. Infinities and huge values end at 0 or
    // 1 in the same way.
    EXPECT_EQ(plug.GetParam(r.idx)->ToNormalized(r.value), r.normalized)
        << plug.GetParam(r.idx)->GetName() << " at " << r.value;
  }
}

// Rounding comes first so that the clamp has the last word: 2.5 rounds to 3, outside the list, and
// ends at 2. Continuous parameters are only clamped, which is why 36.123 comes back unchanged.
TEST(ParamConversion, ConstrainRoundsListsThenClamps) {
  const TestPlug plug;
  const struct {
    int idx;
    double in, out;
  } rows[] = {
      {kVUMeterView, 2.5, 2},   // rounds to 3, clamped
      {kComp2Ratio, -0.5, 0},   // rounds to -1, clamped
      {kComp2Ratio, 1.5, 2},    {kComp2Ratio, 1.49999, 1},
      {kComp1Attack, 500, 200}, {kComp1Attack, 36.123, 36.123},
      {kComp1Input, kInf, 10},  {kComp1Input, -kInf, -10},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(plug.GetParam(r.idx)->Constrain(r.in), r.out)
        << plug.GetParam(r.idx)->GetName() << " at " << r.in;
  }
}

TEST(ParamConversion, NotANumberNeverBecomesTheValue) {
  for (int idx : {kComp1Input, kComp1Attack, kComp2Ratio, kVUMeterView}) {
    TestPlug plug;
    IParam& p = *plug.GetParam(idx);
    SCOPED_TRACE(p.GetName());
    // Starting from the maximum tells a refused NaN apart from one that was clamped to the minimum
    // or replaced by the default.
    p.Set(p.GetMax());
    p.Set(kNaN);
    EXPECT_EQ(p.Value(), p.GetMax());
    p.SetNormalized(kNaN);
    EXPECT_EQ(p.Value(), p.GetMax());
    // A NaN with its sign bit flipped must be refused as well.
    p.SetNormalized(-kNaN);
    EXPECT_EQ(p.Value(), p.GetMax());
  }
}

TEST(ParamDisplay, TextsOfValues) {
  const struct {
    int idx;
    double value;
    const char* display;
    const char* withLabel;
  } rows[] = {
      {kComp1Input, -3.5, "-3.50", "-3.50 db"},
      {kComp1Input, -0.0, "0.00", "0.00 db"},  // negative zero
      {kComp1Input, -10 + 0.5004 * 20, "0.01", "0.01 db"},
      {kComp1Attack, 20, "20.00", "20.00 ms"},
      {kComp1Ratio, 2, "2.0", "2.0"},  // empty label: no blank
      {kComp2Ratio, 3, "2.5", "2.5"},
      {kVUMeterView, 1, "Both", "Both"},
      {kComp2Release, 2000, "2000.00", "2000.00 ms"},
  };
  for (const auto& r : rows) {
    TestPlug plug;
    IParam& p = *plug.GetParam(r.idx);
    // The stored value stays a number; for lists the display looks up the text at that position,
    // so ratio position 3 shows as 2.5.
    p.Set(r.value);
    EXPECT_EQ(Display(p), r.display);
    // Label and value are joined by one blank, and an empty label adds neither.
    EXPECT_EQ(DisplayWithLabel(p), r.withLabel);
  }
}

TEST(ParamDisplay, ListWithoutTextsPrintsTheNumber) {
  IParam list;
  list.InitEnum("l", 1, {"a", "", "c"});  // an empty text is no text
  // Position 1 has an empty text, so its number is shown instead.
  EXPECT_EQ(Display(list), "1");
  std::string s;
  list.Set(2);
  // The false argument turns list texts off, so position 2 prints its number although it has the
  // text c.
  list.GetDisplay(s, false);
  EXPECT_EQ(s, "2");
}

TEST(ParamDisplay, LabelIsLeftOutWhenATextIsShown) {
  // A list redefined with a label keeps its kind and texts.
  IParam p;
  p.InitEnum("p", 0, {"off", "on"});
  // The new range reaches 2 while the texts still cover only 0 and 1, so the last position has to
  // fall back to a number, and a number takes the label.
  p.InitDouble("p", 0, 0, 2, 1, "units", IParam::kFlagStepped);
  EXPECT_EQ(p.Type(), IParam::kTypeEnum);
  const struct {
    double value;
    const char* withLabel;
  } rows[] = {{0, "off"}, {1, "on"}, {2, "2 units"}};
  for (const auto& r : rows) {
    p.Set(r.value);
    EXPECT_EQ(DisplayWithLabel(p), r.withLabel);
  }
  std::string s;
  p.Set(0);
  // With texts turned off, position 0 is shown as a number and so gets its label back.
  p.GetDisplayWithLabel(s, false);
  EXPECT_EQ(s, "0 units");
}

// Output of a display function counts as a number, so the label still follows it, unlike a list
// text. The value 0.5 is formatted as int(0.5 * 100) = 50.
TEST(ParamDisplay, DisplayFunctionFormatsNumbers) {
  IParam p;
  p.InitDouble("p", 0.5, 0, 1, 0.01, "%", 0, "", IParam::ShapeLinear(),
               IParam::kUnitCustom,
               [](double v, std::string& s) { s = std::to_string(int(v * 100)); });
  EXPECT_EQ(Display(p), "50");
  EXPECT_EQ(DisplayWithLabel(p), "50 %");
}

// Lists look for a whole, case-sensitive match and fall back to index 0. Other parameters read a
// leading number, or 0 if there is none, and then clamp it: abc becomes 0 and ends at the attack's
// minimum of 1.
TEST(ParamText, StringToValue) {
  const TestPlug plug;
  const struct {
    int idx;
    const char* text;
    double value;
    const char* why;
  } rows[] = {
      {kComp2Ratio, "2.5", 3, "a list text gives its index"},
      {kComp2Ratio, "7", 0, "not a list text: index 0"},
      {kComp2Ratio, "2.50", 0, "texts must match whole"},
      {kVUMeterView, "Comp 2", 2, "list text"},
      {kVUMeterView, "both", 0, "texts match case"},
      {kComp1Threshold, "-40", -20, "clamped"},
      {kComp1Input, "-3.5 db", -3.5, "leading number"},
      {kComp1Attack, "abc", 1, "no number reads 0, clamped"},
      {kComp1Input, "", 0, "empty text"},
      {kComp1Ratio, "x", 1, "no number reads 0, clamped"},
      {kComp1Attack, "nan", 1, "not a number reads as no number"},
      {kComp1Attack, "-nan", 1, "not a number reads as no number"},
      {kComp1Attack, "inf", 200, "infinity is clamped"},
  };
  for (const auto& r : rows) {
    const IParam& p = *plug.GetParam(r.idx);
    // StringToValue only returns the value, so one constant plug-in can serve all the rows.
    EXPECT_EQ(p.StringToValue(r.text), r.value) << r.why << ": " << r.text;
  }
  // Completes the path from typed text to host value: the text 2.5 is position 3, and 3 / 6 = 0.5.
  // A threshold of -40 is clamped to -20, which is 0.
  EXPECT_EQ(plug.GetParam(kComp2Ratio)->ToNormalized(3), 0.5);
  EXPECT_EQ(plug.GetParam(kComp1Threshold)->ToNormalized(-20), 0);
}

}  // namespace
}  // namespace brivane_test
