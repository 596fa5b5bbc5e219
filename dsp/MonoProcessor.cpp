/*
 * Runs one sample through both gain stages in series and feeds the meters from the points around
 * them.
 */
#include "MonoProcessor.h"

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
  // View 0 meters x against y1, view 2 meters y1 against y2, and other values x against y2.
  const float in = view == 2 ? y1 : x;
  const float out = view == 0 ? y1 : y2;
  meterInEnvelope = FollowPeak(meterInEnvelope, meterInRelease, in);
  meterOutEnvelope = FollowPeak(meterOutEnvelope, meterOutRelease, out);
}
