#include "MonoProcessor.h"

#include <algorithm>

MonoProcessor::MonoProcessor() = default;

float MonoProcessor::tick(float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  const int32_t view = meterView.load(relaxed);
  const float y1 = comp1.tick(x * comp1InputGain.load(relaxed));
  const float y2 = comp2.tick((y1 * comp1OutputGain.load(relaxed)) *
                              comp2InputGain.load(relaxed));
  FollowMeters(view, x, y1, y2);
  return y2 * comp2OutputGain.load(relaxed);
}

void MonoProcessor::FollowMeters(int32_t view, float x, float y1, float y2) {
  const float in = view == 2 ? y1 : x;
  const float out = view == 0 ? y1 : y2;
  meterInEnvelope = FollowPeak(meterInEnvelope, meterInRelease, in);
  meterOutEnvelope = FollowPeak(meterOutEnvelope, meterOutRelease, out);
}

void MonoProcessor::ProcessBlock(const float* in, float* out, int32_t n) {
  constexpr auto relaxed = std::memory_order_relaxed;
  constexpr int32_t kChunk = 64;
  float x1[kChunk], y1[kChunk], s[kChunk];
  PendingGain g1[kChunk], g2[kChunk];
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t count = std::min(kChunk, n - start);
    const float* x = in + start;
    const int32_t view = meterView.load(relaxed);
    const float inGain1 = comp1InputGain.load(relaxed);
    const float outGain1 = comp1OutputGain.load(relaxed);
    const float inGain2 = comp2InputGain.load(relaxed);
    const float outGain2 = comp2OutputGain.load(relaxed);
    for (int32_t i = 0; i < count; ++i) {
      x1[i] = x[i] * inGain1;
      g1[i] = comp1.Advance(x1[i]);
    }
    for (int32_t i = 0; i < count; ++i) {
      y1[i] = x1[i] * ApplyGain(g1[i]);
      s[i] = Comp2Processor::Saturate((y1[i] * outGain1) * inGain2);
    }
    for (int32_t i = 0; i < count; ++i) g2[i] = comp2.Advance(s[i]);
    for (int32_t i = 0; i < count; ++i) {
      const float y2 = s[i] * ApplyGain(g2[i]);
      FollowMeters(view, x[i], y1[i], y2);
      out[start + i] = y2 * outGain2;
    }
  }
}
