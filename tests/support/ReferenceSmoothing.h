#pragma once

#include "FIRFilter.h"

#include <cstdint>
#include <vector>

// The smoothing pass written as the plain serial loop: a ring history, one
// filter step per entry, each output's products added one after the other.
// It is the oracle for the vectorised pass and the baseline of its benchmark.
struct ReferenceSmoothing {
  std::vector<float> filtered;  // filter output per entry, before the blend
  std::vector<float> weights;   // blend weight per entry
  std::vector<float> finished;  // the finished table
  float maxIn = 0.0f;
  float maxOut = 0.0f;
  float scale = 0.0f;

  ReferenceSmoothing(const float* unsmoothed, int32_t size) {
    FIRFilter filter;
    const int32_t taps = filter.tapCount;
    filtered.resize(size);
    for (int32_t n = 0; n < size; ++n) {
      const float v = unsmoothed[n];
      filter.history[filter.writeIndex] = v;
      filter.writeIndex = filter.writeIndex + 1 == taps ? 0 : filter.writeIndex + 1;
      float out = 0.0f;
      for (int32_t k = 0; k < taps; ++k) {
        const int32_t slot = ((filter.writeIndex - 1 - k) % taps + taps) % taps;
        out = out + filter.history[slot] * filter.coefficients[k];
      }
      if (v > maxIn) maxIn = v;
      filtered[n] = out;
      if (out > maxOut) maxOut = out;
    }
    scale = maxIn / maxOut;
    float w = 0.0f;
    for (int32_t n = 0; n < size; ++n) {
      weights.push_back(w);
      finished.push_back((1.0f - w) * unsmoothed[n] + (filtered[n] * scale) * w);
      if (w < 1.0f) w = static_cast<float>(static_cast<double>(w) + 0.001);
    }
  }
};
