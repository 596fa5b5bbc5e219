#include "Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

namespace {

// A deterministic programme: two sines with bursts of noise, loud enough to
// drive both stages into compression and out again.
std::vector<float> Programme(int frames) {
  std::vector<float> x(frames);
  uint32_t seed = 12345;
  for (int i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on each platform.
    seed = seed * 1664525u + 1013904223u;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the noise lies from -0.5 up to
    // but not including 0.5.
    const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    // Each stretch is 4410 frames, 100 ms at 44,100 Hz, and the first of three is loud. Noise
    // peaks near 0.6 in a burst and 0.05 outside it, so the stages also get time to release.
    const float burst = (i / 4410) % 3 == 0 ? 1.2f : 0.1f;
    x[i] = 0.6f * std::sin(0.031f * i) + 0.3f * std::sin(0.0071f * i) + burst * noise;
  }
  return x;
}

// Sets about +3 dB into the first stage and +6 dB into the second, whose threshold is about -6 dB.
// The flag comes last because the second stage reads threshold and ratio through its gain table,
// which is rebuilt on a later tick.
void Compressing(MonoProcessor& channel) {
  channel.comp1InputGain = 1.4125376f;
  channel.comp1.threshold = 0.1f;
  channel.comp1.ratio = 4.0f;
  channel.comp1.attackSamples = 441.0f;
  channel.comp1.releaseSamples = 2205.0f;
  channel.comp2InputGain = 1.9952623f;
  channel.comp2.threshold = 0.5011872f;
  channel.comp2.ratio = 3.0f;
  channel.comp2.rebuildPending.store(true, std::memory_order_release);
}

struct Probe {
  float x, y1, y2, out;
};

// Runs the stages on their own next to the chain, to know every point of it.
TEST(ChainTest, MeterViewsFollowTheirPoints) {
  struct Row { int32_t view; int in, out; const char* why; };
  enum { kX, kY1, kY2 };
  // Each row names the points that feed the input and output envelopes: x is the raw sample before
  // any gain, y1 and y2 are the stage outputs before their output gains.
  const Row rows[] = {{0, kX, kY1, "Comp 1"}, {1, kX, kY2, "Both"}, {2, kY1, kY2, "Comp 2"},
                      {3, kX, kY2, "unknown views meter as Both"}, {-1, kX, kY2, "negative too"}};
  const std::vector<float> x = Programme(3000);
  for (const Row& r : rows) {
    Processor chain(44100.0f);
    Processor stages(44100.0f);
    MonoProcessor& channel = chain.channels[0];
    MonoProcessor& solo = stages.channels[0];
    Compressing(channel);
    Compressing(solo);
    channel.meterView = r.view;
    channel.comp1OutputGain = 2.0f;
    // 2.0 and 0.5 are powers of two, so their product cancels without rounding and the exact
    // comparisons below can hold.
    channel.comp2InputGain = 0.5f;  // together: the second stage sees y1 itself
    channel.comp2OutputGain = 0.25f;
    float envIn = 0.0f, envOut = 0.0f;
    for (float v : x) {
      const float y1 = solo.comp1.tick(v * channel.comp1InputGain);
      const float y2 = solo.comp2.tick(y1);
      const float points[] = {v, y1, y2};
      // A peak follower: it jumps to a larger magnitude at once and otherwise shrinks by 5000/5001
      // per sample, so 1.0 falls to about 0.37 after 5000 silent samples. Multiplying before
      // dividing matters, since another order could round differently.
      auto follow = [](float e, float p) {
        return std::fabs(p) > e ? std::fabs(p) : (e * 5000.0f) / 5001.0f;
      };
      envIn = follow(envIn, points[r.in]);
      envOut = follow(envOut, points[r.out]);
      ASSERT_EQ(channel.tick(v), y2 * 0.25f) << r.why;
      ASSERT_EQ(channel.meterInEnvelope, envIn) << r.why;
      ASSERT_EQ(channel.meterOutEnvelope, envOut) << r.why;
    }
  }
}

TEST(ChainTest, ZerosKeepTheEnvelopesAtZero) {
  Processor chain(44100.0f);
  // With both envelopes at exactly 0, Brivane::MeterValue finds no finite drop and leaves the
  // channel out.
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(chain.channels[1].tick(0.0f), 0.0f);
  EXPECT_EQ(chain.channels[1].meterInEnvelope, 0.0f);
  EXPECT_EQ(chain.channels[1].meterOutEnvelope, 0.0f);
}

TEST(ChainTest, ChannelsAreIndependent) {
  Processor both(44100.0f);
  Processor alone(44100.0f);
  Compressing(both.channels[0]);
  Compressing(alone.channels[0]);
  both.channels[1].comp2.threshold = 0.2f;
  both.channels[1].comp2.rebuildPending = true;
  for (float v : Programme(20000)) {
    // Channel 1 runs first, with other settings and an inverted signal, so any state shared
    // between channels would disturb channel 0 in the comparison that follows.
    both.channels[1].tick(-v);
    ASSERT_EQ(both.channels[0].tick(v), alone.channels[0].tick(v));
  }
}

// The batched block path gives tick's results bit for bit, in every view,
// across rebuilds, for any block length, in place or not, with the two
// channels set differently.
TEST(ChainTest, BlockProcessingEqualsTicks) {
  const std::vector<float> x = Programme(30000);
  std::vector<float> x2(x.rbegin(), x.rend());
  for (int32_t view : {0, 1, 2, 5}) {
    for (int block : {1, 63, 64, 65, 1000}) {
      Processor ticked(44100.0f);
      Processor blocked(44100.0f);
      for (Processor* p : {&ticked, &blocked}) {
        Compressing(p->channels[0]);
        p->channels[0].meterView = view;
        p->channels[0].comp2OutputGain = 0.7f;
        // Gives channel 1 view 2, 1, 0 and 0 for the views 0, 1, 2 and 5, so the channels mostly
        // meter different points.
        p->channels[1].meterView = 2 - view % 3;
        p->channels[1].comp1.threshold = 0.3f;
      }
      std::vector<float> expected0(x.size()), expected1(x.size());
      // Ticking one channel to the end before the other is valid only because the channels share
      // no state.
      for (size_t i = 0; i < x.size(); ++i) {
        if (i == 15000) ticked.channels[0].comp2.rebuildPending = true;
        expected0[i] = ticked.channels[0].tick(x[i]);
      }
      for (size_t i = 0; i < x.size(); ++i) expected1[i] = ticked.channels[1].tick(x2[i]);
      // Channel 0 is processed in place on a copy of x, while channel 1 reads x2 and writes to a
      // separate buffer.
      std::vector<float> actual0(x), actual1(x.size());
      for (size_t i = 0; i < x.size(); i += block) {
        if (i == 15000) blocked.channels[0].comp2.rebuildPending = true;
        // The last block can be short: 30,000 frames in blocks of 64 end with one of 48.
        const int n = static_cast<int>(std::min<size_t>(block, x.size() - i));
        const float* in[2] = {actual0.data() + i, x2.data() + i};
        float* out[2] = {actual0.data() + i, actual1.data() + i};
        blocked.ProcessBlock(in, out, n);
      }
      ASSERT_EQ(actual0, expected0) << "view " << view << " block " << block;
      ASSERT_EQ(actual1, expected1) << "view " << view << " block " << block;
      for (int c = 0; c < 2; ++c) {
        // Equal envelopes show that the block path also leaves the same state behind, not just the
        // same samples.
        EXPECT_EQ(blocked.channels[c].meterInEnvelope, ticked.channels[c].meterInEnvelope);
        EXPECT_EQ(blocked.channels[c].meterOutEnvelope, ticked.channels[c].meterOutEnvelope);
      }
    }
  }
}

// Raises that wait for a countdown are built on the tick on which it runs out,
// which a block reaches in the middle of a chunk, and at low rates a chunk
// holds several rebuild intervals. Each raise comes with a new threshold and
// ratio, so that a rebuild on the wrong tick changes the output.
TEST(ChainTest, RebuildsWithinABlockLandOnTicksTick) {
  struct Row { float rate; int block; const char* why; };
  const Row rows[] = {{44100.0f, 100, "raises during the countdown, built mid-chunk"},
                      {44100.0f, 512, "the plug-in's block, its chunks of 64"},
                      {1200.0f, 64, "an interval of 60 ticks, shorter than a chunk"}};
  const std::vector<float> x = Programme(12000);
  for (const Row& r : rows) {
    Processor ticked(r.rate);
    Processor blocked(r.rate);
    for (Processor* p : {&ticked, &blocked}) {
      Compressing(p->channels[0]);
      Compressing(p->channels[1]);
    }
    auto raise = [&](Processor& p, int block) {
      for (int c = 0; c < 2; ++c) {
        if ((block + c) % 3 == 0) continue;
        Comp2Processor& stage = p.channels[c].comp2;
        stage.threshold = 0.2f + 0.05f * static_cast<float>((block + c) % 7);
        stage.ratio = 1.3f + 0.5f * static_cast<float>(block % 5);
        stage.rebuildPending.store(true, std::memory_order_release);
      }
    };
    std::vector<float> expected0(x.size()), expected1(x.size());
    std::vector<float> actual0(x.size()), actual1(x.size());
    for (size_t i = 0; i < x.size(); i += r.block) {
      const int block = static_cast<int>(i) / r.block;
      const int n = static_cast<int>(std::min<size_t>(r.block, x.size() - i));
      raise(ticked, block);
      for (int k = 0; k < n; ++k) {
        expected0[i + k] = ticked.channels[0].tick(x[i + k]);
        expected1[i + k] = ticked.channels[1].tick(-x[i + k]);
      }
      raise(blocked, block);
      std::vector<float> negated(n);
      for (int k = 0; k < n; ++k) negated[k] = -x[i + k];
      const float* in[2] = {x.data() + i, negated.data()};
      float* out[2] = {actual0.data() + i, actual1.data() + i};
      blocked.ProcessBlock(in, out, n);
    }
    ASSERT_EQ(actual0, expected0) << r.why;
    ASSERT_EQ(actual1, expected1) << r.why;
  }
}

// Mixes in one whole 32-bit sample per step, by xor and then a multiplication that wraps at 64
// bits, so the order of samples counts. Hashing the bits tells -0.0 from 0.0, which a float
// comparison would not.
uint64_t Fingerprint(const std::vector<float>& samples) {
  uint64_t hash = 1469598103934665603ull;
  for (float s : samples) {
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  return hash;
}

// The same input and parameters give the same bits in every build type; the
// fingerprint was taken from a release build.
TEST(ChainTest, OutputIsBitIdenticalAcrossBuilds) {
  Processor chain(44100.0f);
  Compressing(chain.channels[0]);
  std::vector<float> out;
  // Two seconds at 44,100 Hz. Programme calls std::sin, so a math library that rounds differently
  // changes the hash as well.
  for (float v : Programme(88200)) out.push_back(chain.channels[0].tick(v));
  EXPECT_EQ(Fingerprint(out), 11032537370922142624ull);
}

}  // namespace
