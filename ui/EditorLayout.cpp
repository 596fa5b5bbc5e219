#include "EditorLayout.h"

#include "BrivaneParams.h"
#include "IBubbleControl.h"
#include "IGraphics.h"
#include "IKnobControl.h"
#include "VUMeter.h"
#include "ViewButtonsControl.h"

#include <array>

using namespace iplug::igraphics;

namespace {

constexpr int kEditorWidth = 1000;
constexpr int kEditorHeight = 224;
constexpr int kEditorFPS = 60;
constexpr float kEditorScale = 1.f;
constexpr const char* kBundleID = "com.TRALVEX_AUDIO.vst3.Brivane";
constexpr const char* kResourcesSubPath = "Brivane";

constexpr int kKnobFrames = 45;
constexpr int kMeterFrames = 45;
constexpr int kSwitchFrames = 4;
constexpr double kKnobGearing = 4.0;
constexpr IRECT kMeterBounds{377.f, 39.f, 621.f, 183.f};
constexpr IRECT kSwitchBounds{392.f, 191.f, 608.f, 215.f};

struct KnobPlace {
  float x, y;
  const char* image;
  int param;
};

// Rows of input, threshold, ratio above output, attack, release per stage.
constexpr std::array<KnobPlace, 12> kKnobs{{
    {88.f, 66.f, "knob1.png", kComp1Input},
    {208.f, 66.f, "knob2.png", kComp1Threshold},
    {328.f, 66.f, "knob3.png", kComp1Ratio},
    {88.f, 159.f, "knob4.png", kComp1Output},
    {208.f, 159.f, "knob5.png", kComp1Attack},
    {328.f, 159.f, "knob6.png", kComp1Release},
    {673.f, 66.f, "knob7.png", kComp2Input},
    {791.f, 66.f, "knob8.png", kComp2Threshold},
    {910.f, 66.f, "knob9.png", kComp2Ratio},
    {673.f, 159.f, "knob10.png", kComp2Output},
    {791.f, 159.f, "knob11.png", kComp2Attack},
    {910.f, 159.f, "knob12.png", kComp2Release},
}};

IBubbleControl* MakeBubble() {
  const IText text(21.f, IColor(255, 245, 245, 245), "Roboto-Regular",
                   EAlign::Center, EVAlign::Middle, 0.f,
                   DEFAULT_TEXTENTRY_BGCOLOR, DEFAULT_TEXTENTRY_FGCOLOR);
  return new IBubbleControl(text, IColor(255, 20, 20, 20),
                            IColor(255, 15, 15, 15), 5.f);
}

}  // namespace

IGraphics* MakeEditorGraphics(IGEditorDelegate& plug) {
  IGraphics* g = MakeGraphics(plug, kEditorWidth, kEditorHeight, kEditorFPS,
                              kEditorScale);
  g->SetBundleID(kBundleID);
  g->SetSharedResourcesSubPath(kResourcesSubPath);
  return g;
}

void LayoutEditor(IGraphics* g) {
  g->AttachBackground("background.png");
  g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  // Before any knob, since every knob's action shows the first bubble.
  g->AttachBubbleControl(MakeBubble());
  g->EnableMultiTouch(g->PlatformSupportsMultiTouch());

  std::array<IBitmap, kKnobs.size()> knobImages;
  for (size_t i = 0; i < kKnobs.size(); ++i)
    knobImages[i] = g->LoadBitmap(kKnobs[i].image, kKnobFrames, false, 0);
  const IBitmap meterImage = g->LoadBitmap("vumeter.png", kMeterFrames, false, 0);
  const IBitmap switchImage =
      g->LoadBitmap("viewButtons.png", kSwitchFrames, false, 0);

  for (size_t i = 0; i < kKnobs.size(); ++i) {
    const KnobPlace& k = kKnobs[i];
    auto* knob = new IBKnobControl(IRECT(k.x, k.y, k.x, k.y), knobImages[i],
                                   k.param, EDirection::Vertical, kKnobGearing);
    g->AttachControl(knob, kNoTag, "")
        ->SetActionFunction(ShowBubbleHorizontalActionFunc);
  }
  g->AttachControl(new VUMeter(kMeterBounds, meterImage), kMeterTag, "");
  g->AttachControl(
      new ViewButtonsControl(kSwitchBounds, switchImage, kVUMeterView),
      kNoTag, "");
}
