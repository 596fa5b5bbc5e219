#include "FastTanh.h"
#include "Saturation.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }

// NaN for NaN; otherwise the very same bits, so -0 and +0 differ.
bool Same(float expected, float actual) {
  if (std::isnan(expected) || std::isnan(actual)) return std::isnan(expected) && std::isnan(actual);
  return Bits(expected) == Bits(actual);
}

std::string Hex(float f) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", Bits(f));
  return text;
}

// Every input pattern in an optimised build. Sanitised and unoptimised builds
// run many times slower, so they test every 61st pattern unless
// BRIVANE_TANH_STRIDE says otherwise (BRIVANE_TANH_STRIDE=1: all of them).
uint32_t Stride() {
  if (const char* text = std::getenv("BRIVANE_TANH_STRIDE")) {  // NOLINT(concurrency-mt-unsafe)
    const long stride = std::strtol(text, nullptr, 10);
    if (stride >= 1 && stride <= (1L << 30)) return static_cast<uint32_t>(stride);
  }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
  return 61;
#else
  return 1;
#endif
}

// Called through a volatile pointer: the compiler cannot inline it into a
// loop and vectorise it, so this is the code a lone call runs.
float (*volatile scalarTanh)(float) = FastTanh;

// The chain's own block pass (vectorised, for this CPU's widest unit) with
// unit gains: the code a batch of samples runs.
void TanhOfBlock(const float* x, float* y, int n) { SaturateBlock(x, 1.0f, 1.0f, y, n); }

struct Mismatches {
  std::mutex lock;
  uint64_t count = 0;
  std::vector<std::string> examples;

  void Add(float x, float expected, float actual, const char* path) {
    std::lock_guard<std::mutex> hold(lock);
    if (++count <= 10)
      examples.push_back(std::string(path) + " x=" + Hex(x) + " tanhf=" + Hex(expected) +
                         " FastTanh=" + Hex(actual));
  }
};

// The whole input space, cut into blocks that the threads take in turn;
// each input goes through libm, the lone-call path and the block path.
TEST(FastTanhTest, EveryInputMatchesTanhf) {
  const uint64_t stride = Stride();
  RecordProperty("stride", std::to_string(stride));
  if (stride != 1) std::printf("testing every %llu-th input pattern\n", static_cast<unsigned long long>(stride));

  constexpr int kBlock = 4096;
  constexpr uint64_t kPatterns = uint64_t{1} << 32;
  const uint64_t count = (kPatterns + stride - 1) / stride;
  const uint64_t blocks = (count + kBlock - 1) / kBlock;
  std::atomic<uint64_t> nextBlock{0};
  std::atomic<uint64_t> tested{0};
  Mismatches mismatches;

  auto work = [&] {
    std::vector<float> x(kBlock), expected(kBlock), block(kBlock);
    for (uint64_t b; (b = nextBlock.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
      int n = 0;
      for (uint64_t i = b * kBlock; n < kBlock && i < count; ++i, ++n)
        x[n] = Float(static_cast<uint32_t>(i * stride));
      for (int i = 0; i < n; ++i) expected[i] = tanhf(x[i]);
      TanhOfBlock(x.data(), block.data(), n);
      for (int i = 0; i < n; ++i) {
        if (!Same(expected[i], block[i])) mismatches.Add(x[i], expected[i], block[i], "block");
        const float lone = scalarTanh(x[i]);
        if (!Same(expected[i], lone)) mismatches.Add(x[i], expected[i], lone, "call");
      }
      tested.fetch_add(n, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(tested.load(), count);
  EXPECT_EQ(mismatches.count, 0u);
  for (const std::string& e : mismatches.examples) ADD_FAILURE() << e;
}

// Where the library changes method, where this function's simplifications
// could show, and the special values: checked in every build, also when the
// exhaustive test above runs strided. Both signs of each.
TEST(FastTanhTest, EdgesOfEveryRangeMatchTanhf) {
  struct Row {
    uint32_t bits;
    const char* why;
  };
  const Row rows[] = {
      {0x00000000, "zero keeps its sign"},
      {0x00000001, "smallest subnormal"},
      {0x007fffff, "largest subnormal"},
      {0x00800000, "smallest normal"},
      {0x24000000, "2^-55, the library's x * (1 + x) shortcut ends"},
      {0x327fffff, "just below 2^-26, where expm1 returns its argument"},
      {0x32800000, "2^-26"},
      {0x3e317217, "2|x| just below ln2 / 2, expm1 without reduction"},
      {0x3e317218, "2|x| = ln2 / 2 rounded, still k = 0"},
      {0x3e317219, "2|x| above ln2 / 2, k = -1"},
      {0x3f051591, "2|x| just below 3 ln2 / 2"},
      {0x3f051592, "2|x| at 3 ln2 / 2, k from rounding"},
      {0x3f5dce9e, "a quotient tie: k one off the library's, same result"},
      {0x3f7fffff, "largest below 1, tanh from expm1(-2|x|)"},
      {0x3f800000, "1, tanh from expm1(2|x|)"},
      {0x3fc7a05b, "a quotient tie"},
      {0x403c8939, "a quotient tie"},
      {0x403c893a, "a quotient tie"},
      {0x4068e5bf, "a quotient tie"},
      {0x4068e5c0, "a quotient tie"},
      {0x408aa123, "a quotient tie"},
      {0x40a0cf66, "a quotient tie"},
      {0x40b6fda9, "a quotient tie"},
      {0x40cd2bec, "a quotient tie"},
      {0x40e35a2f, "a quotient tie"},
      {0x40f98872, "a quotient tie: the library's first k = 23, here k = 22"},
      {0x40f98873, "k = 23 on both sides, the library's other expm1 form"},
      {0x4112f27c, "a quotient tie"},
      {0x41102cb3, "the last input whose result is below 1"},
      {0x41102cb4, "the first whose result is 1"},
      {0x4117ffff, "just below the clamp"},
      {0x41180000, "the clamp"},
      {0x41afffff, "just below 22, the library's own saturation"},
      {0x41b00000, "22"},
      {0x7f7fffff, "largest finite"},
      {0x7f800000, "infinity gives 1"},
      {0x7f800001, "signalling NaN"},
      {0x7fc00000, "quiet NaN"},
      {0x7fffffff, "NaN with every payload bit"},
  };
  for (const Row& r : rows) {
    for (const uint32_t sign : {0u, 0x80000000u}) {
      const float x = Float(r.bits | sign);
      EXPECT_TRUE(Same(tanhf(x), FastTanh(x)))
          << r.why << ": x=" << Hex(x) << " tanhf=" << Hex(tanhf(x)) << " FastTanh=" << Hex(FastTanh(x));
    }
  }
}

// A few results stated outright, so the test does not rest on libm alone.
TEST(FastTanhTest, KnownValues) {
  struct Row {
    float x, y;
    const char* why;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {3.0f, 0.9950548f, "the second stage's output for 3.0 at rest"},
      {20.0f, 1.0f, "saturated"},
      {inf, 1.0f, "infinity"},
      {-inf, -1.0f, "minus infinity"},
      {-0.0f, -0.0f, "minus zero"},
      {0x1p-30f, 0x1p-30f, "tiny inputs pass through"},
  };
  for (const Row& r : rows) EXPECT_EQ(Bits(FastTanh(r.x)), Bits(r.y)) << r.why;
  EXPECT_TRUE(std::isnan(FastTanh(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
