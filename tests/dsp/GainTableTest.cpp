/*
 * Builds the second compressor's 2000-entry gain table and checks each stage of it: the filter
 * coefficients, the unsmoothed curve, then the smoothed and rescaled result. A Table sets
 * threshold and ratio, rebuilds, and gives the tests both the finished entries and the unsmoothed
 * ones they came from. ReferenceSmoothing starts from the same unsmoothed entries and supplies the
 * maxima, scale, weights and finished values to compare with. Expectations stated to a fixed
 * number of decimals are compared as printed text; the rest compare floats directly.
 */
#include "Printed.h"
#include "Processor.h"
#include "ReferenceSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the bit patterns as integers, so neighbouring floats of one sign are 1 apart. The
// subtraction is done in 64 bits because two int32 values can differ by more than an int32 holds:
// +0 and -0 are 2^31 apart.
int64_t UlpDistance(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return std::llabs(static_cast<int64_t>(ia) - ib);
}

// A stage as the chain builds it at 44,100 Hz, then rebuilt with T and R.
struct Table {
  Comp2Processor stage;
  // Both fields must be set before the rebuild, which reads them. It is called directly, so no
  // pending flag and no tick are involved.
  Table(float threshold, float ratio) {
    stage.threshold = threshold;
    stage.ratio = ratio;
    stage.MakeGainBuffer();
  }
  float operator[](int i) const { return stage.gainBuffer[i]; }
  float unsmoothed(int i) const { return stage.UnsmoothedGainBuffer()[i]; }
};

TEST(WindowTest, CoefficientsFollowTheAccumulatedPhase) {
  FIRFilter filter;
  EXPECT_EQ(filter.tapCount, 350);
  // The first coefficient is a rounding residue, not an exact zero, so it is checked both for
  // being nonzero and for being tiny.
  EXPECT_NE(filter.coefficients[0], 0.0f);
  EXPECT_LT(std::fabs(filter.coefficients[0]), 1e-16f);
  // Index 175 is the middle of the 350 taps, where the window reaches exactly 1.
  EXPECT_EQ(filter.coefficients[175], 1.0f);
  // Summed in double so that the running total's own rounding does not reach the four printed
  // decimals.
  double sum = 0.0;
  for (int i = 0; i < 350; ++i) sum += filter.coefficients[i];
  EXPECT_EQ(Printed("%.4f", sum), "146.9997");
  for (int i = 0; i < 350; ++i) EXPECT_EQ(filter.history[i], 0.0f);
  EXPECT_EQ(filter.writeIndex, 0);
}

TEST(GainTableTest, ThresholdPointFiveRatioThree) {
  const Table t(0.5f, 3.0f);
  struct Row { int entry; const char* unsmoothed; };
  // Below the threshold an entry is its own input level, i / 2000: entry 999 gives 0.4995, and
  // entry 1000 arrives at the threshold, 0.5.
  const Row unsmoothed[] = {{1, "0.0005000"}, {999, "0.4995000"}, {1000, "0.5000000"},
                            {1637, "0.6061880"}, {1999, "0.7453697"}};
  for (const Row& r : unsmoothed)
    EXPECT_EQ(Printed("%.7f", t.unsmoothed(r.entry)), r.unsmoothed) << r.entry;
  // The knee ends at entry 1637: the entry before it still lies on the knee line.
  EXPECT_LT(t.unsmoothed(1636), 0.6061880f);

  const ReferenceSmoothing ref(t.stage.UnsmoothedGainBuffer(), 2000);
  EXPECT_EQ(Printed("%.5f", ref.maxOut), "99.67838");
  // The scale is the largest input over the largest smoothed output, 0.7453697 / 99.67838 =
  // 0.00747775, which brings the smoothed table back to the height of the unsmoothed one.
  EXPECT_EQ(Printed("%.10f", ref.scale), "0.0074777468");

  // Row is reused here, so its text field holds finished values this time. Entry 1999 reads
  // 0.7453697 in both lists because of the rescaling.
  const Row finished[] = {{100, "0.0451201"}, {500, "0.2143124"}, {1000, "0.4534314"},
                          {1500, "0.6091923"}, {1999, "0.7453697"}};
  for (const Row& r : finished) EXPECT_EQ(Printed("%.7f", t[r.entry]), r.unsmoothed) << r.entry;
}

// No threshold or ratio is set here, so the table is the one the chain's constructor leaves
// behind.
TEST(GainTableTest, ConstructionTableIsTheIdentityRampSmoothed) {
  const Processor chain(44100.0f);
  const Comp2Processor& stage = chain.channels[0].comp2;
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(stage.UnsmoothedGainBuffer()[i], static_cast<float>(i) / 2000.0f) << i;

  const ReferenceSmoothing ref(stage.UnsmoothedGainBuffer(), 2000);
  // The ramp's last entry is 1999 / 2000 = 0.9995, and 0.9995 / 134.0638 gives the scale below.
  EXPECT_EQ(Printed("%.4f", ref.maxIn), "0.9995");
  EXPECT_EQ(Printed("%.4f", ref.maxOut), "134.0638");
  EXPECT_EQ(Printed("%.10f", ref.scale), "0.0074554039");

  struct Row { int entry; const char* dB; };
  // Each row states how far smoothing moves an entry from the plain ramp i / 2000. Entry 0 cannot
  // be a row, since its ramp value is a zero divisor; it is checked on its own at the end.
  const Row rows[] = {{100, "-0.89"}, {200, "-1.51"}, {500, "-1.35"},
                      {1000, "-0.88"}, {1500, "-0.28"}, {1999, "0.00"}};
  for (const Row& r : rows) {
    const double dB = 20.0 * std::log10(stage.gainBuffer[r.entry] / (r.entry / 2000.0));
    // Adding 0.0 turns a rounded -0.0 into +0.0, so entry 1999 prints as 0.00 whichever side of
    // zero the tiny difference falls.
    EXPECT_EQ(Printed("%.2f", std::round(dB * 100.0) / 100.0 + 0.0), r.dB) << r.entry;
  }
  EXPECT_EQ(stage.gainBuffer[0], 0.0f);
}

