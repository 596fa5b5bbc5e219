// The laid-out editor: its controls in order, their places, tags and images,
// the bubble's style, and what opening and closing keep and renew.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "EditorLayout.h"
#include "IBubbleControl.h"
#include "IKnobControl.h"
#include "VUMeter.h"
#include "ViewButtonsControl.h"

#include <typeinfo>

namespace editortest {
namespace {

using namespace iplug::igraphics;

// One expected knob. The control index serves twice, as the test images of the knobs also carry it
// in their green channel.
struct KnobRow {
  int control;  // index in the control list
  float x, y;   // the knob's point
  int param;
};

constexpr KnobRow kKnobRows[] = {
    {1, 88, 66, kComp1Input},      {2, 208, 66, kComp1Threshold},
    {3, 328, 66, kComp1Ratio},     {4, 88, 159, kComp1Output},
    {5, 208, 159, kComp1Attack},   {6, 328, 159, kComp1Release},
    {7, 673, 66, kComp2Input},     {8, 791, 66, kComp2Threshold},
    {9, 910, 66, kComp2Ratio},     {10, 673, 159, kComp2Output},
    {11, 791, 159, kComp2Attack},  {12, 910, 159, kComp2Release},
};

// Unlike the knob tests, nothing is opened in advance, so that a test can set parameters or remove
// files before the layout is built.
class LayoutTest : public EditorTest {};

TEST_F(LayoutTest, FifteenControlsInOrderWithOneBubbleAndOnlyTheMeterTagged) {
  Open();
  IGraphics& g = UI();
  ASSERT_EQ(g.NControls(), 15);
  EXPECT_EQ(g.NBubbles(), 1);

  // typeid of the dereferenced pointer gives the object's real class, so a subclass would fail
  // here where a dynamic_cast would pass.
  EXPECT_EQ(typeid(*g.GetControl(0)), typeid(IBitmapControl));
  EXPECT_EQ(g.GetControl(0)->GetRECT(), IRECT(0, 0, 1000, 224));
  EXPECT_EQ(g.GetControl(0)->GetParamIdx(), kNoParameter);

  for (const KnobRow& k : kKnobRows) {
    SCOPED_TRACE(k.control);
    IControl* c = g.GetControl(k.control);
    EXPECT_EQ(typeid(*c), typeid(IBKnobControl));
    EXPECT_EQ(c->GetParamIdx(), k.param);
    // The point is the centre of the 60 pixel frame: knob 1 at 88, 66 covers 58 to 118 across and
    // 36 to 96 down.
    EXPECT_EQ(c->GetRECT(), IRECT(k.x - 30, k.y - 30, k.x + 30, k.y + 30));
    EXPECT_TRUE(c->GetActionFunction());
  }

  IControl* meter = g.GetControl(13);
  EXPECT_EQ(typeid(*meter), typeid(VUMeter));
  // 244 by 144 pixels with its centre at 499, 111, the point at which other tests sample the
  // meter.
  EXPECT_EQ(meter->GetRECT(), IRECT(377, 39, 621, 183));
  EXPECT_EQ(meter->GetParamIdx(), kNoParameter);
  EXPECT_FALSE(meter->GetActionFunction());

  IControl* viewSwitch = g.GetControl(14);
  EXPECT_EQ(typeid(*viewSwitch), typeid(ViewButtonsControl));
  EXPECT_EQ(viewSwitch->GetRECT(), IRECT(392, 191, 608, 215));
  EXPECT_EQ(viewSwitch->GetParamIdx(), kVUMeterView);

  EXPECT_EQ(g.GetControlWithTag(kMeterTag), meter);
  for (int i = 0; i < g.NControls(); ++i) {
    // Messages find their control by tag, so a second control with the meter's tag would make the
    // lookup ambiguous.
    EXPECT_EQ(g.GetControl(i)->GetTag(), i == 13 ? kMeterTag : kNoTag) << i;
    EXPECT_EQ(g.GetControl(i)->GetGroup(), "") << i;
  }
  EXPECT_EQ(g.GetControlWithTag(1), nullptr);
  EXPECT_FALSE(g.MultiTouchEnabled());
}

TEST_F(LayoutTest, FirstFrameDrawsEveryImageAtTheParametersValues) {
  // Set before opening, in plain units: the controls have to take up the parameters' present
  // values, not their defaults, for the first frame to be right.
  plug.GetParam(kVUMeterView)->Set(2);
  plug.GetParam(kComp1Input)->Set(10);
  Open();
  Frame();
  IGraphics& g = UI();
  // Green tells the images apart: 200 is the background, 1 to 12 the knobs, 100 the meter and 101
  // the switch. Red is the frame within the image.
  EXPECT_EQ(GreenAt(g, 5, 5), 200) << "background";
  for (const KnobRow& k : kKnobRows)
    EXPECT_EQ(GreenAt(g, k.x, k.y), k.control) << "knob " << k.control;
  EXPECT_EQ(RedAt(g, 88, 66), 45) << "Comp 1 Input at its maximum";
  EXPECT_EQ(RedAt(g, 208, 66), 45) << "Comp 1 Threshold's default is 0 dB";
  EXPECT_EQ(RedAt(g, 88, 159), 23) << "Comp 1 Output at 0 dB";
  EXPECT_EQ(RedAt(g, 910, 66), 1) << "Comp 2 Ratio at its first entry";
  EXPECT_EQ(GreenAt(g, 499, 111), 100);
  EXPECT_EQ(RedAt(g, 499, 111), 1) << "meter at rest";
  EXPECT_EQ(GreenAt(g, 500, 203), 101);
  EXPECT_EQ(RedAt(g, 500, 203), 4) << "switch on Comp 2";
}

TEST_F(LayoutTest, BubbleStyle) {
  Open();
  const IBubbleControl& b = *UI().GetBubbleControl(0);
  const IText& t = b.GetTextStyle();
  EXPECT_EQ(t.mFont, "Roboto-Regular");
  EXPECT_EQ(t.mSize, 21.f);
  // The first number is the alpha, followed by red, green and blue.
  EXPECT_EQ(t.mFGColor, IColor(255, 245, 245, 245));
  EXPECT_EQ(t.mTextEntryBGColor, IColor(255, 255, 255, 255));
  EXPECT_EQ(t.mTextEntryFGColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(t.mAngle, 0.f);
  EXPECT_EQ(t.mAlign, EAlign::Center);
  EXPECT_EQ(t.mVAlign, EVAlign::Middle);
  EXPECT_EQ(b.GetFillColor(), IColor(255, 20, 20, 20));
  EXPECT_EQ(b.GetStrokeColor(), IColor(255, 15, 15, 15));
  EXPECT_EQ(b.GetRoundness(), 5.f);
  EXPECT_EQ(b.GetStrokeThickness(), 2.f);
  EXPECT_EQ(b.GetArrowSize(), 10.f);
  EXPECT_EQ(b.GetMaxOpacity(), 0.95f);
  EXPECT_FALSE(b.IsShown());
}

class OddKnobLayoutTest : public EditorTest {
protected:
  // Asks the fixture for knob frames of 61 pixels instead of 60.
  OddKnobLayoutTest() : EditorTest(61) {}
};

// Half of 61 is 30.5, so knob 1 at 88, 66 runs from 57.5 to 118.5 and from 35.5 to 96.5. Rounding
// either edge would shift the image or change its size.
TEST_F(OddKnobLayoutTest, OddFrameSizesCentreOnHalfPixels) {
  Open();
  EXPECT_EQ(UI().GetControl(1)->GetRECT(), IRECT(57.5f, 35.5f, 118.5f, 96.5f));
  EXPECT_EQ(UI().GetControl(12)->GetRECT(),
            IRECT(879.5f, 128.5f, 940.5f, 189.5f));
}

TEST_F(LayoutTest, EvenFrameSizesGiveWholePixels) {
  Open();
  EXPECT_EQ(UI().GetControl(1)->GetRECT(), IRECT(58, 36, 118, 96));
  EXPECT_EQ(UI().GetControl(12)->GetRECT(), IRECT(880, 129, 940, 189));
}

TEST(EditorGraphicsTest, MakeEditorGraphicsSettings) {
  FakePlug plug;
  // Declared after the plug, so it is destroyed first and its delegate outlives it.
  std::unique_ptr<IGraphics> g(MakeEditorGraphics(plug));
  EXPECT_EQ(g->Width(), 1000);
  EXPECT_EQ(g->Height(), 224);
  EXPECT_EQ(g->FPS(), 60);
  EXPECT_EQ(g->GetDrawScale(), 1.f);
  EXPECT_STREQ(g->GetBundleID(), "com.TRALVEX_AUDIO.vst3.Brivane");
  EXPECT_STREQ(g->GetSharedResourcesSubPath(), "Brivane");
  EXPECT_EQ(g->GetDelegate(), &plug);
  // Making the context adds no controls; the layout comes when the window opens.
  EXPECT_EQ(g->NControls(), 0);
}

TEST_F(LayoutTest, ReopeningBuildsANewContextWithTheSameLayoutAndFreshState) {
  Open();
  const auto twelve = MeterMessage(12.f);
  plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, twelve.data());
  // The meter approaches its target over several frames; 40 are enough to reach the last frame for
  // 12 dB.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(RedAt(UI(), 499, 111), 45) << "meter settled on 12 dB";
  Close();
  EXPECT_EQ(plug.GetUI(), nullptr);

  // Changed while no editor exists, so the new switch can know of it only by reading the parameter
  // when it is built.
  plug.GetParam(kVUMeterView)->Set(0);
  Open();
  EXPECT_NE(&UI(), nullptr);
  EXPECT_EQ(UI().NControls(), 15);
  EXPECT_EQ(UI().NBubbles(), 1);
  EXPECT_FALSE(UI().GetBubbleControl(0)->IsShown());
  EXPECT_EQ(UI().GetControl(14)->GetValue(), 0.0);
  plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, twelve.data());
  Frame();
  // One frame takes the new meter from its rest on frame 1 only part of the way, to 11. Had the
  // old meter's level been kept, 45 would show at once.
  EXPECT_EQ(RedAt(UI(), 499, 111), 11) << "a new meter starts from 0";
  EXPECT_EQ(RedAt(UI(), 500, 203), 2) << "switch on Comp 1";
}

TEST_F(LayoutTest, ReopeningTheSameContextRemovesTheEarlierViewsControls) {
  Open();
  ASSERT_EQ(UI().NControls(), 15);
  // Opens again without closing in between. Without removing the earlier controls first, the list
  // would grow to 30 and the meter's tag would be there twice.
  UI().OpenWindow(nullptr);
  EXPECT_EQ(UI().NControls(), 15);
  EXPECT_EQ(UI().NBubbles(), 1);
  EXPECT_EQ(UI().GetControlWithTag(kMeterTag), UI().GetControl(13));
  EXPECT_EQ(UI().ViewsOpened(), 2);
}

TEST_F(LayoutTest, ClosingRemembersTheSizeForTheNextOpening) {
  Open();
  // The size and scale differ from the 1000 by 224 at scale 1 of a new context, so they can only
  // come from the earlier editor.
  UI().Resize(800, 200, 1.5f);
  Close();
  Open();
  EXPECT_EQ(UI().Width(), 800);
  EXPECT_EQ(UI().Height(), 200);
  EXPECT_EQ(UI().GetDrawScale(), 1.5f);
}

TEST_F(LayoutTest, MessagesReachTheMeterOnlyUnderItsTagAndOnlyWhileOpen) {
  const auto record = MeterMessage(12.f);
  plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, record.data());  // no editor: dropped
  Open();
  // The cast is unchecked and relies on control 13 being the meter, which the test of the control
  // order establishes.
  auto& meter = static_cast<VUMeter&>(*UI().GetControl(13));
  // Still 0 after opening: the message sent before was not kept for later.
  EXPECT_EQ(meter.TargetLevel(), 0.f);
  plug.SendControlMsgFromDelegate(5, 0, 16, record.data());
  EXPECT_EQ(meter.TargetLevel(), 0.f);
  plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, record.data());
  EXPECT_EQ(meter.TargetLevel(), 12.f);
}

