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
  // The same as tick for each of n samples in order, with the same results,
  // but with the stages' independent work batched so that it overlaps.
  // in and out may be the same buffer.
  void ProcessBlock(const float* in, float* out, int32_t n);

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

private:
  void FollowMeters(int32_t view, float x, float y1, float y2);
};
