/*
 * Sets up the parameters of a delegate: the continuous ones from a local table in one loop, then
 * the two lists on their own. The values are in user units; Brivane::OnParamChange later turns
 * decibels into gains and milliseconds into samples.
 */
#include "BrivaneParams.h"

#include "iplug/IEditorDelegate.h"
#include "iplug/IParam.h"

void DefineParameters(iplug::IEditorDelegate& delegate) {
  using iplug::IParam;
  const IParam::ShapeLinear linear;
  const IParam::ShapePowCurve ratioCurve(2.3);
  const IParam::ShapePowCurve timeCurve(2.5);
  const struct {
    int index;
    const char* name;
    double defaultValue, min, max, step;
    const char* label;
    // A reference, so that the derived shape is not sliced to its base; the shapes above outlive
    // the loop that uses them.
    const IParam::Shape& shape;
  } continuous[] = {
      {kComp1Input, "Comp 1 Input", 0, -10, 10, 0.01, "db", linear},
      {kComp1Output, "Comp 1 Output", 0, -10, 10, 0.01, "db", linear},
      {kComp1Threshold, "Comp 1 Threshold", 0, -20, 0, 0.01, "db", linear},
      {kComp1Ratio, "Comp 1 Ratio", 2, 1, 10, 0.1, "", ratioCurve},
      {kComp1Attack, "Comp 1 Attack", 20, 1, 200, 0.01, "ms", timeCurve},
      {kComp1Release, "Comp 1 Release", 20, 1, 200, 0.01, "ms", timeCurve},
      {kComp2Input, "Comp 2 Input", 0, -10, 10, 0.01, "db", linear},
      {kComp2Output, "Comp 2 Output", 0, -10, 10, 0.01, "db", linear},
      {kComp2Threshold, "Comp 2 Threshold", 0, -20, 0, 0.01, "db", linear},
      {kComp2Attack, "Comp 2 Attack", 20, 1, 200, 0.01, "ms", timeCurve},
      {kComp2Release, "Comp 2 Release", 100, 1, 2000, 0.01, "ms", timeCurve},
  };
  for (const auto& p : continuous) {
    delegate.GetParam(p.index)->InitDouble(p.name, p.defaultValue, p.min, p.max, p.step, p.label, 0, "",
                                           p.shape, IParam::kUnitCustom, nullptr);
  }
  // The position chosen here indexes kRatios in the parameter conversion, so both lists need the
  // same order and length: position 3 is 2.5.
  delegate.GetParam(kComp2Ratio)->InitEnum("Comp 2 Ratio", 0, {"1.3", "1.6", "2", "2.5", "3", "4", "5"}, 0, "");
  delegate.GetParam(kVUMeterView)->InitEnum("VU Meter View", 1, {"Comp 1", "Both", "Comp 2"}, 0, "");
}
