// The editor embedded by a host in a real X window (Xvfb): what the view
// registers on the host's run loop and undoes again, knob drags, the wheel,
// the switch and the right button reaching the host through XTest, meter values from
// processed audio, and the window's pixels against the editor's drawing.

#include "X11Fixture.h"

#include <cairo.h>
// After gtest, whose names Xlib's macros would otherwise replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Steinberg;
using x11test::Edit;
using x11test::EditorWindowTest;
using x11test::Query;

namespace {

// Drives the plug-in's editor view as a host would, through its table of functions and a real X
// window. The fixture supplies the view, a host with a run loop and the list of edits that reach
// it. Where a window is needed, a test attaches the view, lets the run loop turn so that X events
// and timers are handled, and calls removed() when done. Sizes follow the content scale, gestures
// are compared edit by edit, and the window is compared pixel by pixel with the editor's drawing.
v3_view_rect Rect(int w, int h) { return {0, 0, w, h}; }

}  // namespace

TEST_F(EditorWindowTest, AnswersSizesAndPlatformsBeforeAnyWindow) {
  auto& v = (*view)->view;
  EXPECT_EQ(v.is_platform_type_supported(view, "X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(v.is_platform_type_supported(view, "HWND"), kResultFalse);
  EXPECT_EQ(v.is_platform_type_supported(view, "NSView"), kResultFalse);
  EXPECT_EQ(v.is_platform_type_supported(view, nullptr), kResultFalse);
  EXPECT_EQ(v.can_resize(view), kResultFalse);
  v3_view_rect size{};
  ASSERT_EQ(v.get_size(view, &size), kResultOk);
  EXPECT_EQ(size.right - size.left, 1000);
  EXPECT_EQ(size.bottom - size.top, 224);

  struct Case {
    v3_view_rect asked, allowed;
    const char* why;
  };
  // Each side is held to 500-2000 by 112-448 on its own, without keeping the proportions, and the
  // top left corner normally stays put. INT32_MAX - INT32_MIN does not fit an int, so the width
  // must be worked out in a wider type. In the last row 500 added to the left edge would pass
  // INT32_MAX, so the left edge moves back instead.
  const Case cases[] = {
      {Rect(100, 50), Rect(500, 112), "below the minimum"},
      {Rect(1200, 300), Rect(1200, 300), "inside the range"},
      {Rect(3000, 1000), Rect(2000, 448), "above the maximum"},
      {{10, 20, 510, 132}, {10, 20, 510, 132}, "the minimum, away from the origin"},
      {{INT32_MIN, 0, INT32_MAX, 300}, {INT32_MIN, 0, INT32_MIN + 2000, 300}, "wider than an int"},
      {{INT32_MAX - 10, 0, INT32_MAX, 300}, {INT32_MAX - 500, 0, INT32_MAX, 300},
       "grown at the end of the coordinates"},
  };
  for (const Case& c : cases) {
    // The check writes its answer into the rectangle it is given, so the row is copied first.
    v3_view_rect r = c.asked;
    EXPECT_EQ(v.check_size_constraint(view, &r), kResultTrue) << c.why;
    EXPECT_EQ(r.left, c.allowed.left) << c.why;
    EXPECT_EQ(r.top, c.allowed.top) << c.why;
    EXPECT_EQ(r.right, c.allowed.right) << c.why;
    EXPECT_EQ(r.bottom, c.allowed.bottom) << c.why;
  }

  // A host may take the frame back and remove a view it never attached.
  EXPECT_EQ(v.set_frame(view, nullptr), kResultOk);
  EXPECT_EQ(v.removed(view), kResultOk);
  EXPECT_EQ(host->Timers(), 0);
}

TEST_F(EditorWindowTest, SizeAndItsLimitsFollowTheContentScale) {
  auto& v = (*view)->view;
  // Query hands over a counted reference, given back by the unref at the end.
  auto** scale = Query<v3_plugin_view_content_scale_cpp>(view, v3_plugin_view_content_scale_iid);
  ASSERT_TRUE(scale);
  const auto sizeNow = [&] {
    v3_view_rect size{};
    EXPECT_EQ(v.get_size(view, &size), kResultOk);
    return std::pair{size.right - size.left, size.bottom - size.top};
  };
  const auto constrained = [&](int w, int h) {
    v3_view_rect r = Rect(w, h);
    EXPECT_EQ(v.check_size_constraint(view, &r), kResultTrue);
    return std::pair{r.right - r.left, r.bottom - r.top};
  };

  // Accepted: the size, the range 500-2000 x 112-448 and the host's resize
  // all in pixels at the scale, rounded up.
  const struct {
    float factor;
    std::pair<int, int> size, min, max;
  } accepted[] = {
      {1.f, {1000, 224}, {500, 112}, {2000, 448}},
      {1.25f, {1250, 280}, {625, 140}, {2500, 560}},
      {1.5f, {1500, 336}, {750, 168}, {3000, 672}},
      {2.f, {2000, 448}, {1000, 224}, {4000, 896}},
      {2.5f, {2500, 560}, {1250, 280}, {5000, 1120}},
      {3.f, {3000, 672}, {1500, 336}, {6000, 1344}},
      {4.f, {4000, 896}, {2000, 448}, {8000, 1792}},
      {0.5f, {500, 112}, {250, 56}, {1000, 224}},
      {1.1f, {1100, 247}, {550, 124}, {2200, 493}},
  };
  // With 1.1 the height 224 becomes 246.4, so 247, while the width must stay at 1100: 1.1f is
  // slightly more than 1.1, and rounding that trace up would give 1101.
  for (const auto& a : accepted) {
    SCOPED_TRACE(a.factor);
    // A new scale also resets the size to 1000 x 224 at that scale: the row before left the view
    // at its largest, and none of that remains.
    ASSERT_EQ((*scale)->scale.set_content_scale_factor(scale, a.factor), kResultOk);
    EXPECT_EQ(sizeNow(), a.size);
    EXPECT_EQ(constrained(a.size.first, a.size.second), a.size) << "the size is allowed";
    EXPECT_EQ(constrained(1, 1), a.min);
    EXPECT_EQ(constrained(100000, 100000), a.max);
    v3_view_rect r = Rect(a.max.first, a.max.second);
    EXPECT_EQ(v.on_size(view, &r), kResultOk) << "the largest allowed size is taken";
    EXPECT_EQ(sizeNow(), a.max);
  }

  // Refused, leaving the last accepted scale in force.
  ASSERT_EQ((*scale)->scale.set_content_scale_factor(scale, 2.f), kResultOk);
  // The accepted range is 0.5 to 4 with both ends, so 0.49 and the float just above 4 are refused.
  // NaN compares false with everything, so a test for too small or too large alone would let it
  // pass.
  const float refused[] = {0.f,
                           -0.f,
                           -1.f,
                           -2.f,
                           1e-38f,
                           std::numeric_limits<float>::denorm_min(),
                           0.49f,
                           std::nextafter(4.f, 5.f),
                           4.5f,
                           40.f,
                           1e7f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  for (float factor : refused) {
    SCOPED_TRACE(factor);
    EXPECT_EQ((*scale)->scale.set_content_scale_factor(scale, factor), kInvalidArgument);
    EXPECT_EQ(sizeNow(), (std::pair{2000, 448}));
    EXPECT_EQ(constrained(100000, 100000), (std::pair{4000, 896}));
  }
  (*scale)->unref(scale);
}

TEST_F(EditorWindowTest, EmbedsAndUndoesEveryRegistration) {
  // The same view goes round twice, so the second pass also shows that removed() leaves it fit to
  // be attached again, and that the new scale replaces the 2100 x 500 left by the first.
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    auto** s = Query<v3_plugin_view_content_scale_cpp>(view, v3_plugin_view_content_scale_iid);
    (*s)->scale.set_content_scale_factor(s, scale);
    (*s)->unref(s);
    ASSERT_EQ(Attach(), kResultOk);
    // The X connection, the frame timer and the plug-in's idle timer.
    EXPECT_EQ(host->WatchedDescriptors(), 1);
    EXPECT_EQ(host->Timers(), 2);

    const std::vector<unsigned long> children = Children();
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(host->XDisplay(), children[0], &attributes);
    EXPECT_EQ(attributes.width, static_cast<int>(1000 * scale));
    EXPECT_EQ(attributes.height, static_cast<int>(224 * scale));
    EXPECT_EQ(attributes.map_state, IsViewable);

    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* info = nullptr;
    const Atom xembed = XInternAtom(host->XDisplay(), "_XEMBED_INFO", False);
    ASSERT_EQ(XGetWindowProperty(host->XDisplay(), children[0], xembed, 0, 2, False, xembed, &type,
                                 &format, &items, &after, &info),
              Success);
    // Stops here if the property is short, since both items are read below.
    ASSERT_EQ(items, 2u);
    EXPECT_EQ(format, 32);
    // Xlib hands back items of format 32 as unsigned longs, 8 bytes each on 64-bit Linux, hence
    // the cast to that type and not to a 32-bit one.
    EXPECT_EQ(reinterpret_cast<unsigned long*>(info)[0], 0u);  // version
    EXPECT_EQ(reinterpret_cast<unsigned long*>(info)[1], 1u);  // mapped
    XFree(info);

    EXPECT_EQ(WindowMismatch(static_cast<int>(1000 * scale), static_cast<int>(224 * scale)), 0u);

    // A host that resizes the view anyway: the window follows.
    v3_view_rect larger = Rect(2100, 500);
    // Larger than the 2000 x 448 that the constraint check allows at scale 1: on_size takes it all
    // the same, so those limits do not bind a host that ignores them.
    EXPECT_EQ((*view)->view.on_size(view, &larger), kResultOk);
    // XSync makes the server finish this connection's requests; RunFor then gives the view time to
    // handle its own events.
    XSync(host->XDisplay(), False);
    host->RunFor(50);
    XGetWindowAttributes(host->XDisplay(), children[0], &attributes);
    EXPECT_EQ(attributes.width, 2100);
    EXPECT_EQ(attributes.height, 500);
    v3_view_rect size{};
    (*view)->view.get_size(view, &size);
    EXPECT_EQ(size.right, 2100);
    EXPECT_EQ(size.bottom, 500);

    EXPECT_EQ((*view)->view.removed(view), kResultOk);
    EXPECT_EQ(host->WatchedDescriptors(), 0);
    EXPECT_EQ(host->Timers(), 0);
    XSync(host->XDisplay(), False);
    EXPECT_TRUE(Children().empty());
  }
}

TEST_F(EditorWindowTest, FollowsOddSizesRefusesEmptyOnesAndRedrawsAtANewScale) {
  ASSERT_EQ(Attach(), kResultOk);
  host->RunFor(100);
  const std::vector<unsigned long> children = Children();
  ASSERT_EQ(children.size(), 1u);
  const auto windowSize = [&] {
    XSync(host->XDisplay(), False);
    host->RunFor(50);
    XWindowAttributes a{};
    XGetWindowAttributes(host->XDisplay(), children[0], &a);
    return std::pair{a.width, a.height};
  };

  struct Case {
    v3_view_rect asked;
    tresult result;
    std::pair<int, int> window;
    const char* why;
  };
  // The first row changes the size and the others must leave it, so their expected window is still
  // 1001 x 225. It is the sides that count, not the corners: 10 to 5 is a width of -5.
  const Case cases[] = {
      {Rect(1001, 225), kResultOk, {1001, 225}, "odd sizes are taken"},
      {Rect(0, 0), kInvalidArgument, {1001, 225}, "an empty size is refused"},
      {{10, 10, 5, 300}, kInvalidArgument, {1001, 225}, "a negative width is refused"},
      {{10, 10, 300, 5}, kInvalidArgument, {1001, 225}, "a negative height is refused"},
      {Rect(40000, 300), kInvalidArgument, {1001, 225}, "more than a window can be is refused"},
      {{INT32_MIN, 0, INT32_MAX, 300}, kInvalidArgument, {1001, 225}, "wider than an int"},
  };
  for (const Case& c : cases) {
    v3_view_rect r = c.asked;
    EXPECT_EQ((*view)->view.on_size(view, &r), c.result) << c.why;
    EXPECT_EQ(windowSize(), c.window) << c.why;
    v3_view_rect size{};
    (*view)->view.get_size(view, &size);
    EXPECT_EQ(size.right - size.left, c.window.first) << c.why;
    EXPECT_EQ(size.bottom - size.top, c.window.second) << c.why;
  }
  EXPECT_EQ(WindowMismatch(1000, 224), 0u) << "the drawing keeps its size";

  // The host's scale changes while the editor is open: the view asks for the
  // new size and the window shows the editor drawn at that scale.
  auto** scale = Query<v3_plugin_view_content_scale_cpp>(view, v3_plugin_view_content_scale_iid);
  for (float factor : {2.f, 1.f}) {
    SCOPED_TRACE(factor);
    const int w = static_cast<int>(1000 * factor), h = static_cast<int>(224 * factor);
    EXPECT_EQ((*scale)->scale.set_content_scale_factor(scale, factor), kResultOk);
    ASSERT_FALSE(host->ResizeRequests().empty());
    EXPECT_EQ(host->ResizeRequests().back().right, w);
    EXPECT_EQ(host->ResizeRequests().back().bottom, h);
    EXPECT_EQ(windowSize(), (std::pair{w, h}));
    EXPECT_EQ(WindowMismatch(w, h), 0u);
  }
  (*scale)->unref(scale);
  EXPECT_EQ((*view)->view.removed(view), kResultOk);
}

TEST_F(EditorWindowTest, PointerGesturesReachTheHost) {
  ASSERT_EQ(Attach(), kResultOk);
  host->RunFor(100);

  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Edit> expected;
    int param;
    // -1 stands for a parameter that must keep the value it had.
    double normalized;
  };
  // The full range of a knob takes 56 x 4 = 224 pixels. With Shift, 56 pixels give 56 / 224 / 10 =
  // 0.025, so 0.5 becomes 0.525.
  const std::vector<Case> cases = {
      // Knob frames are 56 high and the gearing 4: 28 pixels are 1/8.
      {"drag Comp 1 Input up by two times 28 pixels",
       [&] { Drag(88, 66, {38, 10}); },
       {{Edit::Begin, 0, 0}, {Edit::Perform, 0, 0.625}, {Edit::Perform, 0, 0.75}, {Edit::End, 0, 0}},
       0, 0.75},
      {"drag Comp 1 Output up by 56 pixels with Shift: a tenth as far",
       [&] {
         // Shift is held from before the press until after the release, so the whole drag is slow.
         host->Key("Shift_L", true);
         Drag(88, 159, {103});
         host->Key("Shift_L", false);
       },
       {{Edit::Begin, 1, 0}, {Edit::Perform, 1, 0.525}, {Edit::End, 1, 0}},
       1, 0.525},
      {"click the switch's left segment: Comp 1",
       [&] { Click(420, 203); },
       {{Edit::Begin, 12, 0}, {Edit::Perform, 12, 0.0}, {Edit::End, 12, 0}},
       12, 0.0},
      {"wheel Comp 2 Input up one step: its gesture ends after a pause",
       [&] { Click(673, 66, 4); },
       {{Edit::Begin, 6, 0}, {Edit::Perform, 6, 0.5 + 0.01}, {Edit::End, 6, 0}},
       6, 0.5 + 0.01},
      {"a right press and release during a drag of Comp 2 Output belong to the drag",
       [&] {
         // Written out step by step because the right button goes down and up in the middle. The
         // pauses let the view handle each move by itself: 28 pixels give 0.625 and 28 more 0.75.
         host->MovePointer(673, 159);
         host->RunFor(30);
         host->Button(1, true);
         host->RunFor(30);
         host->MovePointer(673, 131);
         host->RunFor(30);
         host->Button(3, true);
         host->RunFor(30);
         host->Button(3, false);
         host->RunFor(30);
         host->MovePointer(673, 103);
         host->RunFor(30);
         host->Button(1, false);
       },
       {{Edit::Begin, 7, 0}, {Edit::Perform, 7, 0.625}, {Edit::Perform, 7, 0.75}, {Edit::End, 7, 0}},
       7, 0.75},
      {"right-click Comp 1 Ratio: the host's menu at the point",
       [&] { Click(328, 66, 3); },
       {{Edit::Menu, 3, 0}, {Edit::MenuPopup, 0, 328, 66}},
       3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double before = c.normalized < 0 ? Normalized(c.param) : 0;
    host->ClearEdits();
    c.act();
    ASSERT_TRUE(AwaitEdits(c.expected.size()));
    // The edits awaited are in by now; the extra time would bring any that should not come, which
    // the size check then catches.
    host->RunFor(50);
    const std::vector<Edit>& got = host->Edits();
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.expected[i].kind) << i;
      EXPECT_EQ(got[i].param, c.expected[i].param) << i;
      // Compared exactly: the wheel step is written 0.5 + 0.01 so that it rounds as the sum does.
      EXPECT_EQ(got[i].value, c.expected[i].value) << i;
      EXPECT_EQ(got[i].y, c.expected[i].y) << i;
    }
    EXPECT_EQ(Normalized(c.param), c.normalized < 0 ? before : c.normalized);
    // Keep the next press out of this one's run of clicks.
    host->RunFor(450);
  }
  // The plug-in holds the plain values: +5 dB for the input.
  EXPECT_EQ((*controller)->ctrl.normalised_parameter_to_plain(controller, 0, Normalized(0)), 5.0);
  EXPECT_EQ((*view)->view.removed(view), kResultOk);
}

