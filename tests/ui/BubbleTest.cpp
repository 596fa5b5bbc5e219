// The value bubble shown by the knobs: its text, where it points, and its
// fades and hold on the context's clock.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "IBubbleControl.h"
#include "iplug/IParam.h"

namespace editortest {
namespace {

using namespace iplug::igraphics;

// Tests here rest on one clock: Grab shows the bubble at time 0, and OpacityAt then moves the
// clock and draws a frame, so the times in a test count from the moment the bubble appeared.
class BubbleTest : public EditorTest {
protected:
  void SetUp() override { Open(); }
  const IBubbleControl& Bubble() { return *UI().GetBubbleControl(0); }
  // Grabs a knob and shows the bubble with one still movement; the clock
  // then reads t0 = 0.
  void Grab(float x, float y) {
    Press(x, y);
    // Press moves the clock on by 1000 ms, so the clock goes back to 0 after it and before the
    // movement that shows the bubble.
    plug.nowMs = 0.0;
    Drag(0.f);
  }
  // The bubble's opacity at time t, as the frame of that time draws it.
  float OpacityAt(double t) {
    plug.nowMs = t;
    Frame();
    return Bubble().IsShown() ? Bubble().GetOpacity() : -1.f;
  }
};

TEST_F(BubbleTest, TextIsTheDisplayWithLabel) {
  const struct {
    float x, y;
    int param;
    double plain;
    const char* text;
  } rows[] = {
      {88, 66, kComp1Input, -3.5, "-3.50 db"},
      {208, 159, kComp1Attack, 20, "20.00 ms"},
      {328, 66, kComp1Ratio, 2, "2.0"},
      {910, 66, kComp2Ratio, 3, "2.5"},
      {910, 159, kComp2Release, 100, "100.00 ms"},
      {208, 66, kComp1Threshold, -20, "-20.00 db"},
  };
  // The values go in as plain values, not normalised ones. For the ratio that is an index into its
  // list, so 3 reads "2.5".
  for (const auto& r : rows) {
    plug.SendParameterValueFromDelegate(r.param, r.plain, false);
    Grab(r.x, r.y);
    EXPECT_EQ(Bubble().GetText(), r.text);
    Release(r.x, r.y);
  }
}

TEST_F(BubbleTest, PointsAtTheKnobsRightEdgeAndMiddle) {
  Grab(88, 159);  // knob 4: (58, 129) to (118, 189)
  EXPECT_EQ(Bubble().AnchorX(), 118.f);
  EXPECT_EQ(Bubble().AnchorY(), 159.f);
  const IRECT r = Bubble().GetRECT();
  EXPECT_EQ(r.L, 118.f);
  EXPECT_GE(r.W(), 50.f + Bubble().GetArrowSize());
  EXPECT_GE(r.H(), 30.f);
  EXPECT_EQ(r.MH(), 159.f);
}

TEST_F(BubbleTest, NearTheRightEdgeItGoesLeftOfTheKnob) {
  Grab(910, 159);  // knob 12: (880, 129) to (940, 189), "100.00 ms"
  const IRECT r = Bubble().GetRECT();
  // The knob ends at 940 and leaves 60 of the editor's 1000 pixels, too few for this text, so the
  // box ends at the knob's left edge instead.
  EXPECT_EQ(r.R, 880.f);
  EXPECT_LE(r.R, 1000.f);
  EXPECT_GT(r.W(), 60.f) << "wider than the minimum for its text";
}

TEST_F(BubbleTest, FadesInHoldsAndFadesOut) {
  Grab(88, 66);
  Release(88, 66);
  // The fade-in takes 200 ms, the hold 1000 ms and the fade-out 200 ms. At 100 half of 0.95 is
  // reached; at 1399 one of the last 200 ms is left.
  const struct {
    double t;
    float opacity;  // -1: hidden
  } rows[] = {
      {0, 0.f},       {100, 0.475f}, {199, 0.95f * 199.f / 200.f},
      {200, 0.95f},   {1199, 0.95f}, {1200, 0.95f},
      {1300, 0.475f}, {1399, 0.95f * 1.f / 200.f}, {1400, -1.f},
  };
  for (const auto& r : rows) EXPECT_FLOAT_EQ(OpacityAt(r.t), r.opacity) << r.t;
}

TEST_F(BubbleTest, StaysWhileTheKnobIsHeldTestedEvery200ms) {
  // The hold ends at 1200 with the knob still down, so it is extended to 1400 and then to 1600.
  // The release at 1450 takes effect at 1600, which puts half opacity at 1700 and the end at 1800.
  Grab(88, 66);
  EXPECT_EQ(OpacityAt(1200), 0.95f) << "held at the end of the hold";
  EXPECT_EQ(OpacityAt(1400), 0.95f) << "still held";
  plug.nowMs = 1450;
  Release(88, 66);
  EXPECT_EQ(OpacityAt(1599), 0.95f) << "released, waiting for the next test";
  EXPECT_EQ(OpacityAt(1700), 0.475f) << "fading out since 1600";
  EXPECT_EQ(OpacityAt(1800), -1.f);
}

TEST_F(BubbleTest, ShowingWhileVisibleReplacesOnlyTheText) {
  Grab(88, 66);
  EXPECT_EQ(OpacityAt(100), 0.475f);
  // 24 of 240 pixels is a tenth of the range, so the knob goes from 0.5 to 0.6, which is 2 dB. A
  // restarted fade would give 0.2375 at 150 instead of 0.7125.
  Drag(-24);
  EXPECT_EQ(Bubble().GetText(), "2.00 db");
  EXPECT_EQ(OpacityAt(150), 0.7125f) << "the fade-in goes on";
}

TEST_F(BubbleTest, LongGapsBetweenFramesPassEveryPhase) {
  Grab(88, 66);
  Release(88, 66);
  EXPECT_EQ(OpacityAt(5000), -1.f);
  EXPECT_EQ(Bubble().GetCaller(), nullptr);
}

TEST_F(BubbleTest, DrawnOverTheControlsAndErasedWhenHidden) {
  Grab(88, 66);
  Release(88, 66);
  OpacityAt(500);
  const IRECT r = Bubble().GetRECT();
  const float x = r.L + 14, y = r.MH();  // between knobs 1 and 2
  // In the hold the fill's green of 20 covers the background's 200 at 0.95, which gives about 29.
  EXPECT_LT(GreenAt(UI(), x, y), 40) << "the dark box over the background";
  OpacityAt(2000);
  EXPECT_EQ(GreenAt(UI(), x, y), 200) << "background again";
}

}  // namespace
}  // namespace editortest
