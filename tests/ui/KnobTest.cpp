// The filmstrip knobs in the laid-out editor: frames for values, dragging
// with its gearing and steps, the wheel, double-click, the right button, the
// pointer, values from the host, and the edit gestures around every change.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "IBubbleControl.h"
#include "iplug/IParam.h"

#include <cmath>
#include <functional>
#include <memory>

namespace editortest {
namespace {

using namespace iplug::igraphics;

// Knob 1 (Comp 1 Input, frames 60 high) and knob 9 (Comp 2 Ratio, a list).
constexpr float kInputX = 88, kInputY = 66;
// The centre of the Ratio knob's 60 by 60 area, so a press here lands well inside it. The point
// must agree with the knob's place in the layout.
constexpr float kRatioX = 910, kRatioY = 66;
// Indexes in the editor's control list. The background is control 0, so knob n is also control n.
constexpr int kInputControl = 1, kRatioControl = 9;

// Each test starts with an open editor and with the parameters at their defaults. Many tests count
// on Comp 1 Input being at 0.5 without setting it.
class KnobTest : public EditorTest {
protected:
  void SetUp() override { Open(); }
  // Lets time pass and runs one frame, where a quiet run of wheel movements
  // ends its gesture.
  void FrameAfter(double ms) {
    // The clock is the plug's own nowMs, so time moves only when a test moves it. The frame has to
    // follow the change, because it is the frame that notices the pause is over.
    plug.nowMs += ms;
    Frame();
  }
  // The control's normalized value, 0 to 1. The parameter's Value() is in plain units instead: for
  // Comp 1 Input, 1.0 here is 10.0 there.
  double Value(int control) { return UI().GetControl(control)->GetValue(); }
  // The test images carry their frame number in the red channel, so one pixel tells which frame is
  // showing. A frame is drawn first, or the pixel would still show the state before the last
  // change.
  int FrameAt(float x, float y) {
    Frame();
    return RedAt(UI(), x, y);
  }
  const IBubbleControl& Bubble() { return *UI().GetBubbleControl(0); }
};

TEST_F(KnobTest, FramesForValues) {
  const struct {
    double value;
    int frame;
  } rows[] = {{0.0, 1}, {0.5, 23}, {1.0, 45}, {0.01, 1}, {0.0114, 2}};
  for (const auto& r : rows) {
    // With true the value is normalized; with false, as in the list test below, it is in the
    // parameter's plain units.
    plug.SendParameterValueFromDelegate(kComp1Input, r.value, true);
    EXPECT_EQ(FrameAt(kInputX, kInputY), r.frame) << r.value;
  }
}

// Seven entries lie 1/6 of the range apart, so entry 1 sits at 44/6 = 7.33, which is frame 8, and
// entry 2 at 14.67, which rounds up to frame 16.
TEST_F(KnobTest, RatioListEntriesShowTheirFrames) {
  const int frames[] = {1, 8, 16, 23, 30, 38, 45};
  for (int entry = 0; entry < 7; ++entry) {
    plug.SendParameterValueFromDelegate(kComp2Ratio, entry, false);
    EXPECT_EQ(FrameAt(kRatioX, kRatioY), frames[entry]) << entry;
  }
}

TEST_F(KnobTest, DragGearing) {
  // The flags are left button, right button, shift and control, in that order.
  const IMouseMod plain{true}, shift{true, false, true}, control{true, false, false, true};
  // An upward move has a negative dY, and 240 pixels cover the range, or 2400 with shift or
  // control. In the reversal rows, 0.9 plus 0.5 is cut to 1.0 and the excess is forgotten, so one
  // pixel back gives 1 - 1/240 at once. Were the excess kept, the knob would sit still until the
  // pointer had come all the way back.
  const struct {
    const char* why;
    double start;
    std::vector<float> moves;
    IMouseMod mod;
    double end;
  } rows[] = {
      {"four knob heights up sweep the range", 0.0, {-60, -60, -60, -60}, plain, 1.0},
      {"one knob height down", 0.5, {60}, plain, 0.25},
      {"shift is ten times finer", 0.5, {60}, shift, 0.5 + -60.0 / 2400.0},
      {"control is ten times finer", 0.5, {60}, control, 0.5 + -60.0 / 2400.0},
      {"past the top stays at 1", 0.9, {-60, -60}, plain, 1.0},
      {"reversal at the top acts at once", 0.9, {-60, -60, 1}, plain, 1.0 - 1.0 / 240.0},
      {"reversal at the bottom acts at once", 0.1, {60, -1}, plain, 1.0 / 240.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    plug.SendParameterValueFromDelegate(kComp1Input, r.start, true);
    Press(kInputX, kInputY, r.mod);
    for (float dY : r.moves) Drag(dY, r.mod);
    Release(kInputX, kInputY, r.mod);
    // The comparison is exact to the last bit, which is why some ends are written as sums and
    // quotients instead of rounded decimals.
    EXPECT_EQ(Value(kInputControl), r.end);
  }
}

TEST_F(KnobTest, HorizontalMovementIsIgnored) {
  Press(kInputX, kInputY);
  // Calls the context directly, as Drag takes only a vertical distance: here dX is 50 and dY is 0.
  UI().OnMouseDrag(kInputX + 50, kInputY, 50, 0, {true});
  EXPECT_EQ(Value(kInputControl), 0.5);
}

TEST_F(KnobTest, DragReachesTheHostInsideOneGesture) {
  Press(kInputX, kInputY);
  Drag(-60);
  Drag(-60);
  Release(kInputX, kInputY);
  // Values go to the host normalized: 60 pixels are a quarter of the range, so 0.5 becomes 0.75
  // and then 1.0. The Begin and End entries carry 0 as their value.
  const std::vector<HostEvent> expected = {
      {HostEvent::Begin, kComp1Input, 0},
      {HostEvent::Value, kComp1Input, 0.75},
      {HostEvent::Value, kComp1Input, 1.0},
      {HostEvent::End, kComp1Input, 0},
  };
  EXPECT_EQ(plug.events, expected);
  // One notice for each value sent; opening and closing the gesture add none.
  EXPECT_EQ(plug.changedParams, (std::vector<int>{kComp1Input, kComp1Input}));
  EXPECT_EQ(plug.GetParam(kComp1Input)->Value(), 10.0);
}

TEST_F(KnobTest, SteppedListMovesFromEntryToEntryAtTheMiddles) {
  // One pixel is 1/240 of the range; the entries are 40 pixels apart, and the
  // middle between entries 0 and 1 lies at 20 pixels.
  const struct {
    // Rounding to the nearest of the six steps puts the change at half a gap: 19/240 of the range
    // is 0.475 entries and stays at 0, while 21/240 is 0.525 and gives 1.
    int pixelsUp;  // total since the press
    int entry;
  } rows[] = {{19, 0}, {21, 1}, {59, 1}, {61, 2}, {239, 6}, {300, 6}};
  Press(kRatioX, kRatioY);
  int moved = 0;
  for (const auto& r : rows) {
    // The rows give totals but Drag takes a difference, so going from 19 to 21 pixels up is a drag
    // of -2.
    Drag(static_cast<float>(moved - r.pixelsUp));
    moved = r.pixelsUp;
    EXPECT_EQ(plug.GetParam(kComp2Ratio)->Value(), r.entry) << r.pixelsUp;
    // The control itself holds the snapped value, entry/6, and not the raw position of the drag.
    EXPECT_EQ(Value(kRatioControl), r.entry / 6.0) << r.pixelsUp;
  }
  Drag(19);  // the drag value went on unrounded: 1 - 19/240 is above 5.5/6
  EXPECT_EQ(plug.GetParam(kComp2Ratio)->Value(), 6);
  // Now 21 pixels below the top: 1 - 21/240 is 0.9125, or 5.475 entries, which rounds to 5. The
  // 300 pixels of the last row had been cut to the top of the range, otherwise this would still
  // show entry 6.
  Drag(2);
  EXPECT_EQ(plug.GetParam(kComp2Ratio)->Value(), 5);
}

TEST_F(KnobTest, Wheel) {
  const IMouseMod none{}, shift{false, false, true};
  // On a continuous knob, one unit of d is 0.01, or 0.001 with shift, and d multiplies it: -2
  // takes 0.5 to 0.48 in a single change. On a list one unit is one entry, whatever the size of
  // its gap.
  const struct {
    const char* why;
    int control;
    float x, y, d;
    double start;
    IMouseMod mod;
    double end;
  } rows[] = {
      {"up", kInputControl, kInputX, kInputY, 1, 0.5, none, 0.5 + 0.01},
      {"down twice as far", kInputControl, kInputX, kInputY, -2, 0.5, none, 0.5 - 0.02},
      {"fine", kInputControl, kInputX, kInputY, 1, 0.5, shift, 0.5 + 0.001},
      {"clamped", kInputControl, kInputX, kInputY, 1, 0.995, none, 1.0},
      {"list: next entry", kRatioControl, kRatioX, kRatioY, 1, 0.0, none, 1.0 / 6},
      {"list: previous entry", kRatioControl, kRatioX, kRatioY, -1, 3.0 / 6, none, 2.0 / 6},
      {"list: stays at the end", kRatioControl, kRatioX, kRatioY, 1, 1.0, none, 1.0},
      {"list: stays at the start", kRatioControl, kRatioX, kRatioY, -1, 0.0, none, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    const int param = UI().GetControl(r.control)->GetParamIdx();
    plug.SendParameterValueFromDelegate(param, r.start, true);
    // Host values leave no events themselves; this drops the gesture of the row before.
    plug.events.clear();
    UI().OnMouseWheel(r.x, r.y, r.mod, r.d);
    EXPECT_EQ(Value(r.control), r.end);
    FrameAfter(IGraphics::kWheelGestureMs);
    // The rows that start at the end of a list expect a Value event too, although the value stays
    // what it was.
    EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Begin, param, 0},
                                                   {HostEvent::Value, param, r.end},
                                                   {HostEvent::End, param, 0}}));
  }
}

