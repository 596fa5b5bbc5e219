#include "Brivane.h"

#include "EditorLayout.h"

namespace {

iplug::Config MakeConfig() {
  return {
      kParamCount,
      1,  // one preset slot; the host is offered no programs
      "1-1 2-2",
      "Brivane",
      "Brivane",
      "TRALVEX_AUDIO",
      0x00010000,  // 1.0.0
      kUniqueID,
      kMfrID,
      0,  // latency
      false,
      false,
      false,
      false,  // the state is the parameter record
      0,      // an effect, with the host-visible bypass
      true,
      1000,
      224,
      500,
      2000,
      112,
      448,
      false,
      "com.TRALVEX_AUDIO.vst3.Brivane",
  };
}

}  // namespace

Brivane::Brivane(const iplug::InstanceInfo& info)
    : IPlugVST3(info, MakeConfig()), meterQueue(kMeterQueueSlots) {
  using iplug::IParam;
  const IParam::ShapeLinear linear;
  const IParam::ShapePowCurve ratioCurve(2.3);
  const IParam::ShapePowCurve timeCurve(2.5);
  const struct {
    int index;
    const char* name;
    double defaultValue, min, max, step;
    const char* label;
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
    GetParam(p.index)->InitDouble(p.name, p.defaultValue, p.min, p.max, p.step, p.label, 0, "", p.shape,
                                  IParam::kUnitCustom, nullptr);
  }
  GetParam(kComp2Ratio)->InitEnum("Comp 2 Ratio", 0, {"1.3", "1.6", "2", "2.5", "3", "4", "5"}, 0, "");
  GetParam(kVUMeterView)->InitEnum("VU Meter View", 1, {"Comp 1", "Both", "Comp 2"}, 0, "");

  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(*this); };
  mLayoutFunc = LayoutEditor;

  processor = std::make_unique<Processor>(static_cast<float>(GetSampleRate()));
}

// The idle timer stops before anything is torn down, so OnIdle never meets
// a half-destroyed object; the chain goes before the queue.
Brivane::~Brivane() {
  StopIdleTimer();
  processor.reset();
}
