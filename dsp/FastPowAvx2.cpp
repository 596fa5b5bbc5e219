// The library's powf(x, 0.9f) over AVX2 lanes (with FMA), this file being compiled for that
// vector unit.
#include "FastPowMath.h"

namespace fast_pow_detail {

void FusedAvx2(const float* base, float* out, int32_t n) { Block<Avx2Lanes, true>(base, out, n); }
void PlainAvx2(const float* base, float* out, int32_t n) { Block<Avx2Lanes, false>(base, out, n); }

}  // namespace fast_pow_detail