class MissingFilesTest : public EditorTest {
protected:
  // The false leaves out the font; the images are still written.
  MissingFilesTest() : EditorTest(60, false) {}
};

TEST_F(MissingFilesTest, WithoutTheFontTheLayoutCompletesAndTheBubbleStillHasText) {
  Open();
  EXPECT_EQ(UI().NControls(), 15);
  Frame();
  Press(88, 66);
  Drag(-6);
  // The bubble fades in with the plug's clock, so without this step its text would be too faint to
  // count.
  plug.nowMs += 300;  // faded in
  Frame();
  const IBubbleControl& b = *UI().GetBubbleControl(0);
  ASSERT_TRUE(b.IsShown());
  // The fallback face drew light text on the dark box.
  int light = 0;
  // The text's red is 245 and the box's 20, so a red above 150 inside the box can only come from
  // the text.
  const IRECT r = b.GetRECT();
  // Whole-pixel steps from the box's own, possibly fractional, edges.
  for (float y = r.T; y < r.B; y += 1.f)  // NOLINT(clang-analyzer-security.FloatLoopCounter)
    for (float x = r.L + 10; x < r.R; x += 1.f)  // NOLINT(clang-analyzer-security.FloatLoopCounter)
      if (RedAt(UI(), x, y) > 150) ++light;
  // A rough lower bound: it proves that glyphs were drawn without depending on the shapes of the
  // fallback face.
  EXPECT_GT(light, 20);
}

