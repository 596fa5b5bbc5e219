#pragma once

#include "MonoProcessor.h"

#include <cstdint>
#include <memory>

// The plug-in's processing chain: two independent channels, tuned once to the
// sample rate given at construction.
class Processor {
public:
  explicit Processor(float sampleRate);

  // Runs n frames of every channel, in[c] into out[c] (which may be the same
  // buffer). The results are those of each channel's tick over its samples in
  // order, bit for bit: the two channels run side by side in the lanes of one
  // vector through the stages' own arithmetic, and what depends on a tick's
  // own values only (the powers, the saturation) runs as vector passes.
  void ProcessBlock(const float* const* in, float* const* out, int32_t n);

  int32_t channelCount = 2;
  std::unique_ptr<MonoProcessor[]> channels;
};
