#pragma once

#include "MonoProcessor.h"

#include <cstdint>
#include <memory>

// The plug-in's processing chain: two independent channels, tuned once to the
// sample rate given at construction.
class Processor {
public:
  explicit Processor(float sampleRate);

  int32_t channelCount = 2;
  std::unique_ptr<MonoProcessor[]> channels;
};
