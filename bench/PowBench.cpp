#include "FastPow.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <cstdint>
#include <vector>

namespace {

// One channel of a 512-frame block.
constexpr int kBlock = 512;

// Bases as the attack side hands them: between a target gain, a little above
// 1 at most, and 1, in no order a predictor could learn.
std::vector<float> Bases() {
  std::vector<float> x(kBlock);
  uint32_t seed = 12345;
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) * 0x1p-24f * 1.05f;
  }
  return x;
}

// The library's powf, one call a value, as the chain's loop makes them now.
void BM_PowfLoop(benchmark::State& state) {
  const std::vector<float> in = Bases();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = powf(in[i], 0.9f);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PowfLoop);

// The lone call, as a per-sample tick makes it.
void BM_FastPow09Loop(benchmark::State& state) {
  const std::vector<float> in = Bases();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = FastPow09(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FastPow09Loop);

void BM_FastPow09Block(benchmark::State& state) {
  const std::vector<float> in = Bases();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    FastPow09Block(in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FastPow09Block);

// In place, as a block pass that overwrites its bases with the gains does;
// the values drift towards 1, which no path of the kernel depends on.
void BM_FastPow09BlockInPlace(benchmark::State& state) {
  std::vector<float> x = Bases();
  for (auto _ : state) {
    FastPow09Block(x.data(), x.data(), kBlock);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FastPow09BlockInPlace);

const RegisterRatio kLoopRatio("FastPow09 over powf, a call a value", "BM_FastPow09Loop",
                               "BM_PowfLoop", true);
const RegisterRatio kBlockRatio("FastPow09Block over powf, a block", "BM_FastPow09Block",
                                "BM_PowfLoop", true);
const RegisterRatio kInPlaceRatio("FastPow09Block over powf, a block in place",
                                  "BM_FastPow09BlockInPlace", "BM_PowfLoop", true);

}  // namespace
