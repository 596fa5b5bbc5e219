#include "Processor.h"

Processor::Processor(float sampleRate)
    : channels(new MonoProcessor[2]) {
  for (int32_t i = 0; i < channelCount; ++i) {
    MonoProcessor& channel = channels[i];
    channel.comp1.holdSamples = sampleRate / 441.0f;
    channel.comp1.envelopeRelease = sampleRate / 44.0f;
    channel.comp2.envelopeRelease = sampleRate / 44.0f;
    channel.comp2.holdSamples = static_cast<int32_t>(sampleRate / 30.0f);
    channel.comp2.MakeGainBuffer();
    channel.comp2.rebuildPending.store(false, std::memory_order_relaxed);
    channel.comp2.rebuildInterval = static_cast<int32_t>(sampleRate / 20.0f);
    channel.comp2.rebuildCountdown = 0;
  }
}