TEST_F(KnobTest, PressWithoutMovementOpensAndClosesTheGestureOnly) {
  plug.SendParameterValueFromDelegate(kComp1Input, 0.3, true);
  Press(kInputX, kInputY);
  EXPECT_TRUE(UI().CursorHidden());
  // The release comes at another place but with no drag before it. Only drag events move the knob,
  // so the 5 pixels between the two points change nothing.
  Release(kInputX + 3, kInputY + 4);
  EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Begin, kComp1Input, 0},
                                                 {HostEvent::End, kComp1Input, 0}}));
  EXPECT_EQ(Value(kInputControl), 0.3);
  EXPECT_FALSE(Bubble().IsShown());
  EXPECT_TRUE(plug.changedParams.empty());
}

TEST_F(KnobTest, OnlyTheButtonThatBeganTheHoldEndsIt) {
  const HostEvent begin{HostEvent::Begin, kComp1Input, 0},
      first{HostEvent::Value, kComp1Input, 0.75},
      second{HostEvent::Value, kComp1Input, 1.0},
      end{HostEvent::End, kComp1Input, 0};
  // Every row starts from 0.5, and a press and a 60 pixel drag have already sent Begin and 0.75
  // when its rest runs. The rest then decides when End comes, and whether a second drag to 1.0
  // still falls inside the same gesture.
  const struct {
    const char* why;
    std::function<void()> rest;
    std::vector<HostEvent> expected;
  } rows[] = {
      {"the release", [&] { Release(kInputX, kInputY); }, {begin, first, end}},
      {"a right press and release meanwhile belong to the hold",
       [&] {
         const size_t moves = UI().PointerMoves().size();
         // The flags here tell that both buttons are down; those of the release below name only
         // the right one, the button that goes up.
         PressAgain(kInputX, kInputY, {true, true});
         Release(kInputX, kInputY, {false, true});
         EXPECT_TRUE(UI().CursorHidden());
         // The jump back to the press point belongs to the end of the hold, so a new pointer move
         // here would mean that the right button had ended it.
         EXPECT_EQ(UI().PointerMoves().size(), moves) << "no jump back yet";
         Drag(-60);
         Release(kInputX, kInputY);
       },
       {begin, first, second, end}},
      {"a second left press meanwhile, its release unseen, is no double-click",
       [&] {
         // No release follows for this press. If it counted as a double-click, the default would
         // be sent; if it opened a hold of its own, the single release below would leave a gesture
         // open.
         PressAgain(kInputX, kInputY);
         Drag(-60);
         Release(kInputX, kInputY);
       },
       {begin, first, second, end}},
      {"the editor closing meanwhile", [&] { Close(); }, {begin, first, end}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    if (!plug.GetUI()) Open();
    plug.SendParameterValueFromDelegate(kComp1Input, 0.5, true);
    plug.events.clear();
    Press(kInputX, kInputY);
    Drag(-60);
    r.rest();
    EXPECT_EQ(plug.events, r.expected);
    // After the row that closes the editor there is no context left to ask.
    if (plug.GetUI()) {
      EXPECT_FALSE(UI().CursorHidden());
      EXPECT_EQ(UI().GetCapturedControl(), nullptr);
    }
  }
}

TEST_F(KnobTest, ARightButtonHoldOnTheBackgroundEndsWithItsOwnRelease) {
  // A point that no knob, meter or switch covers, so control 0, the background, captures the
  // press.
  const float x = 500, y = 10;
  Press(x, y, {false, true});
  ASSERT_EQ(UI().GetCapturedControl(), UI().GetControl(0));
  // This is the left button going up, which did not begin the hold; the capture must survive it.
  Release(x, y, {true});
  EXPECT_EQ(UI().GetCapturedControl(), UI().GetControl(0));
  Release(x, y, {false, true});
  EXPECT_EQ(UI().GetCapturedControl(), nullptr);
}

TEST_F(KnobTest, EveryChangeReachesTheHostInsideOneGestureOfItsOwn) {
  // Comp 1 Input at 0.5; knob 5 is Comp 1 Attack.
  const float attackX = 208, attackY = 159;
  // Built by the same additions as the wheel makes, one step after the other, because the events
  // are compared exactly and 0.5 + 0.02 could differ in the last bit.
  const double step = 0.5 + 0.01, twoSteps = step + 0.01;
  const int in = kComp1Input, ratio = kComp2Ratio, attack = kComp1Attack;
  using E = HostEvent;
  auto wheel = [&](float x, float y) { UI().OnMouseWheel(x, y, {}, 1); };
  // A wheel run opens its gesture with the first step and closes it after kWheelGestureMs without
  // another, or sooner when a press, a wheel movement elsewhere or the closing editor comes in
  // between. A host may never see two gestures overlap, so End of the run has to come before Begin
  // of whatever cut it short.
  const struct {
    const char* why;
    std::function<void()> act;
    std::vector<HostEvent> expected;
  } rows[] = {
      {"one step ends its gesture after the pause",
       [&] {
         wheel(kInputX, kInputY);
         FrameAfter(IGraphics::kWheelGestureMs - 1);
         EXPECT_EQ(plug.events.size(), 2u) << "still open just before";
         // The last millisecond completes the pause, so a pause of exactly kWheelGestureMs is
         // enough.
         FrameAfter(1);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0}}},
      {"a run of steps with shorter pauses shares one gesture",
       [&] {
         wheel(kInputX, kInputY);
         FrameAfter(IGraphics::kWheelGestureMs - 1);
         // The pointer has moved 5 pixels but is still over the same knob, so the run goes on.
         wheel(kInputX + 5, kInputY);
         // The pause is measured from the latest step and not from the first: together the two
         // waits are longer than one pause, yet the gesture is still open with its Begin and two
         // Values.
         FrameAfter(IGraphics::kWheelGestureMs - 1);
         EXPECT_EQ(plug.events.size(), 3u) << "still open";
         FrameAfter(1);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::Value, in, twoSteps}, {E::End, in, 0}}},
      {"a press on another knob ends the run at once",
       [&] {
         wheel(kInputX, kInputY);
         // No frame is drawn in this row, so the End of the run must come from the press itself.
         // The click moves nothing and gives an empty Begin and End of its own.
         Click(attackX, attackY);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0},
        {E::Begin, attack, 0}, {E::End, attack, 0}}},
      {"a drag of the same knob starts its own gesture after the run's",
       [&] {
         wheel(kInputX, kInputY);
         Press(kInputX, kInputY);
         Drag(-60);
         // The button is still down, so this step belongs to the drag's gesture and adds 0.01 to
         // the 0.76 that the drag reached. The frame after the pause must then find no run left to
         // end.
         wheel(kInputX, kInputY);
         Release(kInputX, kInputY);
         FrameAfter(IGraphics::kWheelGestureMs);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0},
        {E::Begin, in, 0}, {E::Value, in, step + 0.25}, {E::Value, in, step + 0.25 + 0.01},
        {E::End, in, 0}}},
      {"a double-click ends the run and sets the default in a gesture",
       [&] {
         wheel(kInputX, kInputY);
         // The first click of the pair ends the wheel run and leaves an empty gesture; only the
         // second press sends the default, in a third one.
         Press(kInputX, kInputY);
         Release(kInputX, kInputY);
         PressAgain(kInputX, kInputY);
         Release(kInputX, kInputY);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0},
        {E::Begin, in, 0}, {E::End, in, 0},
        {E::Begin, in, 0}, {E::Value, in, 0.5}, {E::End, in, 0}}},
      {"the wheel over another knob ends the run at once",
       [&] {
         wheel(kInputX, kInputY);
         wheel(kRatioX, kRatioY);
         // Only the second run needs the pause; the first was over as soon as the wheel turned
         // above the other knob.
         FrameAfter(IGraphics::kWheelGestureMs);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0},
        {E::Begin, ratio, 0}, {E::Value, ratio, 1.0 / 6}, {E::End, ratio, 0}}},
      {"the wheel over the background ends the run at once",
       [&] {
         wheel(kInputX, kInputY);
         wheel(500, 10);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0}}},
      {"closing the editor ends the run",
       [&] {
         wheel(kInputX, kInputY);
         Close();
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0}}},
      {"the wheel over a held knob changes inside the hold's gesture",
       [&] {
         Press(kInputX, kInputY);
         wheel(kInputX, kInputY);
         Release(kInputX, kInputY);
         FrameAfter(IGraphics::kWheelGestureMs);
       },
       {{E::Begin, in, 0}, {E::Value, in, step}, {E::End, in, 0}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    // Every row but the first finds the editor closed by the row before and gets a new one, with
    // no wheel run or earlier click left in it.
    if (!plug.GetUI()) Open();
    plug.SendParameterValueFromDelegate(kComp1Input, 0.5, true);
    plug.SendParameterValueFromDelegate(kComp2Ratio, 0.0, true);
    plug.events.clear();
    r.act();
    EXPECT_EQ(plug.events, r.expected);
    EXPECT_TRUE(GesturesAreWellFormed(plug.events));
    if (plug.GetUI()) {
      // A control still noted here would mean a run that is open although its End has been sent.
      EXPECT_EQ(UI().GetWheelControl(), nullptr);
    }
    Close();
  }
}

