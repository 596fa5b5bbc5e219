// The library's powf(x, 0.9f) over AVX-512F lanes, this file being compiled for that
// vector unit.
#include "FastPowMath.h"

namespace fast_pow_detail {

void FusedAvx512(const float* base, float* out, int32_t n) { Block<Avx512Lanes, true>(base, out, n); }
void PlainAvx512(const float* base, float* out, int32_t n) { Block<Avx512Lanes, false>(base, out, n); }

}  // namespace fast_pow_detail
