// The view switch: its three zones and their exact bounds, what a press,
// a double-click and the right button send, and the frame it draws for the
// values that reach it from the host.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "IGraphicsHeadless.h"
#include "ViewButtonsControl.h"
#include "iplug/IParam.h"

#include <limits>

namespace editortest {
namespace {

using namespace iplug::igraphics;

// Presses the view switch of an open editor and feeds it host values, then checks its value, the
// events recorded by the plug-in and the frame drawn. The three zones stand for the normalized
// values 0, 0.5 and 1, which are views 0, 1 and 2 of the parameter and are drawn as frames 2, 3
// and 4. A left press and release reach the host as a gesture of begin, value and end, while a
// value from the host side leaves the plug-in's own parameter alone here.
class ViewButtonsTest : public EditorTest {
protected:
  void SetUp() override { Open(); }
  IControl& Switch() { return *UI().GetControl(14); }
  // Draws first, so that a change still pending reaches the pixel.
  int DrawnFrame() {
    Frame();
    return RedAt(UI(), 500, 203);
  }
};

TEST_F(ViewButtonsTest, ZonesOfTheLaidOutSwitch) {
  // The switch runs from 392 to 608 and its bounds lie at 0.3333 and 0.6666 of that width: 392 +
  // 0.3333 x 216 = 463.9928 and 392 + 0.6666 x 216 = 535.9856.
  const struct {
    float x;
    double value;
  } rows[] = {
      {392.f, 0.0},    {463.99f, 0.0}, {464.0f, 0.5}, {535.98f, 0.5},
      {535.99f, 1.0},  {607.99f, 1.0},
  };
  for (const auto& r : rows) {
    for (float y : {191.f, 214.5f}) {
      Click(r.x, y);
      EXPECT_EQ(Switch().GetValue(), r.value) << r.x << ", " << y;
      EXPECT_EQ(plug.GetParam(kVUMeterView)->Value(), r.value * 2) << r.x;
    }
  }
}

TEST(ViewButtonsZoneTest, APressExactlyOnABoundSelectsBoth) {
  // With L = 0 and W = 10000 the bounds are the doubles 3333 and 6666.
  FakePlug plug;
  IGraphicsHeadless g(plug, 10000, 10);
  auto* sw = static_cast<ViewButtonsControl*>(
      g.AttachControl(new ViewButtonsControl(IRECT(0, 0, 10000, 10), IBitmap(),
                                             kVUMeterView)));
  // Both bounds belong to the middle zone. Floats near 6666 are about 0.0005 apart, so the outer
  // rows lie about as close to the bounds as a float can tell.
  const struct {
    float x;
    double value;
  } rows[] = {{3332.9995f, 0.0}, {3333.f, 0.5}, {6666.f, 0.5}, {6666.0005f, 1.0}};
  for (const auto& r : rows) {
    sw->OnMouseDown(r.x, 5.f, {true});
    EXPECT_EQ(sw->GetValue(), r.value) << r.x;
  }
}

TEST_F(ViewButtonsTest, PressesOnTheRightOrBottomEdgeMissTheSwitch) {
  // The right edge 608 and the bottom edge 215 lie just outside the rectangle.
  Click(608.f, 200.f);
  Click(500.f, 215.f);
  EXPECT_TRUE(plug.events.empty());
}

TEST_F(ViewButtonsTest, APressInTheCurrentZoneSendsAgain) {
  Click(500.f, 200.f);
  Click(500.f, 200.f);
  const std::vector<HostEvent> once = {{HostEvent::Begin, kVUMeterView, 0},
                                       {HostEvent::Value, kVUMeterView, 0.5},
                                       {HostEvent::End, kVUMeterView, 0}};
  std::vector<HostEvent> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(plug.events, twice);
  EXPECT_EQ(plug.changedParams, (std::vector<int>{kVUMeterView, kVUMeterView}));
  EXPECT_EQ(DrawnFrame(), 3);
}

TEST_F(ViewButtonsTest, DoubleAndTripleClickInTheLeftZone) {
  Press(400.f, 200.f);
  Release(400.f, 200.f);
  EXPECT_EQ(Switch().GetValue(), 0.0);
  // The second press counts as a double-click and restores the default; the third is an ordinary
  // press again and takes the zone's value.
  PressAgain(400.f, 200.f);
  Release(400.f, 200.f);
  EXPECT_EQ(Switch().GetValue(), 0.5) << "the default, Both";
  PressAgain(400.f, 200.f);
  Release(400.f, 200.f);
  EXPECT_EQ(Switch().GetValue(), 0.0);
  const std::vector<HostEvent> expected = {
      {HostEvent::Begin, kVUMeterView, 0}, {HostEvent::Value, kVUMeterView, 0.0},
      {HostEvent::End, kVUMeterView, 0},   {HostEvent::Begin, kVUMeterView, 0},
      {HostEvent::Value, kVUMeterView, 0.5}, {HostEvent::End, kVUMeterView, 0},
      {HostEvent::Begin, kVUMeterView, 0}, {HostEvent::Value, kVUMeterView, 0.0},
      {HostEvent::End, kVUMeterView, 0}};
  EXPECT_EQ(plug.events, expected);
}

TEST_F(ViewButtonsTest, TheRightButtonDuringAPressLeavesItsGestureOpen) {
  Press(400.f, 200.f);
  // The left button stays down, so letting go of the right one neither ends the gesture nor frees
  // the capture.
  PressAgain(400.f, 200.f, {true, true});
  Release(400.f, 200.f, {false, true});
  EXPECT_EQ(UI().GetCapturedControl(), &Switch());
  EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Begin, kVUMeterView, 0},
                                                 {HostEvent::Value, kVUMeterView, 0.0}}));
  Release(400.f, 200.f);
  EXPECT_EQ(plug.events.back(), (HostEvent{HostEvent::End, kVUMeterView, 0}));
  EXPECT_TRUE(GesturesAreWellFormed(plug.events));
}

