#pragma once

#include <math.h>
#include <cmath>

// Hold, ramp starts and applied gain shared by both compressor stages. The
// stages differ only in the level compared with the threshold, the target gain
// and the ramp position forced by a zero attack length.
struct RampState {
  float& holdCounter;
  float& rampPosition;
  float& attackCounter;
  float& releaseCounter;
};

// Peak follower: takes every new peak at once, otherwise decays by r / (r + 1).
inline float FollowPeak(float envelope, float release, float v) {
  const float magnitude = std::fabs(v);
  if (magnitude > envelope) return magnitude;
  return (envelope * release) / (release + 1.0f);
}

// Advances the hold; returns the hold count after this tick.
inline float StepHold(RampState s, bool aboveThreshold, float holdSamples,
                      float attackSamples, float releaseSamples) {
  const float h = s.holdCounter;
  if (aboveThreshold) {
    s.holdCounter = holdSamples;
  } else if (h > 0.0f) {
    s.holdCounter = h - 1.0f;
  }
  const float h2 = s.holdCounter;
  const float p = s.rampPosition;
  if (h == 1.0f && h2 == 0.0f) s.releaseCounter = (1.0f - p) * releaseSamples;
  if (h == 0.0f && h2 != 0.0f) s.attackCounter = (1.0f - p) * attackSamples;
  return h2;
}

// The gain a tick applies, before the attack side's power: on the attack side
// `value` is the base of the power 0.9, otherwise the gain itself. Keeping the
// power apart lets a block run every stage update first and the independent
// powers afterwards, with the same results.
struct PendingGain {
  float value;
  bool attack;
};

inline float ApplyGain(PendingGain g) {
  return g.attack ? powf(g.value, 0.9f) : g.value;
}

// Moves along the current ramp; the pending gain for target c.
inline PendingGain StepRamp(RampState s, float holdAfter, float c, float attackSamples,
                      float releaseSamples, float zeroAttackPosition) {
  float p = s.rampPosition;
  if (holdAfter > 0.0f) {
    if (attackSamples == 0.0f) {
      p = zeroAttackPosition;
    } else if (attackSamples > s.attackCounter) {
      s.attackCounter = s.attackCounter + 1.0f;
      p = s.attackCounter / attackSamples;
    }
    s.rampPosition = p;
    // An attack begun during a release starts at a fractional counter, so its
    // last step can take p up to 1/A past 1; for a small target the base then
    // dips below 0, where the power has no value. The ramp has arrived there,
    // so it applies what p = 1 gives.
    const float base = (1.0f - p) + c * p;
    return {base < 0.0f ? c : base, true};
  }
  if (releaseSamples > s.releaseCounter) {
    s.releaseCounter = s.releaseCounter + 1.0f;
    p = s.releaseCounter / releaseSamples;
  }
  s.rampPosition = p;
  return {c * (1.0f - p) + p, false};
}