// Stands outside the fixture because the test has to choose the moment at which the plug-in goes.
// Nothing is checked after the reset: the test passes if tearing down an editor with a captured
// knob neither crashes nor trips a sanitizer.
TEST(KnobLifetimeTest, APlugInDestroyedWhileAKnobIsHeldTakesItsEditorAlong) {
  TempHome home;
  // The images are read while the window opens, so they must be on disk before OpenWindow.
  WriteEditorResources(home.Resources());
  auto plug = std::make_unique<FakePlug>();
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  plug->GetUI()->OnMouseButtonDown(kInputX, kInputY, {true});
  ASSERT_NE(plug->GetUI()->GetCapturedControl(), nullptr);
  plug.reset();  // the delegate is half gone when its context goes
}

TEST_F(KnobTest, PointerIsHiddenWhileDraggingAndPutBackWhereThePressBegan) {
  // Off the knob's centre on purpose of the check: a pointer put back to the centre, 88 and 66, or
  // left at the release, 100 and 40, would fail it.
  Press(100, 70);
  EXPECT_TRUE(UI().CursorHidden());
  Drag(-30);
  EXPECT_TRUE(UI().CursorHidden());
  Release(100, 40);
  EXPECT_FALSE(UI().CursorHidden());
  // An assertion that stops the test, since the lines below read element 0.
  ASSERT_EQ(UI().PointerMoves().size(), 1u);
  EXPECT_EQ(UI().PointerMoves()[0].x, 100);
  EXPECT_EQ(UI().PointerMoves()[0].y, 70);
}

