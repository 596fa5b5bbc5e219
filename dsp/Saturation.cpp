/*
 * Applies two gains and a tanh to a block, through one loop built for three instruction sets and
 * picked during static initialisation.
 */
#include "Saturation.h"

#include "CpuDispatch.h"
#include "FastTanh.h"

namespace {

// Forced inline so that each wrapper compiles the loop for its own target. The products keep the
// grouping of MonoProcessor::tick, because regrouping could round differently.
[[gnu::always_inline]] inline void Loop(const float* y, float outGain, float inGain,
                                        float* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = FastTanh((y[i] * outGain) * inGain);
}

[[gnu::target("avx512f")]] void Avx512(const float* y, float g1, float g2, float* s, int32_t n) {
  Loop(y, g1, g2, s, n);
}
[[gnu::target("avx2")]] void Avx2(const float* y, float g1, float g2, float* s, int32_t n) {
  Loop(y, g1, g2, s, n);
}
void Fallback(const float* y, float g1, float g2, float* s, int32_t n) { Loop(y, g1, g2, s, n); }

const auto kSaturate = PickForCpu(Avx512, Avx2, Fallback);

}  // namespace

void SaturateBlock(const float* y, float outGain, float inGain, float* s, int32_t n) {
  kSaturate(y, outGain, inGain, s, n);
}
