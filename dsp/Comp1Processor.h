#pragma once

#include "Lanes.h"
#include "RampGain.h"

#include <atomic>

// The first stage's arithmetic, written once over the lane type, on the
// stage's fields held in lanes: a tick runs it on one stage's fields, a block
// on both channels' stages at once.
template <typename F>
struct Comp1Lanes {
  // Fixed for a run of ticks.
  F threshold, ratio, attackSamples, releaseSamples, envelopeRelease, holdSamples;
  // Carried from tick to tick.
  F envelope;
  RampState<F> ramp;

  // Every state update of one tick; the returned gain is what tick applies.
  [[gnu::always_inline]] PendingGain<F> Advance(F x);
};

// First compressor stage: peak envelope, hold, quadratic soft knee, attack and
// release ramps. Runs on the audio thread only; never allocates or locks. The
// four parameter fields may be written from any thread (relaxed 32-bit stores).
class Comp1Processor {
public:
  float tick(float x) {
    Comp1Processor* const self[] = {this};
    Comp1Lanes<float> lanes = Load<float>(self);
    const PendingGain<float> g = lanes.Advance(x);
    Store(lanes, self);
    return x * ApplyGain(g);
  }

  // Lane k holds the fields of stages[k].
  template <typename F>
  static Comp1Lanes<F> Load(Comp1Processor* const* stages);
  template <typename F>
  static void Store(const Comp1Lanes<F>& lanes, Comp1Processor* const* stages);

  // Hold the parameters' defaults until the owner writes its own values.
  std::atomic<float> threshold{1.0f};
  std::atomic<float> ratio{2.0f};
  std::atomic<float> attackSamples{882.0f};
  std::atomic<float> releaseSamples{882.0f};

  float envelope = 0.0f;
  float envelopeRelease = 0.0f;
  float holdCounter = 0.0f;
  // A stage that has not run yet stands at rest (unity gain, as after a
  // completed release), so an attack that starts on the very first tick ramps
  // from unity toward the target instead of sticking at its end.
  float rampPosition = 1.0f;
  float holdSamples = 0.0f;
  float attackCounter = 0.0f;
  float releaseCounter = 0.0f;
};

template <typename F>
inline PendingGain<F> Comp1Lanes<F>::Advance(F x) {
  const F T = threshold;
  envelope = FollowPeak(envelope, envelopeRelease, x);
  const F e = envelope;
  const F holdAfter = StepHold(ramp, e > T, holdSamples, attackSamples, releaseSamples);

  // Output level y: e below the knee, the quadratic knee within 0.05 of T,
  // T + d / R above it; the knee's and the slope's quotients share one
  // division.
  const F d = e - T;
  const MaskOf<F> inKnee = d < 0.05f;
  const F dk = d + 0.05f;
  const F q = Select(inKnee, (dk * dk) * ((1.0f / ratio) + -1.0f), d) /
              Select(inKnee, Splat<F>(0.2f), ratio);
  const F y = Select(d <= -0.05f, e, Select(inKnee, q + e, T + q));
  const F c = Select(e != 0.0f, y / e, Splat<F>(0.0f));
  return StepRamp(ramp, holdAfter, c, attackSamples, releaseSamples, 0.96f);
}

template <typename F>
Comp1Lanes<F> Comp1Processor::Load(Comp1Processor* const* stages) {
  using S = Comp1Processor;
  return {Join<F>(stages, &S::threshold),
          Join<F>(stages, &S::ratio),
          Join<F>(stages, &S::attackSamples),
          Join<F>(stages, &S::releaseSamples),
          Join<F>(stages, &S::envelopeRelease),
          Join<F>(stages, &S::holdSamples),
          Join<F>(stages, &S::envelope),
          {Join<F>(stages, &S::holdCounter), Join<F>(stages, &S::rampPosition),
           Join<F>(stages, &S::attackCounter), Join<F>(stages, &S::releaseCounter)}};
}

template <typename F>
void Comp1Processor::Store(const Comp1Lanes<F>& lanes, Comp1Processor* const* stages) {
  using S = Comp1Processor;
  Split(lanes.envelope, stages, &S::envelope);
  Split(lanes.ramp.holdCounter, stages, &S::holdCounter);
  Split(lanes.ramp.rampPosition, stages, &S::rampPosition);
  Split(lanes.ramp.attackCounter, stages, &S::attackCounter);
  Split(lanes.ramp.releaseCounter, stages, &S::releaseCounter);
}
