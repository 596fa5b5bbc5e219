#pragma once

#include <immintrin.h>

#include <cstdint>

// The C library's powf tables, and the lane types FastPow's arithmetic runs
// on: one float at a time, four (AVX2) or eight (AVX-512). Each gives the
// types of its lanes, a fused multiply-add, the conversions between float
// and double and the table look-ups; the arithmetic itself is written once,
// over any of them, in FastPowMath.h. The vector lanes are used only in the
// files compiled for their unit.

namespace fast_pow_detail {

// 1/c and log2(c) for the 16 subintervals of the mantissa, bases from
// 0x1.66p-1 up mapping to c between 2/3 and 4/3.
alignas(64) inline constexpr double kInvC[16] = {
    0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010b0p+0, 0x1.3c995b0b80385p+0,
    0x1.30d190c8864a5p+0, 0x1.25e227b0b8ea0p+0, 0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
    0x1.0953f419900a7p+0, 0x1.0000000000000p+0, 0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aa0p-1,
    0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1,
};
alignas(64) inline constexpr double kLogC[16] = {
    -0x1.efec65b963019p-2, -0x1.b0b6832d4fca4p-2, -0x1.7418b0a1fb77bp-2, -0x1.39de91a6dcf7bp-2,
    -0x1.01d9bf3f2b631p-2, -0x1.97c1d1b3b7af0p-3, -0x1.2f9e393af3c9fp-3, -0x1.960cbbf788d5cp-4,
    -0x1.a6f9db6475fcep-5, 0.0, 0x1.338ca9f24f53dp-4, 0x1.476a9543891bap-3,
    0x1.e840b4ac4e4d2p-3, 0x1.40645f0c6651cp-2, 0x1.88e9c2c1b9ff8p-2, 0x1.ce0a44eb17bccp-2,
};

// The bits of 2^(j/32) for j = 0 to 31, less j << 47, so that adding the
// bits of the rounded exponent shifted by 47 both adds its integer part to
// the exponent field and cancels j.
alignas(64) inline constexpr uint64_t kExpTable[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

template <class F64>
struct LogEntry {
  F64 invc, logc;
};

struct ScalarLanes {
  using F32 = float;
  using U32 = uint32_t;
  using I32 = int32_t;
  using F64 = double;
  using U64 = uint64_t;
  // A single instruction where the caller is built for FMA, else a call.
  static F64 Fma(F64 a, F64 b, F64 c) { return __builtin_fma(a, b, c); }
  static F64 Widen(I32 v) { return v; }
  static F64 Widen(F32 v) { return v; }
  static F32 Narrow(F64 v) { return static_cast<F32>(v); }
  static LogEntry<F64> LookUpLog(U32 i) { return {kInvC[i], kLogC[i]}; }
  static U64 LookUpExp(U64 i) { return kExpTable[i]; }
};

// kLanes of each type, in vectors: the doubles fill a register, the floats,
// as many, half of one.
template <int32_t kCount>
struct VectorLanes {
  static constexpr int32_t kLanes = kCount;
  typedef float F32 __attribute__((vector_size(4 * kCount)));
  typedef uint32_t U32 __attribute__((vector_size(4 * kCount)));
  typedef int32_t I32 __attribute__((vector_size(4 * kCount)));
  typedef double F64 __attribute__((vector_size(8 * kCount)));
  typedef uint64_t U64 __attribute__((vector_size(8 * kCount)));
};

// The table entries are loaded lane by lane: AVX2's gathers took longer
// than that on the AMD processor this was measured on.
struct Avx2Lanes : VectorLanes<4> {
  static F64 Fma(F64 a, F64 b, F64 c) { return _mm256_fmadd_pd(a, b, c); }
  static F64 Widen(I32 v) { return _mm256_cvtepi32_pd(__m128i(v)); }
  static F64 Widen(F32 v) { return _mm256_cvtps_pd(v); }
  static F32 Narrow(F64 v) { return _mm256_cvtpd_ps(v); }
  static LogEntry<F64> LookUpLog(U32 i) {
    return {F64{kInvC[i[0]], kInvC[i[1]], kInvC[i[2]], kInvC[i[3]]},
            F64{kLogC[i[0]], kLogC[i[1]], kLogC[i[2]], kLogC[i[3]]}};
  }
  static U64 LookUpExp(U64 i) {
    return U64{kExpTable[i[0]], kExpTable[i[1]], kExpTable[i[2]], kExpTable[i[3]]};
  }
};

// Tables of 16 doubles fit two registers, so a look-up is one permutation
// of them; the table of 32, two and a blend. AVX-512F alone, which is all
// the dispatch asks the processor for.
struct Avx512Lanes : VectorLanes<8> {
  static F64 Fma(F64 a, F64 b, F64 c) { return _mm512_fmadd_pd(a, b, c); }
  // Masked conversions with every lane on, for the same reason as
  // Avx2Lanes' gathers.
  static constexpr __mmask8 kAll = 0xff;
  static F64 Widen(I32 v) { return _mm512_maskz_cvtepi32_pd(kAll, __m256i(v)); }
  static F64 Widen(F32 v) { return _mm512_maskz_cvtps_pd(kAll, v); }
  static F32 Narrow(F64 v) { return _mm512_maskz_cvtpd_ps(kAll, v); }
  static LogEntry<F64> LookUpLog(U32 i) {
    const __m512i wide = _mm512_maskz_cvtepu32_epi64(kAll, __m256i(i));
    return {_mm512_permutex2var_pd(_mm512_load_pd(kInvC), wide, _mm512_load_pd(kInvC + 8)),
            _mm512_permutex2var_pd(_mm512_load_pd(kLogC), wide, _mm512_load_pd(kLogC + 8))};
  }
  static U64 LookUpExp(U64 i) {
    const __m512i* table = reinterpret_cast<const __m512i*>(kExpTable);
    const __m512i low = _mm512_permutex2var_epi64(table[0], __m512i(i), table[1]);
    const __m512i high = _mm512_permutex2var_epi64(table[2], __m512i(i), table[3]);
    return U64(_mm512_mask_blend_epi64(_mm512_test_epi64_mask(__m512i(i), _mm512_set1_epi64(16)), low, high));
  }
};

}  // namespace fast_pow_detail
