#pragma once

#include "RampGain.h"

#include <atomic>

// First compressor stage: peak envelope, hold, quadratic soft knee, attack and
// release ramps. Runs on the audio thread only; never allocates or locks. The
// four parameter fields may be written from any thread (relaxed 32-bit stores).
class Comp1Processor {
public:
  float tick(float x) { return x * ApplyGain(Advance(x)); }
  // Every state update of one tick; the returned gain is what tick applies.
  PendingGain Advance(float x);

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
