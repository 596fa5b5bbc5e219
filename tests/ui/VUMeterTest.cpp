// The meter in the laid-out editor: the frames that its smoothing draws, the
// messages it takes and ignores, and its redraw on every frame.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "VUMeter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace editortest {
namespace {

using namespace iplug::igraphics;

// Sends level records to the meter of an open editor, steps it draw by draw and reads one pixel at
// its centre, whose red gives the frame shown. A message only sets a target; each draw then moves
// a two-stage smoothing one step on, so the tests count draws exactly and an extra Frame() would
// shift what follows. The expected frames fit 3.75 per decibel, cut to a whole number and held
// between 1 and 45.
class VUMeterTest : public EditorTest {
protected:
  void SetUp() override { Open(); }
  // The index follows the order in which the editor attaches its controls, and the cast is not
  // checked.
  VUMeter& Meter() { return static_cast<VUMeter&>(*UI().GetControl(13)); }
  void Send(float value) {
    const auto m = MeterMessage(value);
    plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, m.data());
  }
  // The frames of the next n draws.
  std::vector<int> Frames(int n) {
    std::vector<int> frames;
    for (int i = 0; i < n; ++i) {
      Frame();
      frames.push_back(RedAt(UI(), 499, 111));
    }
    return frames;
  }
  static std::vector<int> Repeat(std::vector<int> v, int frame, int times) {
    v.insert(v.end(), times, frame);
    return v;
  }
};

TEST_F(VUMeterTest, WithoutMessagesEveryDrawShowsFrameOne) {
  EXPECT_EQ(Frames(5), std::vector<int>(5, 1));
}

TEST_F(VUMeterTest, SixDecibelsOvershootAndSettle) {
  Send(6.f);
  Frame();
  // The first stage goes half way to 6, to 3, and the second half way to that: 1.5, or frame 5.6
  // cut to 5.
  EXPECT_EQ(Meter().ShownLevel(), 1.5f) << "a quarter of the target at first";
  EXPECT_EQ(RedAt(UI(), 499, 111), 5);
  EXPECT_EQ(Frames(8), (std::vector<int>{12, 17, 20, 22, 23, 23, 23, 22}));
  EXPECT_EQ(Frames(100), std::vector<int>(100, 22));
  EXPECT_EQ(Meter().ShownLevel(), 6.f);
}

TEST_F(VUMeterTest, PeakOfTheOvershoot) {
  Send(6.f);
  float peak = 0.f;
  int peakDraw = 0;
  for (int draw = 1; draw <= 20; ++draw) {
    Frame();
    if (Meter().ShownLevel() > peak) {
      peak = Meter().ShownLevel();
      peakDraw = draw;
    }
  }
  EXPECT_EQ(peakDraw, 7);
  EXPECT_NEAR(peak, 6.219, 0.0005);
}

TEST_F(VUMeterTest, TwelveDecibelsSwingAroundFullScale) {
  Send(12.f);
  // A level just under 12 falls to frame 44 and anything above it is held at 45, so the ever
  // smaller swings show as alternating runs of 7 draws until the level rests at 12.
  std::vector<int> expected{11, 24, 34, 41, 44};
  expected = Repeat(expected, 45, 7);
  expected = Repeat(expected, 44, 7);
  expected = Repeat(expected, 45, 7);
  expected = Repeat(expected, 44, 7);
  expected = Repeat(expected, 45, 40);
  EXPECT_EQ(Frames(static_cast<int>(expected.size())), expected);
}

