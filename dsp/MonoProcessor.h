#pragma once

#include "Comp1Processor.h"
#include "Comp2Processor.h"

#include <atomic>
#include <cstdint>

// One channel: input gain, first stage, output and input gains, second stage,
// output gain, and the two meter envelopes of the selected view. tick runs on
// the audio thread only; gains and meterView may be written from any thread.
class MonoProcessor {
public:
  MonoProcessor();

  float tick(float x);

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

  // The meter envelopes' update for one tick with the chain's points.
  void FollowMeters(int32_t view, float x, float y1, float y2);
};
