/*
 * Tests the second compressor stage by itself, tick by tick. Stage2 gives it the rate-derived
 * fields the chain would set and raises the rebuild flag, so its first tick builds the gain table
 * for the chosen threshold and ratio. The tests then read the stage's counters, envelopes and ramp
 * directly, and compare its table with one that TableFor builds without ticking.
 */
#include "Printed.h"
#include "Processor.h"

#include <gtest/gtest.h>

#include <math.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// A second stage tuned and built as the chain does it at 44,100 Hz.
struct Stage2 : Comp2Processor {
  // MakeGainBuffer runs before threshold and ratio are set, so this first table does not reflect
  // them; the flag raised at the end has the first tick build it again.
  Stage2(float t, float r, float attack, float release) {
    envelopeRelease = 44100.0f / 44.0f;
    holdSamples = static_cast<int32_t>(44100.0f / 30.0f);
    MakeGainBuffer();
    rebuildInterval = static_cast<int32_t>(44100.0f / 20.0f);
    threshold = t;
    ratio = r;
    attackSamples = attack;
    releaseSamples = release;
    rebuildPending = true;
  }
  // Returns a copy made from the pointer range, so a saved table stays as it was when the stage
  // rebuilds its own.
  std::vector<float> Table() const { return {gainBuffer.get(), gainBuffer.get() + gainBufferSize}; }
};

std::vector<float> TableFor(float threshold, float ratio) {
  Stage2 stage(threshold, ratio, 882.0f, 4410.0f);
  // Builds again because the constructor's table predates the two arguments.
  stage.MakeGainBuffer();
  return stage.Table();
}

TEST(Comp2Test, RateDerivedFieldsAt44100) {
  const Processor chain(44100.0f);
  const Comp2Processor& stage = chain.channels[1].comp2;
  EXPECT_EQ(stage.holdSamples, 1470);
  EXPECT_EQ(stage.rebuildInterval, 2205);
  EXPECT_EQ(stage.envelopeRelease, 1002.272705078125f);
  // No rebuild is waiting and the countdown is 0, so the first raised flag can be served on the
  // next tick.
  EXPECT_FALSE(stage.rebuildPending.load());
  EXPECT_EQ(stage.rebuildCountdown, 0);
  EXPECT_EQ(stage.smoothingCoefficient, 0.100000001f);
}

TEST(Comp2Test, SilenceFromConstructionClimbsTheStartUpRelease) {
  Stage2 stage(1.0f, 1.3f, 882.0f, 4410.0f);
  for (int t = 1; t <= 4410; ++t) {
    ASSERT_EQ(stage.tick(0.0f), 0.0f);
    ASSERT_EQ(stage.smoothedEnvelope2, 0.0f);
    // Exact equality holds because the ramp is a count divided by the length; adding 1/4410 on
    // each tick would gather rounding errors.
    ASSERT_EQ(stage.rampPosition, static_cast<float>(t) / 4410.0f) << t;
  }
}

TEST(Comp2Test, DefaultThresholdNeverAttacks) {
  Stage2 stage(1.0f, 1.3f, 882.0f, 4410.0f);
  // Lets the start-up release finish. The envelope is capped at 1.0 and so cannot exceed this
  // threshold, which leaves a gain of 1 and only the tanh on the output.
  for (int t = 0; t < 4410; ++t) stage.tick(3.0f);
  for (int t = 0; t < 3000; ++t) {
    const float out = stage.tick(3.0f);
    ASSERT_EQ(out, tanhf(3.0f));
    ASSERT_EQ(stage.holdCounter, 0.0f);
  }
  EXPECT_EQ(Printed("%.7f", tanhf(3.0f)), "0.9950548");
}

// Builds at tick 1 and, however often raised meanwhile, next at tick 2206.
TEST(Comp2Test, RebuildsAreRateLimited) {
  Stage2 stage(1.0f, 1.3f, 882.0f, 4410.0f);
  stage.threshold = 0.25f;
  stage.tick(0.1f);
  EXPECT_EQ(stage.Table(), TableFor(0.25f, 1.3f));
  // The build loads 2205 and the same tick already counts one down, so the countdown after tick t
  // is 2205 - t and reaches 0 at tick 2205.
  EXPECT_EQ(stage.rebuildCountdown, 2204);
  const std::vector<float> first = stage.Table();
  for (int t = 2; t <= 2205; ++t) {
    // Two raises during the wait merge into one rebuild, which picks up the newest values of both
    // fields: threshold 0.5 and ratio 3.
    if (t == 101) {
      stage.threshold = 0.5f;
      stage.rebuildPending.store(true, std::memory_order_release);
    }
    if (t == 1001) {
      stage.ratio = 3.0f;
      stage.rebuildPending.store(true, std::memory_order_release);
    }
    stage.tick(0.1f);
    ASSERT_EQ(stage.rebuildCountdown, 2205 - t);
  }
  EXPECT_EQ(stage.Table(), first);
  EXPECT_TRUE(stage.rebuildPending.load());
  stage.tick(0.1f);  // tick 2206
  EXPECT_EQ(stage.Table(), TableFor(0.5f, 3.0f));
  EXPECT_FALSE(stage.rebuildPending.load());
  EXPECT_EQ(stage.rebuildCountdown, 2204);

  // A raise after the countdown has run out is served on the very next tick.
  for (int t = 0; t < 3000; ++t) stage.tick(0.1f);
  stage.threshold = 0.1f;
  stage.rebuildPending.store(true, std::memory_order_release);
  stage.tick(0.1f);
  EXPECT_EQ(stage.Table(), TableFor(0.1f, 3.0f));
}

