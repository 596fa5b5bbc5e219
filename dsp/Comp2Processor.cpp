/*
 * Builds the second stage's table of output level against input level, entry i standing for level
 * i / gainBufferSize. A rebuild draws up to three straight segments from threshold and ratio, then
 * blends in a copy smoothed by the filter's window. It works wholly in buffers reserved by the
 * constructor, since it runs inside a tick.
 */
#include "Comp2Processor.h"

#include "WindowedSum.h"

#include <math.h>

#include <algorithm>

namespace {

// Linear ramp over entries [s, t) from u toward v; entry t belongs to the next
// segment, which starts at v.
void FillSegment(float* table, int32_t s, int32_t t, float u, float v) {
  const int32_t n = t - s;
  if (n <= 0) return;
  for (int32_t j = 0; j < n; ++j) {
    const float x = static_cast<float>(j) / static_cast<float>(n);
    table[s + j] = (1.0f - x) * u + x * v;
  }
}

}  // namespace

Comp2Processor::Comp2Processor()
    : gainBuffer(new float[2000]()),
      scratch(new float[2000 + 350 - 1]()) {}

void Comp2Processor::MakeGainBuffer() {
  const float N = static_cast<float>(gainBufferSize);
  // Relaxed loads are enough here: StepRebuild's acquiring exchange has already ordered them after
  // the writer's stores.
  const float T = threshold.load(std::memory_order_relaxed);
  const float R = ratio.load(std::memory_order_relaxed);
  float* table = gainBuffer.get();
  const int32_t end = static_cast<int32_t>(N);

  std::fill(table, table + gainBufferSize, 0.0f);
  const int32_t e1 = static_cast<int32_t>(T * N);
  FillSegment(table, 0, e1, 0.0f, T);

  // With T = 0.5 and R = 4, K is 2 * 0.08 + 0.68 = 0.84 and Y2 is 0.34 / 4 + 0.5 = 0.585.
  const float K = (R / sqrtf(R)) * 0.08f + (0.18f + T);
  const float K1 = 0.0f > K ? 0.0f : K;
  const float K2 = 1.0f < K1 ? 1.0f : K1;
  const float Y2 = (K2 - T) * (1.0f / R) + T;
  const int32_t e2 = static_cast<int32_t>(K2 * N);
  FillSegment(table, e1, e2, T, Y2);

  if (end - e2 > 0) {
    const float rest = 1.0f - K2;
    const float Y3 = static_cast<float>(
        static_cast<double>(Y2) +
        static_cast<double>(rest) *
            (1.0 / (static_cast<double>(R) * 0.1 + 1.0)));
    FillSegment(table, e2, end, Y2, Y3);
  }
  SmoothGainBuffer();
}

void Comp2Processor::SmoothGainBuffer() {
  FIRFilter& filter = smoothingFilter;
  const int32_t taps = filter.tapCount;
  const int32_t size = gainBufferSize;
  float* table = gainBuffer.get();
  // The cleared history is the zero prefix of the scratch table.
  float* unsmoothed = scratch.get() + (taps - 1);
  std::fill(filter.history.get(), filter.history.get() + taps, 0.0f);
  // Copied out first because the sums below overwrite table.
  std::copy(table, table + size, unsmoothed);

  WindowedSum(unsmoothed, filter.coefficients.get(), taps, table, size);

  float maxIn = 0.0f;
  float maxOut = 0.0f;
  for (int32_t n = 0; n < size; ++n) {
    if (unsmoothed[n] > maxIn) maxIn = unsmoothed[n];
    if (table[n] > maxOut) maxOut = table[n];
  }
  // Leave the history as the serial filter would: the last inputs in its ring.
  const int32_t start = filter.writeIndex;
  for (int32_t n = std::max(0, size - taps); n < size; ++n) {
    filter.history[(start + n) % taps] = unsmoothed[n];
  }
  filter.writeIndex = (start + size) % taps;

  // The window's coefficients add up to about 147, not 1, so the smoothed curve is scaled back to
  // the unsmoothed peak.
  const float scale = maxIn / maxOut;
  float w = 0.0f;
  for (int32_t n = 0; n < size; ++n) {
    // The first sums reach into the zero prefix, so entry 0 stays unsmoothed and the smoothed
    // curve takes over fully near entry 1000.
    table[n] = (1.0f - w) * unsmoothed[n] + (table[n] * scale) * w;
    if (w < 1.0f) w = static_cast<float>(static_cast<double>(w) + 0.001);
  }
}