TEST(GainTableTest, SmoothingWeightsAccumulateInDouble) {
  const Table t(1.0f, 1.3f);
  const ReferenceSmoothing ref(t.stage.UnsmoothedGainBuffer(), 2000);
  // Weights rise by about 0.001 per entry. Entry 1000 is still just short of 1, so entry 1001 lies
  // one more step up, at 1.0009907, and the value then holds to the end of the table.
  EXPECT_EQ(ref.weights[1], 0.001f);
  EXPECT_EQ(Printed("%.8f", ref.weights[1000]), "0.99999070");
  for (int n = 1001; n < 2000; ++n) ASSERT_EQ(Printed("%.7f", ref.weights[n]), "1.0009907") << n;
}

// Segment ends, table end and the ratio's reach, per threshold and ratio.
TEST(GainTableTest, SegmentBoundsAndFinishedEntries) {
  // firstSegmentEnd is the threshold times 2000, cut to a whole number, and so the first index no
  // longer on the ramp: 0.7288 * 2000 = 1457.6 gives 1457.
  struct Row { float threshold, ratio; int firstSegmentEnd; const char* why; };
  const Row rows[] = {
      {0.1f, 3.0f, 200, "-20 dB ends the identity at entry 200"},
      {0.5f, 1.3f, 1000, "ratio 1.3 clamps the knee to full scale"},
      {0.7288f, 1.3f, 1457, "knee clamped: no top segment"},
      {0.3162278f, 5.0f, 632, "-10 dB, steepest ratio"},
      {1.0f, 5.0f, 2000, "threshold 1 fills the whole table"},
  };
  for (const Row& r : rows) {
    const Table t(r.threshold, r.ratio);
    const float* u = t.stage.UnsmoothedGainBuffer();
    const float end = u[r.firstSegmentEnd - 1];
    EXPECT_LT(end, r.threshold) << r.why;
    // For threshold 1 the segment ends at 2000, one past the last entry, so there is no boundary
    // entry to read.
    if (r.firstSegmentEnd < 2000) {
      // The boundary entry holds the threshold itself rather than its ramp value: for 0.7288,
      // entry 1457 is 0.7288 and not 1457 / 2000 = 0.7285.
      EXPECT_EQ(u[r.firstSegmentEnd], r.threshold) << r.why;
    }
    // Equal neighbours are allowed; only a fall from one entry to the next is an error.
    for (int i = 1; i < 2000; ++i) ASSERT_GE(u[i], u[i - 1]) << r.why << " entry " << i;
    EXPECT_EQ(t[0], 0.0f) << r.why;
    // The last entry keeps its unsmoothed value to within rounding.
    EXPECT_LE(UlpDistance(t[1999], u[1999]), 2) << r.why;
  }
}

TEST(GainTableTest, ThresholdOneIgnoresTheRatio) {
  const Table reference(1.0f, 1.3f);
  // With threshold 1 every entry lies on the ramp, so no segment is left for the ratio to shape.
  for (float ratio : {1.6f, 2.0f, 3.0f, 5.0f}) {
    const Table t(1.0f, ratio);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(t[i], reference[i]) << ratio << " " << i;
  }
}

// The vectorised pass must give the serial loop's table bit for bit.
TEST(GainTableTest, VectorisedSmoothingEqualsSerialLoop) {
  // The thresholds span -20 dB (0.1) to 0 dB (1.0), and together with the seven ratios they give
  // 49 tables.
  const float thresholds[] = {0.1f, 0.1258925f, 0.25f, 0.5f, 0.7079458f, 0.9f, 1.0f};
  const float ratios[] = {1.3f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};
  for (float threshold : thresholds) {
    for (float ratio : ratios) {
      const Table t(threshold, ratio);
      const ReferenceSmoothing ref(t.stage.UnsmoothedGainBuffer(), 2000);
      for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(t[i], ref.finished[i]) << threshold << " / " << ratio << " entry " << i;
    }
  }
}

TEST(GainTableTest, RebuildIsIndependentOfTheFilterPosition) {
  Table t(0.5f, 3.0f);
  // A copy is needed because t[i] reads the live buffer, which would otherwise be compared with
  // itself after the rebuild.
  const std::vector<float> first(t.stage.gainBuffer.get(), t.stage.gainBuffer.get() + 2000);
  const int32_t before = t.stage.smoothingFilter.writeIndex;
  t.stage.MakeGainBuffer();
  EXPECT_NE(t.stage.smoothingFilter.writeIndex, before);
  // One rebuild pushes 2000 samples through the 350-entry ring, moving the index by 2000 mod 350 =
  // 250. The second build therefore starts from another position and must still give the same
  // table.
  EXPECT_EQ(t.stage.smoothingFilter.writeIndex, (before + 2000) % 350);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(t[i], first[i]) << i;
}

}  // namespace
