#include "Processor.h"

#include "Saturation.h"

#include <algorithm>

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

namespace {

constexpr int32_t kChunk = 64;

// One channel's view of a chunk: its gains for the chunk and the points of the
// chain per sample.
struct ChannelChunk {
  int32_t view;
  float inGain1, outGain1, inGain2, outGain2;
  float x1[kChunk], y1[kChunk], s[kChunk];
  PendingGain g1[kChunk], g2[kChunk];

  explicit ChannelChunk(const MonoProcessor& ch) {
    constexpr auto relaxed = std::memory_order_relaxed;
    view = ch.meterView.load(relaxed);
    inGain1 = ch.comp1InputGain.load(relaxed);
    outGain1 = ch.comp1OutputGain.load(relaxed);
    inGain2 = ch.comp2InputGain.load(relaxed);
    outGain2 = ch.comp2OutputGain.load(relaxed);
  }
};

}  // namespace

// Each stage's state runs in sample order; what only depends on a tick's own
// values (the powers, the saturation, the output) is done in separate passes,
// and each pass takes the channels in turn per sample, so the loop-carried
// envelope chains of one channel overlap with the other's.
void Processor::ProcessBlock(const float* const* in, float* const* out, int32_t n) {
  MonoProcessor& left = channels[0];
  MonoProcessor& right = channels[1];
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t count = std::min(kChunk, n - start);
    ChannelChunk a(left), b(right);
    const float* xa = in[0] + start;
    const float* xb = in[1] + start;
    for (int32_t i = 0; i < count; ++i) {
      a.x1[i] = xa[i] * a.inGain1;
      b.x1[i] = xb[i] * b.inGain1;
      a.g1[i] = left.comp1.Advance(a.x1[i]);
      b.g1[i] = right.comp1.Advance(b.x1[i]);
    }
    for (ChannelChunk* c : {&a, &b}) {
      for (int32_t i = 0; i < count; ++i) c->y1[i] = c->x1[i] * ApplyGain(c->g1[i]);
      SaturateBlock(c->y1, c->outGain1, c->inGain2, c->s, count);
    }
    for (int32_t i = 0; i < count; ++i) {
      a.g2[i] = left.comp2.Advance(a.s[i]);
      b.g2[i] = right.comp2.Advance(b.s[i]);
    }
    float* oa = out[0] + start;
    float* ob = out[1] + start;
    for (int32_t i = 0; i < count; ++i) {
      const float ya = a.s[i] * ApplyGain(a.g2[i]);
      const float yb = b.s[i] * ApplyGain(b.g2[i]);
      left.FollowMeters(a.view, xa[i], a.y1[i], ya);
      right.FollowMeters(b.view, xb[i], b.y1[i], yb);
      oa[i] = ya * a.outGain2;
      ob[i] = yb * b.outGain2;
    }
  }
}
