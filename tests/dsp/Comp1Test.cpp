#include "Printed.h"
#include "Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// A first stage tuned as the chain tunes it at 44,100 Hz.
struct Stage1 : Comp1Processor {
  Stage1(float t, float r, float attack, float release) {
    holdSamples = 44100.0f / 441.0f;
    envelopeRelease = 44100.0f / 44.0f;
    threshold = t;
    ratio = r;
    attackSamples = attack;
    releaseSamples = release;
  }
};

TEST(Comp1Test, RateDerivedFieldsAt44100) {
  const Processor chain(44100.0f);
  EXPECT_EQ(chain.channels[0].comp1.holdSamples, 100.0f);
  EXPECT_EQ(chain.channels[0].comp1.envelopeRelease, 1002.272705078125f);
}

TEST(Comp1Test, SilenceFromConstructionClimbsTheStartUpRelease) {
  Stage1 stage(1.0f, 2.0f, 882.0f, 882.0f);
  for (int t = 1; t <= 900; ++t) {
    ASSERT_EQ(stage.tick(0.0f), 0.0f);
    ASSERT_EQ(stage.envelope, 0.0f);
    if (t <= 882) {
      ASSERT_EQ(stage.rampPosition, static_cast<float>(t) / 882.0f) << t;
    }
  }
  EXPECT_EQ(stage.rampPosition, 1.0f);
}

TEST(Comp1Test, ConstantInputAlternatesTheEnvelope) {
  Stage1 stage(1.0f, 2.0f, 882.0f, 882.0f);
  const float decayed = 0.8f * stage.envelopeRelease / (stage.envelopeRelease + 1.0f);
  EXPECT_EQ(Printed("%.7f", decayed), "0.7992026");
  for (int t = 0; t < 10; ++t) {
    stage.tick(0.8f);
    ASSERT_EQ(stage.envelope, t % 2 == 0 ? 0.8f : decayed) << t;
  }
}

// Compression after a silent start: the attack ramp reaches its end on the
// 882nd loud tick, and the gain then follows c^0.9 through the alternation.
TEST(Comp1Test, AttackRampAndSettledGain) {
  Stage1 stage(0.5f, 2.0f, 882.0f, 882.0f);
  for (int t = 0; t < 882; ++t) stage.tick(0.0f);
  for (int t = 1; t <= 881; ++t) {
    stage.tick(0.8f);
    ASSERT_LT(stage.rampPosition, 1.0f) << t;
  }
  // Loud ticks alternate: odd ones are new peaks at 0.8, even ones decay.
  const float between = stage.tick(0.8f);  // the 882nd loud tick
  EXPECT_EQ(stage.rampPosition, 1.0f);
  EXPECT_EQ(Printed("%.7f", between), Printed("%.7f", 0.8 * 0.8298336));
  const float peak = stage.tick(0.8f);
  EXPECT_EQ(Printed("%.7f", peak), "0.6636376");
  EXPECT_EQ(Printed("%.7f", peak / 0.8f), "0.8295470");
  EXPECT_EQ(stage.tick(0.8f), between);
  EXPECT_EQ(stage.tick(0.8f), peak);
}

TEST(Comp1Test, KneeTargets) {
  struct Row { float threshold, ratio, input, gain; const char* why; };
  const Row rows[] = {
      {1.0f, 2.0f, 1.0f, 0.99375f, "d = 0: halfway up the knee"},
      {0.1f, 2.0f, 0.05f, 1.0f, "d exactly -0.05: the knee's lower end"},
      {0.5f, 2.0f, 0.3f, 1.0f, "below the knee"},
  };
  for (const Row& r : rows) {
    // On the attack side with a zero attack length p is 0.96, so the first
    // tick's gain exposes the target: ((1 - 0.96) + 0.96 c)^0.9.
    Stage1 stage(r.threshold, r.ratio, 0.0f, 882.0f);
    stage.holdCounter = 5.0f;
    const float g = stage.tick(r.input) / r.input;
    EXPECT_EQ(g, powf((1.0f - 0.96f) + r.gain * 0.96f, 0.9f)) << r.why;
  }
}

TEST(Comp1Test, HoldCountsDownThenStartsTheRelease) {
  Stage1 stage(0.5f, 2.0f, 882.0f, 882.0f);
  for (int t = 0; t < 1000; ++t) stage.tick(0.8f);
  // Drop the input: the envelope falls below 0.5 only after a few hundred ticks.
  int ticks = 0;
  while (stage.envelope > 0.5f) {
    stage.tick(0.0f);
    ++ticks;
  }
  ASSERT_EQ(stage.holdCounter, 99.0f);
  const float releaseBefore = stage.releaseCounter;
  for (int left = 98; left >= 1; --left) {
    stage.tick(0.0f);
    ASSERT_EQ(stage.holdCounter, static_cast<float>(left));
    ASSERT_EQ(stage.releaseCounter, releaseBefore);
  }
  stage.tick(0.0f);
  EXPECT_EQ(stage.holdCounter, 0.0f);
  // Set from the complete attack (p = 1) and stepped once on the same tick.
  EXPECT_EQ(stage.releaseCounter, 1.0f);
  EXPECT_EQ(stage.rampPosition, 1.0f / 882.0f);
  EXPECT_GT(ticks, 0);
}

