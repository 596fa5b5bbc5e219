#include "Brivane.h"
#include "Ratios.h"
#include "TestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using brivane_test::Buses;
using brivane_test::HostedPlug;
using brivane_test::ParamChanges;

constexpr double kRate = 44100.0;
constexpr int kFrames = 64;
// Blocks per iteration, so that the timer's own cost does not count.
constexpr int kBlocks = 32;

// A compressing setting that both benchmarks share, as plain values.
void Compressing(Brivane& plug) {
  const struct {
    int paramIdx;
    double value;
  } settings[] = {{kComp1Threshold, -18}, {kComp1Ratio, 4},      {kComp1Attack, 5},
                  {kComp1Release, 80},    {kComp2Threshold, -6}, {kComp2Ratio, 4}};
  for (const auto& s : settings) {
    plug.GetParam(s.paramIdx)->Set(s.value);
    plug.OnParamChange(s.paramIdx);
  }
}

// Stereo programme of sines and noise, loud enough to keep both stages busy.
std::vector<std::vector<float>> Programme() {
  std::vector<std::vector<float>> x(2, std::vector<float>(static_cast<size_t>(kFrames) * kBlocks));
  uint32_t seed = 1;
  for (int i = 0; i < kFrames * kBlocks; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    x[0][i] = 0.7f * std::sin(0.0627f * i) + 0.3f * noise;
    x[1][i] = 0.6f * std::sin(0.0411f * i + 1.0f) - 0.3f * noise;
  }
  return x;
}

