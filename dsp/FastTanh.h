#pragma once

#include <bit>
#include <cstdint>

// FastTanh(x) returns, bit for bit, what glibc 2.36's tanhf returns for every
// float x (NaN for NaN, -0 for -0), so a chain that switches to it produces
// exactly the samples it produced before, only sooner. It repeats the
// library's single-precision steps in the library's order: tanh from
// expm1(±2|x|), expm1 by reduction to r = y - k ln2 and a rational
// correction. What it leaves out is the work that tanh's arguments never
// reach inside expm1 (its overflow, infinity and k = ±1 fast paths) and the
// call itself, so it inlines into the per-sample loop.
// Pure and stateless: safe on any thread, no memory access, no system call.

namespace fast_tanh_detail {

constexpr float kLn2Hi = 0x1.62e3p-1f;  // k * kLn2Hi is exact for |k| < 2^8
constexpr float kLn2Lo = 0x1.2fefa2p-17f;
constexpr float kInvLn2 = 0x1.715476p+0f;

constexpr float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// 2^k for the small k this reduction produces.
constexpr float TwoToThe(int32_t k) {
  return FromBits(static_cast<uint32_t>(0x7f + k) << 23);
}

struct Reduction {
  float r;  // y - k ln2, rounded
  float e;  // expm1's correction term, already combined with r's lost bits
};

// expm1's core for y = k ln2 + r. With k = 0 the lost bits c are +0 and e
// comes out as the library's k = 0 term r * e - hxs, so one routine serves
// every k.
inline Reduction Reduce(float y, int32_t k) {
  const float kf = static_cast<float>(k);
  const float hi = y - kf * kLn2Hi;
  const float lo = kf * kLn2Lo;
  const float r = hi - lo;
  const float c = (hi - r) - lo;
  const float hfx = 0.5f * r;
  const float hxs = r * hfx;
  const float r1 =
      1.0f +
      hxs * (-0x1.111112p-5f +
             hxs * (0x1.a01a02p-10f +
                    hxs * (-0x1.4ce19ap-14f +
                           hxs * (0x1.0cfca8p-18f + hxs * -0x1.afdb76p-23f))));
  const float t = 3.0f - r1 * hfx;
  const float e = hxs * ((r1 - t) / (6.0f - r * t));
  return {r, (r * (e - c) - c) - hxs};
}

// expm1(y) for y = -2|x| with 2^-26 <= |x| < 1, so y lies in (-2, -2^-25].
inline float Expm1Negative(float y) {
  const float m = -y;
  int32_t k = 0;
  if (m > 0x1.62e43p-2f) {  // beyond ln2 / 2
    k = m < 0x1.0a2b24p+0f ? -1 : static_cast<int32_t>(kInvLn2 * y - 0.5f);
  }
  const Reduction d = Reduce(y, k);
  if (k == 0) return d.r - d.e;
  if (k == -1) return 0.5f * (d.r - d.e) - 0.5f;
  return (1.0f - (d.e - d.r)) * TwoToThe(k) - 1.0f;
}

// expm1(y) for y = 2|x| with 1 <= |x| < kSaturated, so k runs from 3 to 27.
inline float Expm1Positive(float y) {
  const int32_t k = static_cast<int32_t>(kInvLn2 * y + 0.5f);
  const Reduction d = Reduce(y, k);
  if (k < 23) {
    const float oneMinusTwoToMinusK =
        FromBits(0x3f800000u - (0x1000000u >> k));
    return (oneMinusTwoToMinusK - (d.e - d.r)) * TwoToThe(k);
  }
  return ((d.r - (d.e + TwoToThe(-k))) + 1.0f) * TwoToThe(k);
}

// At and above this magnitude tanhf has rounded to exactly ±1 (the last
// value below 1 is at 9.0109129).
constexpr float kSaturated = 9.5f;

}  // namespace fast_tanh_detail

inline float FastTanh(float x) {
  using namespace fast_tanh_detail;
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const uint32_t sign = bits & 0x80000000u;
  const float a = FromBits(bits & 0x7fffffffu);
  float z;
  if (a < 1.0f) {
    // Below 2^-26 the quotient rounds back to x itself, zeros included.
    if (a < 0x1p-26f) return x;
    const float t = Expm1Negative(-2.0f * a);
    z = -t / (t + 2.0f);
  } else if (a < kSaturated) {
    const float t = Expm1Positive(2.0f * a);
    z = 1.0f - 2.0f / (t + 2.0f);
  } else {
    if (a != a) return x + x;  // NaN, quietened
    z = 1.0f;                  // infinities included
  }
  return FromBits(std::bit_cast<uint32_t>(z) | sign);
}
