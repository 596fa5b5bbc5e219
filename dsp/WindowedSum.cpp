/*
 * Computes FIR outputs in vector lanes, through a kernel matched to the CPU. Each kernel hands the
 * next unwritten index from wide passes to single-vector passes and then to a serial loop, so that
 * together they write each output below count once.
 */
#include "WindowedSum.h"

#include "CpuDispatch.h"

#include <cstddef>
#include <cstring>

namespace {

// Each lane owns one output and adds its products in ascending k, so the
// result is bit-identical to the serial loop; several accumulators per pass
// hide the latency of the dependent additions.
template <typename V, int32_t kLanes, int32_t kBlocks>
[[gnu::always_inline]] inline int32_t Blocks(const float* in, const float* c,
                                             int32_t taps, float* out,
                                             int32_t n, int32_t count) {
  constexpr int32_t kStride = kLanes * kBlocks;
  // Runs only while a full stride fits and returns the first index left over, which the next pass
  // takes as its start.
  for (; n + kStride <= count; n += kStride) {
    V acc[kBlocks] = {};
    for (int32_t k = 0; k < taps; ++k) {
      const float ck = c[k];
      // Input of the first lane for tap k; the lanes after it read the following samples. At n = 0
      // and k = taps - 1 this reaches back to in[1 - taps].
      const float* newest = in + (n - k);
      for (int32_t b = 0; b < kBlocks; ++b) {
        V x;
        // Copied with memcpy because n - k gives addresses without vector alignment.
        std::memcpy(&x, newest + static_cast<ptrdiff_t>(b) * kLanes, sizeof x);
        acc[b] = acc[b] + x * ck;
      }
    }
    // Later outputs read earlier inputs again, so out must not overlap in.
    std::memcpy(out + n, acc, sizeof acc);
  }
  return n;
}

void Serial(const float* in, const float* c, int32_t taps, float* out,
            int32_t n, int32_t count) {
  for (; n < count; ++n) {
    float sum = 0.0f;
    for (int32_t k = 0; k < taps; ++k) sum = sum + in[n - k] * c[k];
    out[n] = sum;
  }
}

using V16 = float __attribute__((vector_size(64)));
using V8 = float __attribute__((vector_size(32)));
using V4 = float __attribute__((vector_size(16)));

[[gnu::target("avx512f")]] void RunAvx512(const float* in, const float* c,
                                          int32_t taps, float* out,
                                          int32_t count) {
  // With count = 150, the 128-wide pass writes 0..127, the 16-wide pass 128..143 and Serial
  // 144..149.
  int32_t n = Blocks<V16, 16, 8>(in, c, taps, out, 0, count);
  n = Blocks<V16, 16, 1>(in, c, taps, out, n, count);
  Serial(in, c, taps, out, n, count);
}

[[gnu::target("avx2")]] void RunAvx2(const float* in, const float* c,
                                     int32_t taps, float* out, int32_t count) {
  int32_t n = Blocks<V8, 8, 6>(in, c, taps, out, 0, count);
  n = Blocks<V8, 8, 1>(in, c, taps, out, n, count);
  Serial(in, c, taps, out, n, count);
}

void RunSse(const float* in, const float* c, int32_t taps, float* out,
            int32_t count) {
  int32_t n = Blocks<V4, 4, 6>(in, c, taps, out, 0, count);
  n = Blocks<V4, 4, 1>(in, c, taps, out, n, count);
  Serial(in, c, taps, out, n, count);
}

// Chosen once when the library loads, so the audio thread only makes a call.
const auto kKernel = PickForCpu(RunAvx512, RunAvx2, RunSse);

}  // namespace

void WindowedSum(const float* in, const float* coefficients, int32_t taps,
                 float* out, int32_t count) {
  kKernel(in, coefficients, taps, out, count);
}