TEST(Comp2Test, FullScaleInputReadsTheLastEntry) {
  Stage2 stage(0.5f, 3.0f, 882.0f, 4410.0f);
  // A constant loud input alternates the envelope between 1.0 and this value, because a sample
  // equal to the envelope is no new peak and lets it decay.
  const float decayed = 1.0f * stage.envelopeRelease / (stage.envelopeRelease + 1.0f);
  EXPECT_EQ(Printed("%.7f", decayed), "0.9990033");
  for (int t = 0; t < 20000; ++t) stage.tick(20.0f);
  bool saw1998 = false, saw1999 = false;
  for (int t = 0; t < 10; ++t) {
    stage.tick(20.0f);
    ASSERT_TRUE(stage.envelope == 1.0f || stage.envelope == decayed);
    // The smoothed envelope settles around the mean, (1 + 0.9990033) / 2 = 0.9995017. Times 2000
    // that is about 1999.003, so its small ripple truncates to both 1998 and 1999.
    const int index = static_cast<int>(2000.0f * stage.smoothedEnvelope2);
    saw1998 |= index == 1998;
    saw1999 |= index == 1999;
  }
  EXPECT_TRUE(saw1998);
  EXPECT_TRUE(saw1999);
  EXPECT_EQ(Printed("%.4f", stage.smoothedEnvelope2), "0.9995");
}

TEST(Comp2Test, ZeroAttackJumpsToTheTarget) {
  Stage2 stage(0.3f, 3.0f, 0.0f, 4410.0f);
  int attackTicks = 0;
  for (int t = 0; t < 2000; ++t) {
    stage.tick(0.8f);
    if (stage.holdCounter > 0.0f) {
      // A zero attack length puts the ramp at 1 at once, unlike the first stage, which stays at
      // 0.96.
      ASSERT_EQ(stage.rampPosition, 1.0f);
      ++attackTicks;
    }
  }
  // Makes sure the check inside the loop really ran, as it is skipped while the hold counter is 0.
  EXPECT_GT(attackTicks, 1000);
}

TEST(Comp2Test, ReleaseStartsAfterTheHold) {
  Stage2 stage(0.3f, 3.0f, 882.0f, 4410.0f);
  // Completes the start-up release first, so that the loud part begins from a settled stage; its
  // 3000 ticks then outlast the 882-sample attack.
  for (int t = 0; t < 4410; ++t) stage.tick(0.0f);
  for (int t = 0; t < 3000; ++t) stage.tick(0.8f);
  ASSERT_EQ(stage.rampPosition, 1.0f);
  int sinceAbove = 0;
  while (true) {
    stage.tick(0.0f);
    if (stage.smoothedEnvelope2 > 0.3f) {
      // Counts from the last tick above the threshold, because the smoothed envelope takes a while
      // to fall after the input stops.
      sinceAbove = 0;
      continue;
    }
    ++sinceAbove;
    if (stage.holdCounter == 0.0f) break;
  }
  EXPECT_EQ(sinceAbove, 1470);
  // The tick that ends the hold also takes the first release step, so the counter is already 1 and
  // the ramp 1/4410.
  EXPECT_EQ(stage.releaseCounter, 1.0f);
  EXPECT_EQ(stage.rampPosition, 1.0f / 4410.0f);
}

TEST(Comp2Test, NonFiniteInputs) {
  Stage2 nan(0.3f, 3.0f, 882.0f, 4410.0f);
  Stage2 zero(0.3f, 3.0f, 882.0f, 4410.0f);
  for (int t = 0; t < 2000; ++t) ASSERT_EQ(nan.tick(0.7f), zero.tick(0.7f));
  EXPECT_TRUE(std::isnan(nan.tick(std::numeric_limits<float>::quiet_NaN())));
  // NaN reaches the output but not the state: the stage goes on exactly like its twin that was fed
  // 0 on that tick.
  zero.tick(0.0f);
  for (int t = 0; t < 3000; ++t) ASSERT_EQ(nan.tick(0.2f), zero.tick(0.2f)) << t;

  for (float sign : {1.0f, -1.0f}) {
    Stage2 inf(0.3f, 3.0f, 882.0f, 4410.0f);
    Stage2 big(0.3f, 3.0f, 882.0f, 4410.0f);
    for (int t = 0; t < 100; ++t) {
      // Infinity of either sign must act like a merely huge sample, in the output and in the state
      // it leaves, so that the ordinary samples in between match too.
      ASSERT_EQ(inf.tick(sign * std::numeric_limits<float>::infinity()), big.tick(sign * 1.0e6f));
      ASSERT_EQ(inf.tick(0.5f), big.tick(0.5f));
    }
    EXPECT_EQ(inf.smoothedEnvelope2, big.smoothedEnvelope2);
    EXPECT_EQ(inf.rampPosition, big.rampPosition);
  }
}

}  // namespace
