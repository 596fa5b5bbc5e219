#include "Saturation.h"

#include "FastTanh.h"

[[gnu::target_clones("avx512f", "avx2", "default")]]
void SaturateBlock(const float* y, float outGain, float inGain, float* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = FastTanh((y[i] * outGain) * inGain);
}