TEST_F(KnobTest, FirstDragMovementShowsTheBubble) {
  Press(kInputX, kInputY);
  EXPECT_FALSE(Bubble().IsShown());
  // A single pixel is enough; there is no dead zone before the bubble appears.
  Drag(-1);
  EXPECT_TRUE(Bubble().IsShown());
  EXPECT_EQ(Bubble().GetCaller(), UI().GetControl(kInputControl));
}

TEST_F(KnobTest, DoubleClickSetsTheDefaultInsideAGesture) {
  // Moves the knob off its default first, so that the double-click has something to change.
  plug.SendParameterValueFromDelegate(kComp1Attack, 0.9, true);
  const float x = 208, y = 159;  // knob 5
  Press(x, y);
  Release(x, y);
  PressAgain(x, y);
  Release(x, y);
  // The default in normalized form, as the host gets it; in plain units it is the 20 ms checked
  // below.
  const double def = plug.GetParam(kComp1Attack)->GetDefault(true);
  EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Begin, kComp1Attack, 0},
                                                 {HostEvent::End, kComp1Attack, 0},
                                                 {HostEvent::Begin, kComp1Attack, 0},
                                                 {HostEvent::Value, kComp1Attack, def},
                                                 {HostEvent::End, kComp1Attack, 0}}));
  EXPECT_EQ(plug.GetParam(kComp1Attack)->Value(), 20.0);
  EXPECT_TRUE(Bubble().IsShown());
  EXPECT_EQ(Bubble().GetText(), "20.00 ms");
}

