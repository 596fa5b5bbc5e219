#include "FastPow.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <cstdint>
#include <vector>

namespace {

// One channel of a 512-frame block.
constexpr int kBlock = 512;

// Bases as the attack side makes them, (1 - p) + c p: ramps of 37 steps
// from 1 towards targets c spread over 0.05 to 1.02.
std::vector<float> AttackBases() {
  constexpr int kRamp = 37;
  std::vector<float> x(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    const float c = 0.05f + 0.0097f * static_cast<float>((i / kRamp * 61) % 101);
    const float p = static_cast<float>(i % kRamp + 1) / kRamp;
    x[i] = (1.0f - p) + c * p;
  }
  return x;
}

float Powf(float x) { return powf(x, 0.9f); }

// A call a value, as a per-sample loop makes them.
template <float (*Pow)(float)>
void BM_Calls(benchmark::State& state) {
  const std::vector<float> in = AttackBases();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = Pow(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Calls<Powf>);
BENCHMARK(BM_Calls<FastPow09>);

// The block kernel, apart or in place (where the values drift towards 1,
// which no path of the kernel depends on).
void BM_Block(benchmark::State& state, bool inPlace) {
  std::vector<float> in = AttackBases();
  std::vector<float> out(kBlock);
  float* to = inPlace ? in.data() : out.data();
  for (auto _ : state) {
    FastPow09Block(in.data(), to, kBlock);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK_CAPTURE(BM_Block, apart, false);
BENCHMARK_CAPTURE(BM_Block, in_place, true);

const RegisterRatio kCallRatio("FastPow09 over powf, a call a value", "BM_Calls<FastPow09>",
                               "BM_Calls<Powf>", true);
const RegisterRatio kBlockRatio("FastPow09Block over powf, a block", "BM_Block/apart",
                                "BM_Calls<Powf>", true);
const RegisterRatio kInPlaceRatio("FastPow09Block over powf, a block in place",
                                  "BM_Block/in_place", "BM_Calls<Powf>", true);

}  // namespace
