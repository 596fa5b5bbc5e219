/*
 * Times the gain table's construction and the whole compressor chain, and registers the ratios
 * that main prints. RunSteady drives a chain through either the batched or the per-sample path,
 * with the same warm-up and signal, so the two differ only in the processing call. The last pair
 * sets a block with a forced table rebuild against the playing time of that block.
 */
#include "ChainSignal.h"
#include "Processor.h"
#include "Ratios.h"
#include "ReferenceSmoothing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using chain_signal::Compressing;
using chain_signal::kRate;
using chain_signal::Programme;

void BM_GainTablePlainLoop(benchmark::State& state) {
  Comp2Processor stage;
  stage.threshold = 0.5f;
  stage.ratio = 3.0f;
  stage.MakeGainBuffer();
  for (auto _ : state) {
    // The unsmoothed table is computed inside the loop too, so its cost counts towards the
    // baseline.
    ReferenceSmoothing ref(stage.UnsmoothedGainBuffer(), stage.gainBufferSize);
    benchmark::DoNotOptimize(ref.finished.data());
  }
}
BENCHMARK(BM_GainTablePlainLoop)->Unit(benchmark::kMicrosecond);

void BM_GainTableBuild(benchmark::State& state) {
  Comp2Processor stage;
  stage.threshold = 0.5f;
  stage.ratio = 3.0f;
  for (auto _ : state) {
    stage.MakeGainBuffer();
    benchmark::DoNotOptimize(stage.gainBuffer.get());
  }
}
BENCHMARK(BM_GainTableBuild)->Unit(benchmark::kMicrosecond);

// The names must match the reported ones exactly; a misspelt one makes main skip the ratio without
// a message.
const RegisterRatio kBuildRatio("table build, speed-up over the plain loop",
                                "BM_GainTableBuild", "BM_GainTablePlainLoop", true);

// Runs both channels over the same block, as the plug-in does.
void ProcessStereo(Processor& chain, const std::vector<float>& in, std::vector<float>& out) {
  // Both channels share one input and one output buffer: the samples written are never examined,
  // only kept from being optimised away.
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  chain.ProcessBlock(ins, outs, static_cast<int32_t>(in.size()));
}

// The plain per-sample path, the baseline of the batched one.
void TickStereo(Processor& chain, const std::vector<float>& in, std::vector<float>& out) {
  const int frames = static_cast<int>(in.size());
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    MonoProcessor& ch = chain.channels[c];
    for (int s = 0; s < frames; ++s) out[s] = ch.tick(in[s]);
  }
}

template <void (*Process)(Processor&, const std::vector<float>&, std::vector<float>&)>
void RunSteady(benchmark::State& state, float loudLevel, float measuredLevel) {
  Processor chain(static_cast<float>(kRate));
  Compressing(chain);
  constexpr int kFrames = 4096;
  std::vector<float> out(kFrames);
  const std::vector<float> loud = Programme(kFrames, loudLevel);
  // Eight passes, 32,768 frames or about 0.74 s, bring the envelopes up before timing starts; the
  // chain keeps its state from here into the measured loop.
  for (int i = 0; i < 8; ++i) Process(chain, loud, out);
  const std::vector<float> measured = Programme(kFrames, measuredLevel);
  for (auto _ : state) {
    Process(chain, measured, out);
    benchmark::DoNotOptimize(out.data());
  }
  const double samples = static_cast<double>(state.iterations()) * kFrames * 2;
  // Rate plus invert gives time over samples: 1,000 iterations are 8,192,000 samples, and if they
  // take 0.04096 s the counter shows 5 ns.
  state.counters["ns/sample/ch"] =
      benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Seconds of audio per second of running. The two channels play at once, so there is no factor 2
  // here.
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

void BM_ChainCompressing(benchmark::State& state) { RunSteady<ProcessStereo>(state, 1.0f, 1.0f); }
// The programme's peak is at most 1.7, so at level 0.02 the input stays under 0.034, below both
// thresholds (0.1 and 0.5011872).
void BM_ChainReleasing(benchmark::State& state) { RunSteady<ProcessStereo>(state, 1.0f, 0.02f); }
void BM_ChainSilenceAfterLoud(benchmark::State& state) { RunSteady<ProcessStereo>(state, 1.0f, 0.0f); }
void BM_ChainCompressingPerTick(benchmark::State& state) { RunSteady<TickStereo>(state, 1.0f, 1.0f); }
BENCHMARK(BM_ChainCompressing);
BENCHMARK(BM_ChainReleasing);
BENCHMARK(BM_ChainSilenceAfterLoud);
BENCHMARK(BM_ChainCompressingPerTick);

const RegisterRatio kBatchRatio("compressing: batched block, speed-up over per-tick",
                                "BM_ChainCompressing", "BM_ChainCompressingPerTick", true);

// Worst case: a 64-frame stereo block in which both channels rebuild.
void BM_BlockBothRebuilding(benchmark::State& state) {
  Processor chain(static_cast<float>(kRate));
  Compressing(chain);
  const std::vector<float> in = Programme(64, 1.0f);
  std::vector<float> out(64);
  for (auto _ : state) {
    for (int32_t c = 0; c < chain.channelCount; ++c) {
      // Requested anew before every block, inside the timed loop; the few stores count towards the
      // result.
      chain.channels[c].comp2.rebuildCountdown = 0;
      chain.channels[c].comp2.rebuildPending.store(true, std::memory_order_release);
    }
    ProcessStereo(chain, in, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BlockBothRebuilding)->Unit(benchmark::kMicrosecond);

// The real-time budget of one 64-frame block at 44,100 Hz, as a benchmark so
// that the share is a ratio of the same run.
void BM_BlockBudget64(benchmark::State& state) {
  // Does no work and reports 64 / 44,100 s, about 1,451 µs, as the iteration's time.
  for (auto _ : state) state.SetIterationTime(64.0 / kRate);
}
BENCHMARK(BM_BlockBudget64)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Manual timing appends "/manual_time" to the benchmark's name, so the baseline needs that suffix.
// A block of 145.1 µs gives 10.00 %; above 100 % it takes longer to compute than to play.
const RegisterRatio kBlockShare("worst 64-frame block, share of its real-time budget",
                                "BM_BlockBothRebuilding", "BM_BlockBudget64/manual_time", false);

}  // namespace