void Rates(benchmark::State& state) {
  const double frames = static_cast<double>(state.iterations()) * kFrames * kBlocks;
  state.counters["realtime_x"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

// The chain alone, as the plug-in runs it: both channels, a 64-frame block
// at a time, in single precision.
class BareChain {
public:
  BareChain() : plug(iplug::InstanceInfo()), in(Programme()), outL(kFrames), outR(kFrames) {
    plug.OnParamReset(iplug::kReset);
    Compressing(plug);
    Blocks();  // the tables that the settings asked for are built here
  }
  void Blocks() {
    float* outs[2] = {outL.data(), outR.data()};
    for (int b = 0; b < kBlocks; ++b) {
      const ptrdiff_t offset = static_cast<ptrdiff_t>(b) * kFrames;
      const float* ins[2] = {in[0].data() + offset, in[1].data() + offset};
      plug.processor->ProcessBlock(ins, outs, kFrames);
      benchmark::DoNotOptimize(outL.data());
      benchmark::DoNotOptimize(outR.data());
    }
  }

private:
  Brivane plug;
  std::vector<std::vector<float>> in;
  std::vector<float> outL, outR;
};

// The same through the host's process call on single-precision buffers,
// with `automated` each block carrying a change of the first stage's input
// and threshold and of the second stage's output.
class HostedShell {
public:
  explicit HostedShell(bool automated = true)
      : plug(new Brivane(iplug::InstanceInfo())), host(plug->AudioProcessorInterface()), in(Programme()),
        automated(automated) {
    host.Initialize();
    host.Setup(kRate, kFrames, V3_SAMPLE_32);
    host.Start();
    Compressing(*plug);
    for (int k = 0; k < 2; ++k) {
      changes[k].Add(kComp1Input, {{0, 0.5 + 0.01 * k}});
      changes[k].Add(kComp1Threshold, {{16, 0.1 + 0.01 * k}});
      changes[k].Add(kComp2Output, {{32, 0.5 - 0.01 * k}});
    }
    Blocks();
  }
  void Blocks() {
    for (int b = 0; b < kBlocks; ++b) {
      for (int c = 0; c < 2; ++c) buses.inPtrs[c] = in[c].data() + static_cast<ptrdiff_t>(b) * kFrames;
      host.Process(buses, kFrames, automated ? &changes[b % 2] : nullptr);
      benchmark::DoNotOptimize(buses.out[0].data());
      benchmark::DoNotOptimize(buses.out[1].data());
    }
    plug->OnIdle();
  }

private:
  Brivane* plug;  // owned by the host's references
  HostedPlug host;
  std::vector<std::vector<float>> in;
  Buses<float> buses{2, 2, kFrames};
  ParamChanges changes[2];
  const bool automated;
};

template <class Workload>
void BM_Run(benchmark::State& state) {
  Workload workload;
  for (auto _ : state) workload.Blocks();
  Rates(state);
}
void BM_ChainBare64(benchmark::State& state) { BM_Run<BareChain>(state); }
void BM_ShellProcess64(benchmark::State& state) { BM_Run<HostedShell>(state); }
BENCHMARK(BM_ChainBare64);
BENCHMARK(BM_ShellProcess64);

// Runs the baseline and the measured workload back to back in every
// iteration, so that the machine's drift between them cancels, and reports
// the median of the per-iteration shares, in percent, as `counter`.
template <class Baseline, class Measured>
void PairedShare(benchmark::State& state, Baseline& baseline, Measured& measured, const char* counter) {
  std::vector<double> shares;
  shares.reserve(1 << 16);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    baseline.Blocks();
    const auto t1 = Clock::now();
    measured.Blocks();
    const auto t2 = Clock::now();
    shares.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
  }
  std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
  state.counters[counter] = shares.empty() ? 0.0 : 100.0 * shares[shares.size() / 2];
}

// The shell against the bare chain, with automation (1) and without (0).
void BM_ShellPairedWithChain(benchmark::State& state) {
  BareChain bare;
  HostedShell shell(state.range(0) != 0);
  PairedShare(state, bare, shell, "shell_share_%");
}
BENCHMARK(BM_ShellPairedWithChain)->Arg(1)->Arg(0);

const RegisterRatio kShellShare("shell: process call, 64 frames, 3 automated, share of the bare chain",
                                "BM_ShellProcess64", "BM_ChainBare64", false);

// Digital silence through the host's process call, 512 frames a block in
// single precision, at the defaults (0) or the compressing setting (1): on a
// fresh instance, or after three seconds of the programme and fifteen of
// silence, by which time every envelope has decayed as far as it goes.
class SilentShell {
public:
  static constexpr int kSilentFrames = 512;

  SilentShell(bool compressing, bool afterSignal)
      : plug(new Brivane(iplug::InstanceInfo())), host(plug->AudioProcessorInterface()) {
    host.Initialize();
    host.Setup(kRate, kSilentFrames, V3_SAMPLE_32);
    host.Start();
    if (compressing) Compressing(*plug);
    if (afterSignal) {
      std::vector<std::vector<float>> programme = Programme();
      const int pieces = static_cast<int>(programme[0].size()) / kSilentFrames;
      for (int b = 0; b < BlocksOf(3.0); ++b) {
        const ptrdiff_t start = static_cast<ptrdiff_t>(b % pieces) * kSilentFrames;
        for (int c = 0; c < 2; ++c) buses.inPtrs[c] = programme[c].data() + start;
        Process();
      }
      for (int c = 0; c < 2; ++c) buses.inPtrs[c] = buses.in[c].data();
    }
    for (int b = 0; b < BlocksOf(15.0); ++b) Process();
  }
  void Blocks() {
    for (int b = 0; b < kBlocks; ++b) Process();
  }
  static double Samples(int64_t iterations) { return 2.0 * static_cast<double>(iterations) * kBlocks * kSilentFrames; }

private:
  static int BlocksOf(double seconds) { return static_cast<int>(seconds * kRate) / kSilentFrames; }
  void Process() {
    host.Process(buses, kSilentFrames);
    benchmark::DoNotOptimize(buses.out[0].data());
    benchmark::DoNotOptimize(buses.out[1].data());
    plug->OnIdle();
  }

  Brivane* plug;  // owned by the host's references
  HostedPlug host;
  Buses<float> buses{2, 2, kSilentFrames};
};

template <bool kAfterSignal>
void BM_ShellSilence(benchmark::State& state) {
  SilentShell shell(state.range(0) != 0, kAfterSignal);
  for (auto _ : state) shell.Blocks();
  state.counters["per_sample"] = benchmark::Counter(SilentShell::Samples(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ShellSilenceAfterSignal(benchmark::State& state) { BM_ShellSilence<true>(state); }
void BM_ShellSilenceFresh(benchmark::State& state) { BM_ShellSilence<false>(state); }
BENCHMARK(BM_ShellSilenceFresh)->Arg(0)->Arg(1);
BENCHMARK(BM_ShellSilenceAfterSignal)->Arg(0)->Arg(1);

// The same pair, after a signal against fresh, back to back in every
// iteration.
void BM_ShellSilencePaired(benchmark::State& state) {
  SilentShell fresh(state.range(0) != 0, false);
  SilentShell afterSignal(state.range(0) != 0, true);
  PairedShare(state, fresh, afterSignal, "after_signal_share_%");
}
BENCHMARK(BM_ShellSilencePaired)->Arg(0)->Arg(1);

const RegisterRatio kSilenceDefaults("shell: silence after a signal, defaults, share of a fresh instance's",
                                     "BM_ShellSilenceAfterSignal/0", "BM_ShellSilenceFresh/0", false);
const RegisterRatio kSilenceCompressing("shell: silence after a signal, compressing, share of a fresh one's",
                                        "BM_ShellSilenceAfterSignal/1", "BM_ShellSilenceFresh/1", false);

}  // namespace
