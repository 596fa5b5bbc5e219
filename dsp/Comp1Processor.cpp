/*
 * Turns one input sample into a pending gain: the peak envelope drives the hold, a soft-knee curve
 * gives the target gain, and the ramp moves toward it from the state that the hold step has
 * updated.
 */
#include "Comp1Processor.h"

PendingGain Comp1Processor::Advance(float x) {
  const float T = threshold.load(std::memory_order_relaxed);
  const float R = ratio.load(std::memory_order_relaxed);
  const float A = attackSamples.load(std::memory_order_relaxed);
  const float S = releaseSamples.load(std::memory_order_relaxed);
  RampState ramp{holdCounter, rampPosition, attackCounter, releaseCounter};

  envelope = FollowPeak(envelope, envelopeRelease, x);
  const float e = envelope;
  const float holdAfter = StepHold(ramp, e > T, holdSamples, A, S);

  float c = 0.0f;
  // Avoids 0 / 0: a zero envelope leaves the target at 0.
  if (e != 0.0f) {
    const float d = e - T;
    float y;
    if (d <= -0.05f) {
      y = e;
    } else if (d < 0.05f) {
      // The knee meets both neighbours: at d = -0.05 it adds nothing to e, and at d = 0.05 it
      // gives 0.01 / 0.2 * (1/R - 1) + e = T + 0.05 / R.
      const float dk = d + 0.05f;
      y = ((dk * dk) * ((1.0f / R) + -1.0f)) / 0.2f + e;
    } else {
      y = T + d / R;
    }
    c = y / e;
  }
  return StepRamp(ramp, holdAfter, c, A, S, 0.96f);
}
