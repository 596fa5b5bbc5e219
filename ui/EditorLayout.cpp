/*
 * Builds the plug-in's editor in two steps. MakeEditorGraphics creates the context and tells it
 * where its resources belong; LayoutEditor then fills that context, loading the font and images
 * before it attaches the controls that use them. Positions, frame counts and knob parameters come
 * from the tables in EditorPlaces.h, so moving a part means changing it there and drawing the
 * artwork again.
 */
#include "EditorLayout.h"

#include "EditorPlaces.h"
#include "IBubbleControl.h"
#include "IGraphics.h"
#include "IKnobControl.h"
#include "VUMeter.h"
#include "ViewButtonsControl.h"

#include <array>

using namespace iplug::igraphics;
using namespace editorplaces;

namespace {

constexpr int kEditorFPS = 60;
constexpr float kEditorScale = 1.f;
constexpr const char* kBundleID = "com.TRALVEX_AUDIO.vst3.Brivane";
constexpr const char* kResourcesSubPath = "Brivane";
constexpr double kKnobGearing = 4.0;

IRECT ToIRECT(const editorplaces::Rect& r) { return {r.l, r.t, r.r, r.b}; }

// The text, fill and border greys equal kText, kPanelFill and kPanelStroke in the artwork's
// palette; change them together or the bubble stops matching the panel.
IBubbleControl* MakeBubble() {
  // The font name must equal the ID that LayoutEditor passes to LoadFont.
  const IText text(21.f, IColor(255, 245, 245, 245), "Roboto-Regular",
                   EAlign::Center, EVAlign::Middle, 0.f,
                   DEFAULT_TEXTENTRY_BGCOLOR, DEFAULT_TEXTENTRY_FGCOLOR);
  return new IBubbleControl(text, IColor(255, 20, 20, 20),
                            IColor(255, 15, 15, 15), 5.f);
}

}  // namespace

IGraphics* MakeEditorGraphics(IGEditorDelegate& plug) {
  IGraphics* g = MakeGraphics(plug, kWidth, kHeight, kEditorFPS,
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
  // False means the frames are stacked vertically, as WriteFilmstrip lays them out, and the count
  // must match the strip or the frames are cut at the wrong heights.
  for (size_t i = 0; i < kKnobs.size(); ++i)
    knobImages[i] = g->LoadBitmap(kKnobs[i].image, kKnobFrames, false, 0);
  const IBitmap meterImage = g->LoadBitmap("vumeter.png", kMeterFrames, false, 0);
  const IBitmap switchImage =
      g->LoadBitmap("viewButtons.png", kSwitchFrames, false, 0);

  for (size_t i = 0; i < kKnobs.size(); ++i) {
    const Knob& k = kKnobs[i];
    // A rectangle of no size at the knob's centre: the control centres its frame on that point.
    auto* knob = new IBKnobControl(IRECT(k.x, k.y, k.x, k.y), knobImages[i],
                                   k.param, EDirection::Vertical, kKnobGearing);
    g->AttachControl(knob, kNoTag, "")
        ->SetActionFunction(ShowBubbleHorizontalActionFunc);
  }
  // The tag lets messages from the delegate reach this control.
  g->AttachControl(new VUMeter(ToIRECT(kMeter), meterImage), kMeterTag, "");
  g->AttachControl(
      new ViewButtonsControl(ToIRECT(kSwitch), switchImage, kVUMeterView),
      kNoTag, "");
}
