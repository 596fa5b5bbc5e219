// Fast, heavy settings and full-scale input at the rates hosts run: the
// shorter an attack in samples, the further its ramp overshoots, and low
// rates used to turn that into not-a-number for good.

#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace brivane_test {
namespace {

constexpr int kBlock = 512;

struct HotRun {
  int64_t samples = 0, nonFinite = 0;
  uint64_t fingerprint = 1469598103934665603u;  // FNV-1a over the output bits
};

// Two seconds of a full-scale 220 Hz sine, both channels, through the host's
// process call on single-precision buffers, whole blocks only.
HotRun RunHot(double rate) {
  Hosted h;
  EXPECT_EQ(h.host.Initialize(), V3_OK);
  EXPECT_EQ(h.host.Setup(rate, kBlock, V3_SAMPLE_32), V3_OK);
  h.host.Start();
  const struct {
    int paramIdx;
    double plain;
  } settings[] = {{kComp1Input, 10}, {kComp1Threshold, -20}, {kComp1Ratio, 10}, {kComp1Attack, 1},
                  {kComp2Input, 10}, {kComp2Threshold, -20}, {kComp2Ratio, 6}, {kComp2Attack, 1}};
  ParamChanges changes;
  for (const auto& s : settings)
    changes.Add(static_cast<v3_param_id>(s.paramIdx), {{0, h.plug->GetParam(s.paramIdx)->ToNormalized(s.plain)}});

  HotRun run;
  Buses<float> buses(2, 2, kBlock);
  const int blocks = static_cast<int>(2.0 * rate) / kBlock;
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < 2; ++c) {
      for (int s = 0; s < kBlock; ++s) {
        const double t = static_cast<double>(b * kBlock + s) / rate;
        buses.in[c][s] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * t));
      }
    }
    EXPECT_EQ(h.host.Process(buses, kBlock, b == 0 ? &changes : nullptr), V3_OK);
    for (const auto& channel : buses.out) {
      for (float y : channel) {
        run.nonFinite += !std::isfinite(y);
        ++run.samples;
        uint32_t bits;
        std::memcpy(&bits, &y, sizeof bits);
        for (int k = 0; k < 4; ++k) run.fingerprint = (run.fingerprint ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211u;
      }
    }
    h.plug->OnIdle();
  }
  return run;
}

TEST(Rates, HotInputStaysFiniteAtEveryRate) {
  for (double rate : {4000.0, 6000.0, 8000.0, 11025.0, 22050.0, 44100.0, 96000.0, 192000.0}) {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    const HotRun run = RunHot(rate);
    EXPECT_GT(run.samples, 0);
    EXPECT_EQ(run.nonFinite, 0) << "of " << run.samples;
    // Here no attack reaches a negative base, and the output keeps the bits
    // that the plain arithmetic has always given it.
    if (rate == 44100.0) {
      EXPECT_EQ(run.fingerprint, 0x56bd1f5ab94ff10bu) << std::hex << run.fingerprint;
    }
  }
}

}  // namespace
}  // namespace brivane_test