TEST_F(EditorWindowTest, ShowsTheMeterOfProcessedAudioAsDrawn) {
  ASSERT_EQ(Attach(), kResultOk);
  host->RunFor(100);
  // Threshold of the first stage all the way down, the meter on that stage.
  Drag(208, 66, {300});
  // Long enough for the click on the switch not to join the press before it in one run of clicks.
  host->RunFor(450);
  Click(420, 203);
  ASSERT_TRUE(host->RunUntil([&] { return Normalized(12) == 0.0; }, 2000));
  EXPECT_EQ(Normalized(2), 0.0);

  // At rest: the bubble gone, the window showing the latest frame.
  host->RunFor(1500);
  // The capture is worth comparing only once the window holds the latest drawing.
  ASSERT_EQ(WindowMismatch(1000, 224), 0u);
  const std::vector<uint32_t> idle = host->Capture(1000, 224);
  ProcessSine(200);
  // Meter records are drained by the idle timer; the meter settles and the
  // bubble fades.
  host->RunFor(2000);
  ASSERT_EQ(WindowMismatch(1000, 224), 0u);

  // The meter's area changed from its rest frame; nothing else did.
  const std::vector<uint32_t> shown = host->Capture(1000, 224);
  size_t meterChanged = 0, elsewhereChanged = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 1000; ++x) {
      const size_t i = static_cast<size_t>(y) * 1000 + static_cast<size_t>(x);
      // The meter's rectangle, with its right and bottom edges left out: 244 x 144 pixels.
      const bool inMeter = x >= 377 && x < 621 && y >= 39 && y < 183;
      (inMeter ? meterChanged : elsewhereChanged) += shown[i] != idle[i];
    }
  EXPECT_GT(meterChanged, 500u);
  // A bubble not yet faded in either capture would show up here as a change outside the meter.
  EXPECT_EQ(elsewhereChanged, 0u);

  // For the README.
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1000, 224);
  // Cairo wants a flush before its pixels are written directly and mark_dirty after.
  cairo_surface_flush(png);
  // Copied row by row, since the stride may be wider than 1000 pixels of 4 bytes.
  for (int y = 0; y < 224; ++y)
    std::copy_n(shown.begin() + static_cast<ptrdiff_t>(y) * 1000, 1000,
                reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) +
                                            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(png)));
  cairo_surface_mark_dirty(png);
  cairo_surface_write_to_png(png, X11_SCREENSHOT);
  cairo_surface_destroy(png);
  EXPECT_EQ((*view)->view.removed(view), kResultOk);
}

TEST_F(EditorWindowTest, KeepsTheHostRunningWhenWindowsGoAway) {
  // An unknown parent window is refused without an X error.
  (*view)->view.set_frame(view, host->Frame());
  // An X error left to Xlib's default handler would end the process, test run included, so the
  // view has to report the bad parent through its result.
  EXPECT_EQ((*view)->view.attached(view, reinterpret_cast<void*>(0x7ffffff0ul),
                                   V3_VIEW_PLATFORM_TYPE_X11),
            kResultFalse);
  // A refused attach must leave nothing on the run loop.
  EXPECT_EQ(host->WatchedDescriptors(), 0);
  EXPECT_EQ(host->Timers(), 0);

  // The host destroys its window, and the editor's with it, before removed().
  ASSERT_EQ(Attach(), kResultOk);
  host->RunFor(100);
  host->DestroyWindow();
  // The move and the wait give the timers and the X connection time to run into the missing window
  // before removed() is called.
  host->MovePointer(10, 10);
  host->RunFor(300);
  // This still has to succeed and undo the timers, though the editor's window is already gone.
  EXPECT_EQ((*view)->view.removed(view), kResultOk);
  EXPECT_EQ(host->Timers(), 0);
}
