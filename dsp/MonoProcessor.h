#pragma once

#include "Comp1Processor.h"
#include "Comp2Processor.h"
#include "Lanes.h"

#include <atomic>
#include <cstdint>

class MonoProcessor;

// The meter envelopes' update, written once over the lane type: the view
// picks the points of the chain they follow.
template <typename F>
struct MeterLanes {
  MaskOf<F> inFollowsY1, outFollowsY1;
  F inRelease, outRelease;
  F inEnvelope, outEnvelope;

  [[gnu::always_inline]] void Follow(F x, F y1, F y2) {
    inEnvelope = FollowPeak(inEnvelope, inRelease, Select(inFollowsY1, y1, x));
    outEnvelope = FollowPeak(outEnvelope, outRelease, Select(outFollowsY1, y1, y2));
  }
};

// One channel: input gain, first stage, output and input gains, second stage,
// output gain, and the two meter envelopes of the selected view. tick runs on
// the audio thread only; gains and meterView may be written from any thread.
class MonoProcessor {
public:
  MonoProcessor();

  float tick(float x);

  // Lane k holds the meter fields of channels[k], with the view as it is now.
  template <typename F>
  static MeterLanes<F> LoadMeters(MonoProcessor* const* channels);
  template <typename F>
  static void StoreMeters(const MeterLanes<F>& lanes, MonoProcessor* const* channels);

  Comp1Processor comp1;
  Comp2Processor comp2;
  float meterInEnvelope = 0.0f;
  float meterInRelease = 5000.0f;
  float meterOutEnvelope = 0.0f;
  float meterOutRelease = 5000.0f;
  std::atomic<float> comp1InputGain{1.0f};
  std::atomic<float> comp1OutputGain{1.0f};
  std::atomic<float> comp2InputGain{1.0f};
  std::atomic<float> comp2OutputGain{1.0f};
  std::atomic<int32_t> meterView{1};
};

template <typename F>
MeterLanes<F> MonoProcessor::LoadMeters(MonoProcessor* const* channels) {
  using M = MonoProcessor;
  const IntOf<F> view =
      PerLane<IntOf<F>>([&](int k) { return channels[k]->meterView.load(std::memory_order_relaxed); });
  return {view == 2, view == 0,
          Join<F>(channels, &M::meterInRelease), Join<F>(channels, &M::meterOutRelease),
          Join<F>(channels, &M::meterInEnvelope), Join<F>(channels, &M::meterOutEnvelope)};
}

template <typename F>
void MonoProcessor::StoreMeters(const MeterLanes<F>& lanes, MonoProcessor* const* channels) {
  Split(lanes.inEnvelope, channels, &MonoProcessor::meterInEnvelope);
  Split(lanes.outEnvelope, channels, &MonoProcessor::meterOutEnvelope);
}