TEST_F(ViewButtonsTest, TheWheelChangesNothingAndLeavesNoGestureOpen) {
  UI().OnMouseWheel(400.f, 200.f, {}, 1);
  // Moves the clock on by the pause that closes a wheel gesture, so the next frame would end one
  // if it had begun.
  plug.nowMs += IGraphics::kWheelGestureMs;
  Frame();
  EXPECT_EQ(Switch().GetValue(), 0.5);
  EXPECT_TRUE(GesturesAreWellFormed(plug.events));
}

TEST_F(ViewButtonsTest, RightButtonAsksTheHostForItsMenu) {
  Click(400.f, 200.f, {false, true});
  EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Menu, kVUMeterView, 0}}));
  EXPECT_EQ(Switch().GetValue(), 0.5);
}

TEST_F(ViewButtonsTest, FramesForValuesFromTheHost) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The frames fit the value times 3, cut to a whole number, plus 2 and held at 4: 0.3 gives 0 +
  // 2, and 1.0 gives 3 + 2, so 4. The NaN row shows frame 4 because 0.7 comes just before it, so
  // the order of the rows matters.
  const struct {
    const char* why;
    double value;
    int frame;
  } rows[] = {
      {"Comp 1", 0.0, 2},
      {"Both", 0.5, 3},
      {"Comp 2: 5 is drawn as the last frame", 1.0, 4},
      {"0.3 is drawn as Comp 1", 0.3, 2},
      {"0.7 is drawn as Comp 2", 0.7, 4},
      {"not a number keeps the last view", nan, 4},
      {"just below a third", 0.3333333, 2},
      {"a third", 1.0 / 3.0, 3},
  };
  for (const auto& r : rows) {
    plug.SendParameterValueFromDelegate(kVUMeterView, r.value, true);
    EXPECT_EQ(DrawnFrame(), r.frame) << r.why;
  }
  EXPECT_EQ(plug.GetParam(kVUMeterView)->Value(), 1.0)
      << "the controller side does not go through the plug-in's parameter here";
}

TEST_F(ViewButtonsTest, OpeningShowsTheCurrentView) {
  for (int view : {0, 1, 2}) {
    Close();
    // Set while the editor is closed, as the plain value 0 to 2, so the editor must fetch it on
    // opening.
    plug.GetParam(kVUMeterView)->Set(view);
    Open();
    EXPECT_EQ(DrawnFrame(), view + 2) << view;
  }
}

}  // namespace
}  // namespace editortest
