#include "FakePlug.h"

#include "BrivaneParams.h"
#include "EditorLayout.h"
#include "IGraphicsHeadless.h"
#include "iplug/IParam.h"

namespace editortest {

using iplug::IParam;

FakePlug::FakePlug() : IGEditorDelegate(kParamCount) {
  const IParam::ShapeLinear lin;
  const IParam::ShapePowCurve ratio(2.3), time(2.5);
  struct Def {
    int idx;
    const char* name;
    double def, min, max, step;
    const char* label;
    const IParam::Shape& shape;
  };
  const Def defs[] = {
      {kComp1Input, "Comp 1 Input", 0, -10, 10, 0.01, "db", lin},
      {kComp1Output, "Comp 1 Output", 0, -10, 10, 0.01, "db", lin},
      {kComp1Threshold, "Comp 1 Threshold", 0, -20, 0, 0.01, "db", lin},
      {kComp1Ratio, "Comp 1 Ratio", 2, 1, 10, 0.1, "", ratio},
      {kComp1Attack, "Comp 1 Attack", 20, 1, 200, 0.01, "ms", time},
      {kComp1Release, "Comp 1 Release", 20, 1, 200, 0.01, "ms", time},
      {kComp2Input, "Comp 2 Input", 0, -10, 10, 0.01, "db", lin},
      {kComp2Output, "Comp 2 Output", 0, -10, 10, 0.01, "db", lin},
      {kComp2Threshold, "Comp 2 Threshold", 0, -20, 0, 0.01, "db", lin},
      {kComp2Attack, "Comp 2 Attack", 20, 1, 200, 0.01, "ms", time},
      {kComp2Release, "Comp 2 Release", 100, 1, 2000, 0.01, "ms", time},
  };
  for (const Def& d : defs)
    GetParam(d.idx)->InitDouble(d.name, d.def, d.min, d.max, d.step, d.label, 0,
                                "", d.shape, IParam::kUnitCustom, nullptr);
  GetParam(kComp2Ratio)->InitEnum("Comp 2 Ratio", 0,
                                  {"1.3", "1.6", "2", "2.5", "3", "4", "5"});
  GetParam(kVUMeterView)->InitEnum("VU Meter View", 1, {"Comp 1", "Both", "Comp 2"});

  // The editor's own settings, on a context without a window.
  mMakeGraphicsFunc = [this] {
    auto* g = new ig::IGraphicsHeadless(*this, 1000, 224, 60, 1.f);
    g->SetBundleID("com.TRALVEX_AUDIO.vst3.Brivane");
    g->SetSharedResourcesSubPath("Brivane");
    g->SetPlatformScreenScale(screenScale);
    g->SetClock([this] { return nowMs; });
    return g;
  };
  mLayoutFunc = LayoutEditor;
}

void FakePlug::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::Begin, paramIdx, 0.0});
}

void FakePlug::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  events.push_back({HostEvent::Value, paramIdx, normalizedValue});
  IEditorDelegate::OnParamChange(paramIdx, iplug::kUI);
}

void FakePlug::EndInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::End, paramIdx, 0.0});
}

void FakePlug::PopupHostContextMenuForParam(int paramIdx, float, float) {
  events.push_back({HostEvent::Menu, paramIdx, 0.0});
}

}  // namespace editortest
