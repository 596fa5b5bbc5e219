#pragma once

#include "FastPowLanes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fast_pow_detail {

// The vector kernels: out[i] = powf(base[i], 0.9f) for i < n, as the
// library's fused or plain build rounds it. Each width lives in a file of its
// own compiled for that vector unit (AVX2 with FMA; AVX-512F), so that its
// vectors pass between the inlined steps as that unit's registers.
void FusedAvx512(const float* base, float* out, int32_t n);
void PlainAvx512(const float* base, float* out, int32_t n);
void FusedAvx2(const float* base, float* out, int32_t n);
void PlainAvx2(const float* base, float* out, int32_t n);

// Internal linkage: every file instantiates these for its own lanes, built
// for its own vector unit, and none may be merged with another file's.
namespace {

// The C library's steps in its order, with its constants, so that every
// rounding happens where it happens there: log2 of the base in double, by a
// table of 1/c and log2(c) for c near the base's mantissa and a polynomial in
// r = z/c - 1; times the exponent; exp2 of that by a table of 2^(j/32) and a
// cubic. Written once over a lane type L, a single float or a vector of them,
// so that the lone call and the block loop cannot differ.

// The log table's 16 subintervals split [0x1.66p-1, 0x1.66p+0) by the top
// four mantissa bits of ix - kLogTableStart; a power of 2 takes every base
// there.
constexpr uint32_t kLogTableStart = 0x3f330000;
// log1p(r) / ln 2, in the library's pipelined order below.
constexpr double kLog[5] = {0x1.27616c9496e0bp-2, -0x1.71969a075c67ap-2, 0x1.ec70a6ca7baddp-2,
                            -0x1.7154748bef6c8p-1, 0x1.71547652ab82bp+0};
// 2^r ~ 1 + r (kExp[2] + r (kExp[1] + r kExp[0])) for |r| <= 1/64.
constexpr double kExp[3] = {0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1};
// Adding it rounds a double below 2^46 in magnitude to a multiple of 1/32,
// found as a count of 32nds in the low bits of the sum.
constexpr double kRoundTo32nds = 0x1.8p52 / 32;
// 0.9f widened to double: the exponent as the library multiplies by it.
constexpr double kPower = 0.9f;

constexpr uint32_t kQuietBit = 0x00400000;
constexpr uint32_t kDefaultNaN = 0xffc00000;  // what 0 / 0 gives on x86
constexpr uint32_t kInfinity = 0x7f800000;
constexpr uint32_t kOne = 0x3f800000;

// All ones in each lane where c holds.
template <class U, class Condition>
[[gnu::always_inline]] inline U Mask(Condition c) {
  if constexpr (std::is_same_v<Condition, bool>) {
    return U{0} - static_cast<U>(c);
  } else {
    return __builtin_bit_cast(U, c);
  }
}

// m ? a : b on the bits, lane by lane, so that the compiler keeps one path.
template <class U>
[[gnu::always_inline]] inline U Select(U m, U a, U b) {
  return (a & m) | (b & ~m);
}

// A constant in every lane; lanes as they are.
template <class F64, class T>
[[gnu::always_inline]] inline F64 Spread(T v) {
  if constexpr (std::is_same_v<T, F64>) {
    return v;
  } else {
    return F64{} + v;
  }
}

// a * b + c in one rounding where the library's fused build fuses it.
template <class L, bool kFused, class A, class B, class C>
[[gnu::always_inline]] inline typename L::F64 MulAdd(A a, B b, C c) {
  using F64 = typename L::F64;
  if constexpr (kFused) {
    return L::Fma(Spread<F64>(a), Spread<F64>(b), Spread<F64>(c));
  } else {
    return a * b + c;
  }
}

// log2 of the positive finite float whose bits are ix; a subnormal comes
// with its exponent field continued below zero.
template <class L, bool kFused>
[[gnu::always_inline]] inline typename L::F64 Log2(typename L::U32 ix) {
  using F64 = typename L::F64;
  using I32 = typename L::I32;
  using F32 = typename L::F32;
  const typename L::U32 offset = ix - kLogTableStart;
  const typename L::U32 top = offset & 0xff800000u;
  const LogEntry<F64> c = L::LookUpLog((offset >> 19) & 15u);
  const F64 k = L::Widen(__builtin_bit_cast(I32, top) >> 23);
  const F64 z = L::Widen(__builtin_bit_cast(F32, ix - top));

  const F64 r = MulAdd<L, kFused>(z, c.invc, -1.0);
  const F64 y0 = c.logc + k;
  const F64 r2 = r * r;
  const F64 y = MulAdd<L, kFused>(kLog[0], r, kLog[1]);
  const F64 p = MulAdd<L, kFused>(kLog[2], r, kLog[3]);
  const F64 r4 = r2 * r2;
  const F64 q = MulAdd<L, kFused>(kLog[4], r, y0);
  return MulAdd<L, kFused>(y, r4, MulAdd<L, kFused>(p, r2, q));
}

// 2^x rounded to float. With the exponent 0.9, |x| stays below 135, where
// the library's range checks (overflow above 128, zero from -150 down)
// change nothing, so there are none.
template <class L, bool kFused>
[[gnu::always_inline]] inline typename L::F32 Exp2(typename L::F64 x) {
  using F64 = typename L::F64;
  using U64 = typename L::U64;
  const F64 shifted = x + kRoundTo32nds;
  const U64 ki = __builtin_bit_cast(U64, shifted);
  const F64 r = x - (shifted - kRoundTo32nds);
  const F64 s = __builtin_bit_cast(F64, L::LookUpExp(ki & 31u) + (ki << 47));
  const F64 z = MulAdd<L, kFused>(kExp[0], r, kExp[1]);
  const F64 r2 = r * r;
  const F64 y = MulAdd<L, kFused>(z, r2, MulAdd<L, kFused>(kExp[2], r, 1.0));
  return L::Narrow(y * s);
}

// The power of a positive normal base, given as its bits.
template <class L, bool kFused>
[[gnu::always_inline]] inline typename L::F32 PowOfBits(typename L::U32 ix) {
  return Exp2<L, kFused>(kPower * Log2<L, kFused>(ix));
}

// Every base on one path. The library normalises a subnormal by scaling it
// by 2^23 and taking 23 off its exponent field, below zero for what follows;
// every other base outside the positive normals it answers before any
// arithmetic, so such a base goes through the arithmetic as 1 and the answer
// is blended in afterwards.
template <class L, bool kFused>
[[gnu::always_inline]] inline typename L::F32 Pow(typename L::F32 x) {
  using U32 = typename L::U32;
  const U32 ix = __builtin_bit_cast(U32, x);
  const U32 normal = Mask<U32>(ix - 0x00800000u < 0x7f000000u);
  const U32 subnormal = Mask<U32>(ix - 1u < 0x007fffffu);
  const U32 normalised = (__builtin_bit_cast(U32, x * 0x1p23f) & 0x7fffffffu) - (23u << 23);
  const U32 power = __builtin_bit_cast(
      U32, PowOfBits<L, kFused>(Select(normal, ix, Select(subnormal, normalised, U32{} + kOne))));

  const U32 magnitude = ix & 0x7fffffffu;
  const U32 special =
      Select(Mask<U32>(magnitude > kInfinity), ix | kQuietBit,
             Select(Mask<U32>(magnitude == kInfinity), U32{} + kInfinity,
                    Select(Mask<U32>(magnitude == 0u), U32{}, U32{} + kDefaultNaN)));
  return __builtin_bit_cast(typename L::F32, Select(normal | subnormal, power, special));
}

// count bases, at most a vector's, through the lanes; the lanes left over
// take zeros.
template <class L, bool kFused>
[[gnu::always_inline]] inline void Step(const float* base, float* out, int32_t count) {
  typename L::F32 x{};
  std::memcpy(&x, base, sizeof(float) * count);
  const typename L::F32 y = Pow<L, kFused>(x);
  std::memcpy(out, &y, sizeof(float) * count);
}

template <class L, bool kFused>
[[gnu::always_inline]] inline void Block(const float* base, float* out, int32_t n) {
  int32_t i = 0;
  for (; i + L::kLanes <= n; i += L::kLanes) Step<L, kFused>(base + i, out + i, L::kLanes);
  if (i < n) Step<L, kFused>(base + i, out + i, n - i);
}

}  // namespace
}  // namespace fast_pow_detail