TEST_F(KnobTest, ClicksFarApartInTimeOrPlaceAreSingleClicks) {
  Press(kInputX, kInputY);
  Release(kInputX, kInputY);
  // Puts the second press just too late for a double-click. The third follows promptly, so only
  // its distance of 6 pixels keeps it from pairing with the second.
  plug.nowMs += 401;
  PressAgain(kInputX, kInputY);
  Release(kInputX, kInputY);
  PressAgain(kInputX + 6, kInputY);
  Release(kInputX + 6, kInputY);
  for (const HostEvent& e : plug.events) EXPECT_NE(e.kind, HostEvent::Value);
  // Three presses, each with a Begin and an End and no Value.
  EXPECT_EQ(plug.events.size(), 6u);
}

TEST_F(KnobTest, RightButtonAsksTheHostForItsMenuAndChangesNothing) {
  Press(kInputX, kInputY, {false, true});
  Drag(-60, {false, true});
  Release(kInputX, kInputY, {false, true});
  // The menu request stands alone: a right press opens no gesture, so nothing needs closing at the
  // release.
  EXPECT_EQ(plug.events, (std::vector<HostEvent>{{HostEvent::Menu, kComp1Input, 0}}));
  EXPECT_EQ(Value(kInputControl), 0.5);
  EXPECT_FALSE(UI().CursorHidden());
}

