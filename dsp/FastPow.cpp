#include "FastPow.h"

#include "FastPowMath.h"

#include <math.h>

#include <cstdint>

namespace {

using namespace fast_pow_detail;

// A lone call takes the special bases aside: a branch that the attack side
// almost never takes costs less than blending.
template <bool kFused>
[[gnu::always_inline]] inline float Lone(float x) {
  const uint32_t ix = __builtin_bit_cast(uint32_t, x);
  if (ix - 0x00800000u < 0x7f000000u) [[likely]]
    return PowOfBits<ScalarLanes, kFused>(ix);
  return Pow<ScalarLanes, kFused>(x);
}

using BlockFn = void (*)(const float*, float*, int32_t);

// The AVX2 kernels' file is compiled for FMA as well.
BlockFn PickVectorUnit(BlockFn avx512, BlockFn avx2, BlockFn fallback) {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return avx2;
  return fallback;
}

// Without AVX2 a float at a time. The fused form is only reached if the
// library fuses on such a processor, which its pick rules out; fma() from
// the library then keeps the results right.
void FusedFallback(const float* b, float* o, int32_t n) {
  for (int32_t i = 0; i < n; ++i) o[i] = Lone<true>(b[i]);
}
void PlainFallback(const float* b, float* o, int32_t n) {
  for (int32_t i = 0; i < n; ++i) o[i] = Lone<false>(b[i]);
}

[[gnu::target("fma")]] float FusedLone(float b) { return Lone<true>(b); }
float PlainLone(float b) { return Lone<false>(b); }

// One of the two floats where the library's two builds of powf differ (in
// the last place; the other is 0x1.eccbf8p+37), found by comparing both
// forms over every float. The result is the fused build's.
constexpr float kProbe = 0x1.513624p-91f;
constexpr uint32_t kProbeFused = 0x16afcbdb;

bool LibmFuses() {
  // Through a volatile pointer, so that the compiler cannot work it out.
  float (*volatile libmPowf)(float, float) = powf;
  return __builtin_bit_cast(uint32_t, libmPowf(kProbe, 0.9f)) == kProbeFused;
}

// The library's own powf, for a C library whose powf is not one of the two
// builds replicated here.
float LibmLone(float b) { return powf(b, 0.9f); }
void LibmBlock(const float* b, float* o, int32_t n) {
  for (int32_t i = 0; i < n; ++i) o[i] = powf(b[i], 0.9f);
}

// Whether the replica agrees with the library on bases spread over what the
// attack side hands it, beyond, and both probes: a library of another
// version could round differently, and then the library itself is used.
bool AgreesWithLibm(BlockFn block, float (*lone)(float)) {
  constexpr int32_t kCount = 1024;
  float bases[kCount];
  for (int32_t i = 0; i < kCount; ++i)
    bases[i] = static_cast<float>(i) * (2.0f / static_cast<float>(kCount)) + 1.0e-3f * static_cast<float>(i % 7);
  bases[0] = kProbe;
  bases[1] = 0x1.eccbf8p+37f;
  float out[kCount];
  block(bases, out, kCount);
  float (*volatile libmPowf)(float, float) = powf;
  for (int32_t i = 0; i < kCount; ++i) {
    const uint32_t want = __builtin_bit_cast(uint32_t, libmPowf(bases[i], 0.9f));
    if (__builtin_bit_cast(uint32_t, out[i]) != want || __builtin_bit_cast(uint32_t, lone(bases[i])) != want)
      return false;
  }
  return true;
}

struct Kernels {
  BlockFn block;
  float (*lone)(float);
};

Kernels Pick(bool fuses) {
  const Kernels replica = fuses ? Kernels{PickVectorUnit(FusedAvx512, FusedAvx2, FusedFallback), FusedLone}
                                : Kernels{PickVectorUnit(PlainAvx512, PlainAvx2, PlainFallback), PlainLone};
  return AgreesWithLibm(replica.block, replica.lone) ? replica : Kernels{LibmBlock, LibmLone};
}

const bool kFuses = LibmFuses();
const Kernels kKernels = Pick(kFuses);
const BlockFn kBlock = kKernels.block;
float (*const kLone)(float) = kKernels.lone;

}  // namespace

float FastPow09(float base) { return kLone(base); }

void FastPow09Block(const float* base, float* out, int32_t n) { kBlock(base, out, n); }

bool FastPow09Fuses() { return kFuses; }

bool FastPow09Replicates() { return kBlock != LibmBlock; }
