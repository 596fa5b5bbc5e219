#include "Processor.h"

#include "CpuDispatch.h"
#include "FastPow.h"
#include "Saturation.h"

#include <algorithm>
#include <cstddef>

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

// One point of the chain over a chunk, both channels of a frame side by
// side: entry 2i is the left channel's frame i, entry 2i + 1 the right's. A
// frame moves as one 64-bit word; loaded, its two entries fill lanes 0 and 1
// and repeat in lanes 2 and 3.
template <typename T>
struct Frames {
  T entries[2 * kChunk];

  T* At(int32_t i) { return entries + 2 * static_cast<ptrdiff_t>(i); }
  Float2 Load(int32_t i) {
    using Pair = double __attribute__((vector_size(16)));
    double both;
    __builtin_memcpy(&both, At(i), sizeof both);
    return reinterpret_cast<Float2>(Pair{both, both});
  }
  template <typename V>
  void Store(int32_t i, V v) {
    __builtin_memcpy(At(i), &v, 2 * sizeof(T));
  }
};

struct Chunk {
  Frames<float> x, x1, y1, t, s, gain;
  Frames<float> pendingValue;
  Frames<int32_t> pendingAttack;

  void StorePending(int32_t i, PendingGain<Float2> g) {
    pendingValue.Store(i, g.value);
    pendingAttack.Store(i, g.attack);
  }
  // The attack side's power for the pending gains of `count` frames: every
  // entry's power in one vector pass (FastPow09 gives powf's bits), then the
  // attack side's entries take it, as ApplyGain does.
  void ApplyGains(int32_t count) {
    const int32_t n = 2 * count;
    FastPow09Block(pendingValue.entries, gain.entries, n);
    // Every entry below n was stored for this chunk, through copies and a
    // call that the static analyser does not follow.
    for (int32_t j = 0; j < n; ++j)
      // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult,clang-analyzer-core.uninitialized.Assign)
      gain.entries[j] = pendingAttack.entries[j] != 0 ? gain.entries[j] : pendingValue.entries[j];
  }
};

// The rebuild steps of both second stages for the next ticks, up to `ticks`
// of them: a run of ticks on which neither may rebuild is stepped at once;
// otherwise the next tick's steps are taken, rebuilds included. Returns the
// number of ticks stepped.
int32_t StepRebuilds(Comp2Processor* const* stages, int32_t ticks) {
  int32_t run = ticks;
  for (int k = 0; k < 2; ++k) run = std::min(run, stages[k]->TicksWithoutRebuild(ticks));
  if (run == 0) {
    for (int k = 0; k < 2; ++k) stages[k]->StepRebuild();
    return 1;
  }
  for (int k = 0; k < 2; ++k) stages[k]->SkipRebuildSteps(run);
  return run;
}

Float2 Gain(MonoProcessor* const* channels, std::atomic<float> MonoProcessor::*gain) {
  return Join<Float2>(channels, gain);
}

// One chunk of both channels. Each stage's state runs in sample order, both
// channels in the lanes of a Float2; what only depends on a tick's own values
// (the powers, the saturation) is done in separate passes in between.
[[gnu::always_inline]] inline void RunChunk(MonoProcessor* const* chain, const float* const* in,
                                            float* const* out, int32_t count) {
  Comp1Processor* const first[] = {&chain[0]->comp1, &chain[1]->comp1};
  Comp2Processor* const second[] = {&chain[0]->comp2, &chain[1]->comp2};
  const Float2 inGain1 = Gain(chain, &MonoProcessor::comp1InputGain);
  const Float2 outGain1 = Gain(chain, &MonoProcessor::comp1OutputGain);
  const Float2 inGain2 = Gain(chain, &MonoProcessor::comp2InputGain);
  const Float2 outGain2 = Gain(chain, &MonoProcessor::comp2OutputGain);
  Chunk c;

  Comp1Lanes<Float2> stage1 = Comp1Processor::Load<Float2>(first);
  for (int32_t i = 0; i < count; ++i) {
    const Float2 x = Float2{in[0][i], in[1][i], in[0][i], in[1][i]};
    const Float2 x1 = x * inGain1;
    c.x.Store(i, x);
    c.x1.Store(i, x1);
    c.StorePending(i, stage1.Advance(x1));
  }
  Comp1Processor::Store(stage1, first);
  c.ApplyGains(count);
  for (int32_t i = 0; i < count; ++i) {
    const Float2 y1 = c.x1.Load(i) * c.gain.Load(i);
    c.y1.Store(i, y1);
    c.t.Store(i, (y1 * outGain1) * inGain2);
  }
  // The gains are already applied; multiplying by 1 changes no value. (Out
  // of place: the vector loop does not run on overlapping arrays.)
  SaturateBlock(c.t.entries, 1.0f, 1.0f, c.s.entries, 2 * count);

  Comp2Lanes<Float2> stage2 = Comp2Processor::Load<Float2>(second);
  for (int32_t i = 0; i < count;) {
    for (const int32_t end = i + StepRebuilds(second, count - i); i < end; ++i)
      c.StorePending(i, stage2.Advance(c.s.Load(i)));
  }
  Comp2Processor::Store(stage2, second);
  c.ApplyGains(count);

  MeterLanes<Float2> meters = MonoProcessor::LoadMeters<Float2>(chain);
  for (int32_t i = 0; i < count; ++i) {
    const Float2 y2 = c.s.Load(i) * c.gain.Load(i);
    meters.Follow(c.x.Load(i), c.y1.Load(i), y2);
    const Float2 y = y2 * outGain2;
    out[0][i] = y[0];
    out[1][i] = y[1];
  }
  MonoProcessor::StoreMeters(meters, chain);
}

using ChunkFn = void (*)(MonoProcessor* const*, const float* const*, float* const*, int32_t);

[[gnu::target("avx512f")]] void ChunkAvx512(MonoProcessor* const* chain, const float* const* in,
                                            float* const* out, int32_t count) {
  RunChunk(chain, in, out, count);
}
[[gnu::target("avx2")]] void ChunkAvx2(MonoProcessor* const* chain, const float* const* in,
                                       float* const* out, int32_t count) {
  RunChunk(chain, in, out, count);
}
void ChunkFallback(MonoProcessor* const* chain, const float* const* in, float* const* out,
                   int32_t count) {
  RunChunk(chain, in, out, count);
}

const ChunkFn kRunChunk = PickForCpu<ChunkFn>(ChunkAvx512, ChunkAvx2, ChunkFallback);

}  // namespace

void Processor::ProcessBlock(const float* const* in, float* const* out, int32_t n) {
  MonoProcessor* const chain[] = {&channels[0], &channels[1]};
  for (int32_t start = 0; start < n; start += kChunk) {
    const float* const chunkIn[] = {in[0] + start, in[1] + start};
    float* const chunkOut[] = {out[0] + start, out[1] + start};
    kRunChunk(chain, chunkIn, chunkOut, std::min(kChunk, n - start));
  }
}
