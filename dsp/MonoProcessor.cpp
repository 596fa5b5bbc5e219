#include "MonoProcessor.h"

#include "RampGain.h"

MonoProcessor::MonoProcessor() = default;

float MonoProcessor::tick(float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  const int32_t view = meterView.load(relaxed);
  if (view != 2) meterInEnvelope = FollowPeak(meterInEnvelope, meterInRelease, x);
  const float y1 = comp1.tick(x * comp1InputGain.load(relaxed));
  if (view == 0) {
    meterOutEnvelope = FollowPeak(meterOutEnvelope, meterOutRelease, y1);
  } else if (view == 2) {
    meterInEnvelope = FollowPeak(meterInEnvelope, meterInRelease, y1);
  }
  const float y2 = comp2.tick((y1 * comp1OutputGain.load(relaxed)) *
                              comp2InputGain.load(relaxed));
  if (view != 0) meterOutEnvelope = FollowPeak(meterOutEnvelope, meterOutRelease, y2);
  return y2 * comp2OutputGain.load(relaxed);
}
