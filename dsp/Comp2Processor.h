#pragma once

#include "FIRFilter.h"
#include "FastTanh.h"
#include "Lanes.h"
#include "RampGain.h"

#include <math.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The second stage's arithmetic, written once over the lane type, on the
// stage's fields held in lanes: a tick runs it on one stage's fields, a block
// on both channels' stages at once. The table rebuild is not part of it: it
// runs per stage, before the tick's arithmetic (StepRebuild).
template <typename F>
struct Comp2Lanes {
  // Fixed for a run of ticks; the tables' entries change only by a rebuild.
  F threshold, attackSamples, releaseSamples, envelopeRelease, holdSamples, smoothingCoefficient;
  IntOf<F> gainBufferSize;
  const float* gainBuffers[kLaneCount<F>];
  // Carried from tick to tick.
  F envelope, smoothedEnvelope1, smoothedEnvelope2;
  RampState<F> ramp;

  // Every state update of one tick but the rebuild, from the saturated input
  // s = Saturate(x); the returned gain is what tick applies to s.
  [[gnu::always_inline]] PendingGain<F> Advance(F s);
  // The table's output level at the level L, interpolated between entries.
  [[gnu::always_inline]] F LookUp(F L) const;
};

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
    StepRebuild();
    const float s = Saturate(x);
    Comp2Processor* const self[] = {this};
    Comp2Lanes<float> lanes = Load<float>(self);
    const PendingGain<float> g = lanes.Advance(s);
    Store(lanes, self);
    return s * ApplyGain(g);
  }
  static float Saturate(float x) { return FastTanh(x); }
  // A tick's first step: rebuilds the table if a raise is pending and no
  // countdown runs, and counts the countdown down.
  void StepRebuild() {
    if (rebuildCountdown == 0 && rebuildPending.load(std::memory_order_relaxed) &&
        rebuildPending.exchange(false, std::memory_order_acquire)) {
      rebuildCountdown = rebuildInterval;
      MakeGainBuffer();
    }
    if (rebuildCountdown > 0) --rebuildCountdown;
  }
  // How many of the next `ticks` ticks StepRebuild would pass without a
  // rebuild, as things stand (a raise that lands later waits for a later
  // look); SkipRebuildSteps then takes that many steps at once.
  int32_t TicksWithoutRebuild(int32_t ticks) const {
    if (rebuildCountdown == 0) return rebuildPending.load(std::memory_order_relaxed) ? 0 : ticks;
    return rebuildCountdown < ticks ? rebuildCountdown : ticks;
  }
  void SkipRebuildSteps(int32_t ticks) {
    rebuildCountdown -= rebuildCountdown < ticks ? rebuildCountdown : ticks;
  }

  // Lane k holds the fields of stages[k].
  template <typename F>
  static Comp2Lanes<F> Load(Comp2Processor* const* stages);
  template <typename F>
  static void Store(const Comp2Lanes<F>& lanes, Comp2Processor* const* stages);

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

template <typename F>
inline PendingGain<F> Comp2Lanes<F>::Advance(F s) {
  envelope = FollowPeak(envelope, envelopeRelease, s);
  const F a = smoothingCoefficient;
  smoothedEnvelope1 = smoothedEnvelope1 * (1.0f - a) + envelope * a;
  smoothedEnvelope2 = (1.0f - a) * smoothedEnvelope2 + smoothedEnvelope1 * a;
  const F L = smoothedEnvelope2;
  const F holdAfter = StepHold(ramp, L > threshold, holdSamples, attackSamples, releaseSamples);
  const F c = Select(L != 0.0f, LookUp(L) / L, Splat<F>(0.0f));
  return StepRamp(ramp, holdAfter, c, attackSamples, releaseSamples, 1.0f);
}

template <typename F>
inline F Comp2Lanes<F>::LookUp(F L) const {
  const F pos = ToFloat(gainBufferSize) * L;
  // L is never negative, so truncation is the floor.
  const IntOf<F> i = Truncate(pos);
  const F f = pos - ToFloat(i);
  const IntOf<F> last = gainBufferSize - 1;
  const MaskOf<F> inside = i < last;
  // A level at the table's end takes its last entry; any pair stands in for
  // the interpolation there, which is dropped.
  const Neighbours<F> g = ReadNeighbours(gainBuffers, Select(inside, i, IntOf<F>{}));
  const F end = PerLane<F>([&](int lane) { return gainBuffers[lane][Lane(last, lane)]; });
  return Select(inside, (1.0f - f) * g.at + g.next * f, end);
}

template <typename F>
Comp2Lanes<F> Comp2Processor::Load(Comp2Processor* const* stages) {
  using S = Comp2Processor;
  Comp2Lanes<F> lanes{Join<F>(stages, &S::threshold),
                      Join<F>(stages, &S::attackSamples),
                      Join<F>(stages, &S::releaseSamples),
                      Join<F>(stages, &S::envelopeRelease),
                      PerLane<F>([&](int k) { return static_cast<float>(stages[k]->holdSamples); }),
                      Join<F>(stages, &S::smoothingCoefficient),
                      PerLane<IntOf<F>>([&](int k) { return stages[k]->gainBufferSize; }),
                      {},
                      Join<F>(stages, &S::envelope),
                      Join<F>(stages, &S::smoothedEnvelope1),
                      Join<F>(stages, &S::smoothedEnvelope2),
                      {Join<F>(stages, &S::holdCounter), Join<F>(stages, &S::rampPosition),
                       Join<F>(stages, &S::attackCounter), Join<F>(stages, &S::releaseCounter)}};
  for (int k = 0; k < kLaneCount<F>; ++k) lanes.gainBuffers[k] = stages[k]->gainBuffer.get();
  return lanes;
}

template <typename F>
void Comp2Processor::Store(const Comp2Lanes<F>& lanes, Comp2Processor* const* stages) {
  using S = Comp2Processor;
  Split(lanes.envelope, stages, &S::envelope);
  Split(lanes.smoothedEnvelope1, stages, &S::smoothedEnvelope1);
  Split(lanes.smoothedEnvelope2, stages, &S::smoothedEnvelope2);
  Split(lanes.ramp.holdCounter, stages, &S::holdCounter);
  Split(lanes.ramp.rampPosition, stages, &S::rampPosition);
  Split(lanes.ramp.attackCounter, stages, &S::attackCounter);
  Split(lanes.ramp.releaseCounter, stages, &S::releaseCounter);
}