TEST_F(VUMeterTest, ZeroFromTwelveFallsBelowZeroBehindTheClamp) {
  Send(12.f);
  Frames(400);
  // The fall below depends on starting from exactly 12: the first draw gives 9, or 33.75 cut to
  // 33.
  ASSERT_EQ(Meter().ShownLevel(), 12.f);
  Send(0.f);
  EXPECT_EQ(Frames(12), (std::vector<int>{33, 20, 10, 3, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(VUMeterTest, LevelsOutsideTheScale) {
  Send(-20.f);
  EXPECT_EQ(Frames(20), std::vector<int>(20, 1));
  Send(100.f);
  EXPECT_EQ(Frames(60).back(), 45);
}

TEST_F(VUMeterTest, MessagesThatSetTheTarget) {
  const auto record = MeterMessage(7.f);
  char longer[20] = {};
  std::memcpy(longer, MeterMessage(3.f).data(), 16);
  const auto otherHeader = MeterMessage(9.f, 42);
  const struct {
    const char* why;
    int msgTag, size;
    const void* data;
    float target;
  } rows[] = {
      {"another message tag is ignored", 1, 16, record.data(), 5.f},
      {"12 bytes read as 0", 0, 12, record.data(), 0.f},
      {"a negative size reads as 0", 0, -16, record.data(), 0.f},
      {"no data with size 0 reads as 0", 0, 0, nullptr, 0.f},
      {"20 bytes: bytes 12 to 15", 0, 20, longer, 3.f},
      {"the header is not read", 0, 16, otherHeader.data(), 9.f},
  };
  for (const auto& r : rows) {
    // Sets a known target first, so that an ignored message, which leaves 5, differs from one read
    // as 0.
    Send(5.f);
    Meter().OnMsgFromDelegate(r.msgTag, r.size, r.data);
    EXPECT_EQ(Meter().TargetLevel(), r.target) << r.why;
  }
}

TEST_F(VUMeterTest, NonFiniteLevelsAreIgnored) {
  Send(6.f);
  // Each step builds on the one before, so a single NaN let in would never leave the smoothing.
  for (float v : {std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    Send(v);
    EXPECT_EQ(Meter().TargetLevel(), 6.f) << v;
  }
  const std::vector<int> frames = Frames(200);
  EXPECT_EQ(frames.back(), 22);
  EXPECT_TRUE(std::isfinite(Meter().ShownLevel()));
}

TEST_F(VUMeterTest, ExtremeFiniteLevelsLeaveTheSmoothingFinite) {
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  // The difference between the two largest opposite floats overflows to infinity, and infinity
  // less infinity is NaN, so levels this far out must not enter the smoothing as they are.
  const struct {
    const char* why;
    std::vector<float> records;  // one per draw
    int lastFrame;               // of the draws that follow the records
  } rows[] = {
      {"+3e38, -3e38, +3e38", {3e38f, -3e38f, 3e38f}, 45},
      {"the largest floats, alternating", {max, -max, max, -max}, 1},
      {"the lowest float alone", {-max}, 1},
      {"the largest float held", std::vector<float>(50, max), 45},
      {"just past the bound of the smoothing", {1.5e6f, -1.5e6f}, 1},
      {"the smallest subnormals", {tiny, -tiny}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    // Reopened so that each row starts from a meter at rest.
    Close();
    Open();
    for (float v : r.records) {
      Send(v);
      const int frame = Frames(1)[0];
      EXPECT_TRUE(std::isfinite(Meter().ShownLevel())) << v;
      EXPECT_GE(frame, 1);
      EXPECT_LE(frame, 45);
    }
    const std::vector<int> after = Frames(20);
    EXPECT_EQ(after.back(), r.lastFrame);
    EXPECT_TRUE(std::isfinite(Meter().ShownLevel()));
    // And it comes back to an ordinary level.
    Send(6.f);
    EXPECT_EQ(Frames(300).back(), 22);
    EXPECT_EQ(Meter().ShownLevel(), 6.f);
  }
}

TEST_F(VUMeterTest, LevelsTheSmoothingCanHoldFollowItsArithmeticBitForBit) {
  // The plug-in's own levels stay within about +-1,700 dB; the largest swings
  // between those ends overshoot the most.
  std::vector<float> records = {1700.f, -1700.f, 1700.f, -1700.f, 0.f, 12.f, 0.25f};
  // A fixed seed repeats the same series on every run; the unsigned arithmetic wraps around.
  uint32_t seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly; divided by 2^24 they give 0 up to 1, spread over -1700
    // to 1700.
    records.push_back(static_cast<float>(seed >> 8) / 16777216.f * 3400.f - 1700.f);
  }
  float a = 0.f, b = 0.f;
  for (float x : records) {
    Send(x);
    Frame();
    // The second stage uses the a just updated, and regrouping the terms would change the
    // rounding. From rest, 1700 gives a = 850 and b = 425.
    a = (((a - b) * 0.6f) + (x - a)) * 0.5f + a;
    b = (a - b) * 0.5f + b;
    ASSERT_EQ(Meter().ShownLevel(), b) << x;
  }
}

TEST_F(VUMeterTest, OfTwoMessagesBetweenDrawsTheSecondCounts) {
  Send(12.f);
  Send(6.f);
  // A target of 12 would have given frame 11.
  EXPECT_EQ(Frames(1), std::vector<int>{5});
}

TEST_F(VUMeterTest, DisabledMeterIgnoresMessagesButGoesOnSmoothing) {
  Send(6.f);
  Frame();
  Meter().SetDisabled(true);
  Send(12.f);
  EXPECT_EQ(Meter().TargetLevel(), 6.f);
  EXPECT_EQ(Frames(8), (std::vector<int>{12, 17, 20, 22, 23, 23, 23, 22}));
}

TEST_F(VUMeterTest, RedrawnOnEveryFrameAloneOnceTheEditorIsDrawn) {
  Frame();
  for (int i = 0; i < 3; ++i) {
    IRECTList rects;
    ASSERT_TRUE(UI().IsDirty(rects));
    EXPECT_EQ(rects, IRECTList{IRECT(377, 39, 621, 183)});
    Frame();
  }
  // One draw before the loop and three in it; asking IsDirty presents nothing.
  EXPECT_EQ(UI().FramesPresented(), 4);
}

}  // namespace
}  // namespace editortest
