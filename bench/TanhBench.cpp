#include "FastTanh.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 4096;

// Full-band noise in [-3, 3]: every range of the function, in an order no
// predictor can learn.
std::vector<float> Noise() {
  std::vector<float> x(kBlock);
  uint32_t seed = 12345;
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) * 0x1p-24f * 6.0f - 3.0f;
  }
  return x;
}

// A 441 Hz sine at 44.1 kHz peaking at 2: a musical input that moves through
// the ranges slowly.
std::vector<float> Sine() {
  std::vector<float> x(kBlock);
  for (int i = 0; i < kBlock; ++i)
    x[i] = static_cast<float>(2.0 * sin(2.0 * M_PI * 441.0 * i / 44100.0));
  return x;
}

// Each call's input waits for the previous result: the latency.
template <float (*Tanh)(float)>
void BM_Chained(benchmark::State& state, std::vector<float> (*signal)()) {
  const std::vector<float> in = signal();
  float y = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) y = Tanh(in[i] + y);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// Independent calls, one at a time, as a per-sample loop with other work
// between them makes them: each result is observed before the next call.
template <float (*Tanh)(float)>
void BM_Independent(benchmark::State& state, std::vector<float> (*signal)()) {
  const std::vector<float> in = signal();
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      float y = Tanh(in[i]);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// A block of samples in a plain loop of its own, which the compiler may
// vectorise.
template <float (*Tanh)(float)>
void BM_Block(benchmark::State& state, std::vector<float> (*signal)()) {
  const std::vector<float> in = signal();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = Tanh(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

struct Signal {
  const char* name;
  std::vector<float> (*make)();
};
constexpr Signal kSignals[] = {{"noise", Noise}, {"sine", Sine}};

using Benchmark = void (*)(benchmark::State&, std::vector<float> (*)());
struct Pattern {
  const char* name;
  Benchmark libm;
  Benchmark fast;
};
constexpr Pattern kPatterns[] = {
    {"Chained", BM_Chained<tanhf>, BM_Chained<FastTanh>},
    {"Independent", BM_Independent<tanhf>, BM_Independent<FastTanh>},
    {"Block", BM_Block<tanhf>, BM_Block<FastTanh>},
};

// Both functions of a pair run on the same signal in the same run, and each
// ratio compares the two.
const bool kRegistered = [] {
  for (const Pattern& p : kPatterns) {
    for (const Signal& s : kSignals) {
      const std::string libm = std::string("BM_") + p.name + "<tanhf>/" + s.name;
      const std::string fast = std::string("BM_") + p.name + "<FastTanh>/" + s.name;
      benchmark::RegisterBenchmark(libm.c_str(), p.libm, s.make);
      benchmark::RegisterBenchmark(fast.c_str(), p.fast, s.make);
      Ratios().push_back({std::string("FastTanh over tanhf, ") + p.name + ", " + s.name, fast, libm, true});
    }
  }
  return true;
}();

}  // namespace