TEST_F(KnobTest, ADisabledKnobLeavesThePressToTheBackground) {
  UI().GetControl(kInputControl)->SetDisabled(true);
  Press(kInputX, kInputY);
  // The press falls through to the control beneath instead of being lost, and the background sends
  // nothing to the host.
  EXPECT_EQ(UI().GetCapturedControl(), UI().GetControl(0));
  Drag(-60);
  Release(kInputX, kInputY);
  UI().OnMouseWheel(kInputX, kInputY, {}, 1);
  EXPECT_TRUE(plug.events.empty());
  EXPECT_EQ(Value(kInputControl), 0.5);
}

TEST_F(KnobTest, HostValuesMoveTheKnobWithoutTheBubbleAndWaitWhileItIsHeld) {
  // A plain value this time: the range runs from -10 to 10, so 5.0 is 0.75.
  plug.SendParameterValueFromDelegate(kComp1Input, 5.0, false);
  EXPECT_EQ(Value(kInputControl), 0.75);
  EXPECT_FALSE(Bubble().IsShown());
  Press(kInputX, kInputY);
  // While the hold lasts, a host value must not pull the knob from under the pointer. The same
  // value sent again after the release is taken.
  plug.SendParameterValueFromDelegate(kComp1Input, 0.1, true);
  EXPECT_EQ(Value(kInputControl), 0.75);
  Release(kInputX, kInputY);
  plug.SendParameterValueFromDelegate(kComp1Input, 0.1, true);
  EXPECT_EQ(Value(kInputControl), 0.1);
  EXPECT_TRUE(plug.events.size() == 2u) << "only the gesture of the press";
}

}  // namespace
}  // namespace editortest
