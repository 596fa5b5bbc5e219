#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// FastTanh(x) returns, bit for bit, what glibc 2.36's tanhf returns for every
// float x (any NaN for NaN, -0 for -0), so a chain that switches to it keeps
// every sample it produced before.
//
// It repeats the library's single-precision steps in the library's order:
// tanh from t = expm1(-2|x|) below 1 and from t = expm1(2|x|) from 1 on,
// expm1 by reduction to r = y - k ln2 and a rational correction. The
// library's branches become constants computed from k and the range, so
// there is nothing to mispredict when audio wanders between the ranges, and
// a loop over samples vectorises. A single call is not quicker than the
// library's: the chain of dependent roundings that the result hangs on is the
// same length, and none of it may be shortened.
//
// Pure and stateless: safe on any thread; no call, no system call and no
// memory read.

namespace fast_tanh_detail {

constexpr float kLn2Hi = 0x1.62e3p-1f;  // k * kLn2Hi is exact for |k| < 2^7
constexpr float kLn2Lo = 0x1.2fefa2p-17f;
constexpr float kInvLn2 = 0x1.715476p+0f;
// Adding it rounds a small non-negative float to an integer, found in the
// low bits of the sum.
constexpr float kRoundToInteger = 0x1.8p23f;
// tanhf is exactly 1 from 9.0109138 on (the float after the last one whose
// result is below 1), and so is this function's arithmetic at 9.5; clamping
// there keeps infinities and huge inputs from turning into NaN on the way.
constexpr float kSaturated = 9.5f;

constexpr float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr uint32_t ToBits(float f) { return std::bit_cast<uint32_t>(f); }
constexpr uint32_t Mask(bool c) { return 0u - static_cast<uint32_t>(c); }

// c ? a : b, on the bits. Written as ?: the clamp below lets the compiler
// split off the saturated inputs, whose result it can fold, as a branch of
// their own, and a loop with that branch no longer vectorises.
constexpr float Pick(bool c, float a, float b) {
  const uint32_t m = Mask(c);
  return FromBits((ToBits(a) & m) | (ToBits(b) & ~m));
}

// 2^k for -127 < k < 128, k in two's complement.
constexpr float TwoToThe(uint32_t k) { return FromBits((0x7fu + k) << 23); }

// How expm1 and tanh end for each k. With w = e - r (Reduce below), the
// library ends expm1 in one of four ways, k = -j below 1 and k = j from 1 on:
//   below 1, j = 0:    -w
//   below 1, j = 1:    (-w) / 2 - 1/2
//   below 1, j >= 2:   (1 - w) 2^k - 1
//   from 1:            (1 - 2^-j - w) 2^k
// Each is ((lead - w) - tail) 2^k, tail being the library's last subtrahend
// over 2^k, with lead and tail 0 where a step is missing (subtracting 0 is
// exact). tanh is then -t / (t + 2) below 1 and 1 - 2 / (t + 2) from 1 on;
// both are unchanged by scaling t and 2 by 2^-k, which is exact, so with
// y = (lead - w) - tail the result is
//   offset - (y * yWeight + constant) / (y + two)
// with two = 2^(1 - k) and, below 1, yWeight = 1 and offset = constant = 0,
// from 1 on, yWeight = 0, constant = two and offset = 1.
struct Ending {
  float lead, tail, two, yWeight, constant, offset;
};

// The ending for k = j from 1 on (j is then 3 to 27) and for k = -j below 1
// (j 0 to 3), computed rather than looked up, so that a vector loop needs no
// gather: every field is a power of two, 1 - 2^-j (rounded as the library's
// constant is) or 0 and 1, picked per lane by the range and j.
inline Ending EndingFor(uint32_t j, bool below1) {
  const float two = Pick(below1, TwoToThe(1u + j), TwoToThe(1u - j));
  const float leadBelow1 = Pick(j >= 2u, 1.0f, 0.0f);
  const float tailBelow1 = Pick(j >= 2u, TwoToThe(j), Pick(j == 1u, 1.0f, 0.0f));
  return {Pick(below1, leadBelow1, 1.0f - TwoToThe(0u - j)), Pick(below1, tailBelow1, 0.0f),
          two, Pick(below1, 1.0f, 0.0f), Pick(below1, 0.0f, two), Pick(below1, 0.0f, 1.0f)};
}

struct Reduced {
  float r;  // y - k ln2, rounded
  float e;  // expm1's correction term, combined with the bits r lost
};

// expm1's core for y = k ln2 + r, with k given as the float kf. For k = 0
// the lost bits come out as +0 and e as the library's k = 0 term
// r * e - hxs, so one routine serves every k.
inline Reduced Reduce(float y, float kf) {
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

}  // namespace fast_tanh_detail

// Two simplifications of the library's steps leave every result unchanged,
// which the exhaustive test of all 2^32 inputs confirms:
// - |k| is 2|x| / ln2 rounded to nearest, even on ties, in place of the
//   library's truncation of that quotient plus 1/2 and its range tests.
//   They differ only where the rounded quotient is exactly halfway between
//   two integers (13 magnitudes); the neighbouring reduction gives the same
//   tanh there.
// - From j = 23 on the library forms expm1 as (r - (e + 2^-j) + 1) 2^j; the
//   form here can differ from it in the last place of t, but
//   2 / (t + 2) is then below 2^-21 and the difference never reaches the
//   rounded result.
// Inputs below 2^-26, zeros and subnormals included, come out as x from the
// same arithmetic, as the library's shortcut for them gives.
inline float FastTanh(float x) {
  using namespace fast_tanh_detail;
  // NaN fails the comparison and carries through the arithmetic.
  const float b = Pick(kSaturated < std::fabs(x), kSaturated, std::fabs(x));
  const bool below1 = b < 1.0f;
  const float signOfY = b - 1.0f;  // negative below 1

  const float rounded = (2.0f * kInvLn2) * b + kRoundToInteger;
  const uint32_t j = ToBits(rounded) - ToBits(kRoundToInteger);
  const float kf = std::copysign(rounded - kRoundToInteger, signOfY);
  const Reduced d = Reduce(std::copysign(2.0f * b, signOfY), kf);

  // A NaN's j means nothing; its result is NaN whatever the ending.
  const Ending end = EndingFor(j, below1);
  const float y = (end.lead - (d.e - d.r)) - end.tail;
  const float z = end.offset - (y * end.yWeight + end.constant) / (y + end.two);
  return std::copysign(z, x);
}
