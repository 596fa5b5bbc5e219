#pragma once

#include "FIRFilter.h"
#include "FastTanh.h"
#include "RampGain.h"

#include <math.h>

#include <atomic>
#include <cstdint>
#include <memory>

// Second compressor stage: tanh saturation, smoothed peak level, gain read from
// a table built from threshold and ratio. Runs on the audio thread only. The
// table is rebuilt inside tick, at most once per rebuildInterval ticks, when a
// writer has raised rebuildPending (release) after storing threshold or ratio.
// Every buffer a rebuild needs is reserved at construction, so tick never
// allocates.
class Comp2Processor {
public:
  Comp2Processor();

  float tick(float x) {
    const float s = Saturate(x);
    return s * ApplyGain(Advance(s));
  }
  static float Saturate(float x) { return FastTanh(x); }
  // Every state update of one tick, from the saturated input s = Saturate(x);
  // the returned gain is what tick applies to s.
  PendingGain Advance(float s);

  void MakeGainBuffer();
  void SmoothGainBuffer();

  // The table as the last build left it before smoothing.
  const float* UnsmoothedGainBuffer() const {
    return scratch.get() + (smoothingFilter.tapCount - 1);
  }

  float holdCounter = 0.0f;
  std::atomic<float> threshold{1.0f};
  std::atomic<float> ratio{1.3f};
  std::atomic<float> attackSamples{882.0f};
  std::atomic<float> releaseSamples{4410.0f};
  std::unique_ptr<float[]> gainBuffer;
  int32_t gainBufferSize = 2000;
  int32_t holdSamples = 0;
  // A stage that has not run yet stands at rest (unity gain, as after a
  // completed release), so an attack that starts on the very first tick ramps
  // from unity toward the target instead of sticking at its end.
  float rampPosition = 1.0f;
  std::atomic<bool> rebuildPending{false};
  int32_t rebuildCountdown = 0;
  int32_t rebuildInterval = 0;
  float attackCounter = 0.0f;
  float releaseCounter = 0.0f;
  FIRFilter smoothingFilter;
  float envelope = 0.0f;
  float envelopeRelease = 0.0f;
  float smoothedEnvelope1 = 0.0f;
  float smoothedEnvelope2 = 0.0f;
  float smoothingCoefficient = 0.1f;

private:
  // Scratch for the smoothing pass: the unsmoothed table, preceded by
  // tapCount - 1 zeros that stand for the cleared filter history.
  std::unique_ptr<float[]> scratch;
};