TEST_F(MissingFilesTest, AMissingImageLeavesItsControlWithoutAreaAndTheRestWorking) {
  // Must come before Open, which is when the images are loaded.
  std::filesystem::remove(home.Resources() / "knob3.png");
  std::filesystem::remove(home.Resources() / "vumeter.png");
  Open();
  ASSERT_EQ(UI().NControls(), 15);
  IControl* knob3 = UI().GetControl(3);
  EXPECT_TRUE(knob3->GetRECT().Empty());
  // The area shrinks to the knob's own point, and the control keeps its index, so the numbers of
  // the controls after it do not shift.
  EXPECT_EQ(knob3->GetRECT(), IRECT(328, 66, 328, 66));
  Frame();
  Frame();
  EXPECT_EQ(GreenAt(UI(), 328, 66), 200) << "background where knob 3 would be";
  EXPECT_EQ(GreenAt(UI(), 499, 111), 200) << "background where the meter would be";
  Click(328, 66);
  EXPECT_TRUE(plug.events.empty()) << "the background took the press";
  // Inside the switch, which spans 392 to 608 and 191 to 215. Its change makes three events:
  // Begin, Value and End.
  Click(400, 200);
  EXPECT_EQ(plug.events.size(), 3u) << "the switch works";
}

}  // namespace
}  // namespace editortest
