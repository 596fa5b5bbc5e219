#pragma once

#include "Processor.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The chain benchmarks' setting and signal, shared so that every figure,
// the peers' included, comes from the same input.
namespace chain_signal {

constexpr double kRate = 44100.0;

inline void Compressing(Processor& chain) {
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    MonoProcessor& ch = chain.channels[c];
    ch.comp1.threshold = 0.1f;  // -20 dB
    ch.comp1.ratio = 4.0f;
    ch.comp1.attackSamples = 882.0f;
    ch.comp1.releaseSamples = 4410.0f;
    ch.comp2.threshold = 0.5011872f;  // -6 dB
    ch.comp2.ratio = 3.0f;
    ch.comp2.attackSamples = 441.0f;
    ch.comp2.releaseSamples = 88200.0f;
    ch.comp2.rebuildPending.store(true, std::memory_order_release);
  }
}

// Sines with bursts of noise: both stages spend most of the time attacking.
inline std::vector<float> Programme(int frames, float level) {
  std::vector<float> x(frames);
  uint32_t seed = 1;
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    const float burst = (i / 2205) % 4 == 0 ? 1.5f : 0.2f;
    x[i] = level * (0.7f * std::sin(0.0627f * i) + 0.25f * std::sin(0.0091f * i) + burst * noise);
  }
  return x;
}

}  // namespace chain_signal