TEST(Comp1Test, ZeroLengthRamps) {
  Stage1 attack(0.5f, 2.0f, 0.0f, 882.0f);
  for (int t = 0; t < 50; ++t) {
    attack.tick(0.8f);
    ASSERT_EQ(attack.rampPosition, 0.96f);
  }
  // Zero release: p keeps the attack side's value, so after a complete attack
  // the gain returns to exactly 1 when the hold runs out.
  Stage1 release(0.5f, 2.0f, 10.0f, 0.0f);
  for (int t = 0; t < 100; ++t) release.tick(0.8f);
  ASSERT_EQ(release.rampPosition, 1.0f);
  while (release.holdCounter != 0.0f) release.tick(0.01f);
  EXPECT_EQ(release.tick(0.4f), 0.4f);
}

TEST(Comp1Test, FractionalAttackOvershootsByLessThanOneStep) {
  Stage1 stage(0.5f, 2.0f, 882.5f, 882.0f);
  for (int t = 0; t < 882; ++t) stage.tick(0.0f);
  int steps = 0;
  float last = 0.0f;
  for (int t = 0; t < 2000; ++t) {
    stage.tick(0.8f);
    if (stage.rampPosition != last) ++steps;
    last = stage.rampPosition;
  }
  EXPECT_EQ(steps, 883);
  EXPECT_EQ(Printed("%.6f", last), "1.000567");
}

// An attack begun during a release starts at a fractional counter, so its one
// step takes p past 1 (2.5 / 2 = 1.25). Where the base of the power stays
// positive the overshoot stands; where it would be negative the gain is what
// p = 1 gives, c^0.9, instead of NaN.
TEST(Comp1Test, OvershootingAttackNeverTakesThePowerOfANegativeBase) {
  struct Case {
    float input;
    bool negativeBase;
  };
  for (const Case& k : {Case{0.3f, false}, Case{3.0f, true}}) {
    Stage1 stage(0.1f, 10.0f, 2.0f, 882.0f);
    stage.rampPosition = 0.25f;
    const float out = stage.tick(k.input);
    ASSERT_EQ(stage.rampPosition, 1.25f);
    const float c = (0.1f + (k.input - 0.1f) / 10.0f) / k.input;
    const float base = (1.0f - 1.25f) + c * 1.25f;
    ASSERT_EQ(base < 0.0f, k.negativeBase) << k.input;
    EXPECT_EQ(out, k.input * powf(k.negativeBase ? c : base, 0.9f)) << k.input;
    EXPECT_TRUE(std::isfinite(out));
  }
}

// A stage whose very first samples lie above the threshold must compress.
TEST(Comp1Test, LoudFirstSampleAttacksFromUnity) {
  Stage1 stage(0.5f, 2.0f, 882.0f, 882.0f);
  const float first = stage.tick(0.8f);
  EXPECT_LT(first, 0.8f);
  EXPECT_GT(first, 0.799f);
  EXPECT_EQ(stage.attackCounter, 1.0f);
  float out = first;
  for (int t = 1; t < 882; ++t) {
    const float next = stage.tick(0.8f);
    if (t % 2 == 0) {  // falling on the peak ticks
      ASSERT_LT(next, out) << t;
      out = next;
    }
  }
  EXPECT_EQ(stage.rampPosition, 1.0f);
  EXPECT_EQ(Printed("%.7f", stage.tick(0.8f)), "0.6636376");
}

TEST(Comp1Test, NonFiniteInputs) {
  Stage1 nan(0.5f, 2.0f, 882.0f, 882.0f);
  Stage1 zero(0.5f, 2.0f, 882.0f, 882.0f);
  for (int t = 0; t < 300; ++t) {
    const float x = t < 200 ? 0.8f : 0.3f;
    ASSERT_EQ(nan.tick(x), zero.tick(x));
  }
  EXPECT_TRUE(std::isnan(nan.tick(std::numeric_limits<float>::quiet_NaN())));
  zero.tick(0.0f);
  for (int t = 0; t < 300; ++t) ASSERT_EQ(nan.tick(0.6f), zero.tick(0.6f)) << t;

  Stage1 inf(0.5f, 2.0f, 882.0f, 882.0f);
  inf.tick(std::numeric_limits<float>::infinity());
  for (int t = 0; t < 100; ++t) ASSERT_TRUE(std::isnan(inf.tick(0.1f)));
}

}  // namespace
