#pragma once

#include "Lanes.h"

#include <math.h>

// Hold, ramp starts and applied gain shared by both compressor stages, written
// once over the lane type (a float for one channel's tick, a Float2 for both
// channels of a block). The stages differ only in the level compared with the
// threshold, the target gain and the ramp position forced by a zero attack
// length.
template <typename F>
struct RampState {
  F holdCounter;
  F rampPosition;
  F attackCounter;
  F releaseCounter;
};

// Peak follower: takes every new peak at once, otherwise decays by r / (r + 1).
template <typename F>
[[gnu::always_inline]] inline F FollowPeak(F envelope, F release, F v) {
  const F magnitude = Abs(v);
  return Select(magnitude > envelope, magnitude, (envelope * release) / (release + 1.0f));
}

// Advances the hold; returns the hold count after this tick.
template <typename F>
[[gnu::always_inline]] inline F StepHold(RampState<F>& s, MaskOf<F> aboveThreshold, F holdSamples, F attackSamples,
           F releaseSamples) {
  const F h = s.holdCounter;
  const F h2 = Select(aboveThreshold, holdSamples, Select(h > 0.0f, h - 1.0f, h));
  s.holdCounter = h2;
  const F p = s.rampPosition;
  const MaskOf<F> releaseStarts = And(h == 1.0f, h2 == 0.0f);
  if (Any(releaseStarts))
    s.releaseCounter = Select(releaseStarts, (1.0f - p) * releaseSamples, s.releaseCounter);
  const MaskOf<F> attackStarts = And(h == 0.0f, h2 != 0.0f);
  if (Any(attackStarts))
    s.attackCounter = Select(attackStarts, (1.0f - p) * attackSamples, s.attackCounter);
  return h2;
}

// The gain a tick applies, before the attack side's power: on the attack side
// `value` is the base of the power 0.9, otherwise the gain itself. Keeping the
// power apart lets a block run every stage update first and the independent
// powers afterwards, with the same results.
template <typename F>
struct PendingGain {
  F value;
  MaskOf<F> attack;
};

inline float ApplyGain(PendingGain<float> g) {
  return g.attack ? powf(g.value, 0.9f) : g.value;
}

// Moves along the current ramp; the pending gain for target c. Both sides'
// steps are one division of the side's counter by its length.
template <typename F>
[[gnu::always_inline]] inline PendingGain<F> StepRamp(RampState<F>& s, F holdAfter, F c, F attackSamples, F releaseSamples,
                        float zeroAttackPosition) {
  const MaskOf<F> attack = holdAfter > 0.0f;
  const MaskOf<F> zeroAttack = And(attack, attackSamples == 0.0f);
  const MaskOf<F> attackSteps =
      And(attack, And(attackSamples != 0.0f, attackSamples > s.attackCounter));
  const MaskOf<F> releaseSteps = AndNot(attack, releaseSamples > s.releaseCounter);
  s.attackCounter = Select(attackSteps, s.attackCounter + 1.0f, s.attackCounter);
  s.releaseCounter = Select(releaseSteps, s.releaseCounter + 1.0f, s.releaseCounter);
  const F counter = Select(attack, s.attackCounter, s.releaseCounter);
  const F length = Select(attack, attackSamples, releaseSamples);
  F p = Select(Or(attackSteps, releaseSteps), counter / length, s.rampPosition);
  p = Select(zeroAttack, Splat<F>(zeroAttackPosition), p);
  s.rampPosition = p;
  // An attack begun during a release starts at a fractional counter, so its
  // last step can take p up to 1/A past 1; for a small target the base then
  // dips below 0, where the power has no value. The ramp has arrived there,
  // so it applies what p = 1 gives.
  const F base = (1.0f - p) + c * p;
  const F attackValue = Select(base < 0.0f, c, base);
  const F releaseValue = c * (1.0f - p) + p;
  return {Select(attack, attackValue, releaseValue), attack};
}
