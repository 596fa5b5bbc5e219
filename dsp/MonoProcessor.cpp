/*
 * Advances one channel by a single sample, metering around two compressor stages.
 */
#include "MonoProcessor.h"

MonoProcessor::MonoProcessor() = default;

float MonoProcessor::tick(float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  MonoProcessor* const self[] = {this};
  MeterLanes<float> meters = LoadMeters<float>(self);
  const float y1 = comp1.tick(x * comp1InputGain.load(relaxed));
  // Gains apply one after the other, as in the block path; premultiplying them could round
  // differently.
  const float y2 = comp2.tick((y1 * comp1OutputGain.load(relaxed)) *
                              comp2InputGain.load(relaxed));
  // The meters see y2 before the final output gain.
  meters.Follow(x, y1, y2);
  StoreMeters(meters, self);
  return y2 * comp2OutputGain.load(relaxed);
}
