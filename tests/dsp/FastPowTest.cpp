#include "FastPow.h"

#include <gtest/gtest.h>

#include <math.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }

std::string Hex(float f) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", Bits(f));
  return text;
}

// The library's answer, through a volatile pointer so that the compiler
// cannot work it out in its own way.
float (*volatile libmPowf)(float, float) = powf;
float Powf(float x) { return libmPowf(x, 0.9f); }

// Block results for each base on its own, and for all of them in one block.
std::vector<float> Block(const std::vector<float>& x) {
  std::vector<float> y(x.size());
  FastPow09Block(x.data(), y.data(), static_cast<int32_t>(x.size()));
  return y;
}

// Where the library's paths part and where its two builds differ: checked
// in every build, with both signs of each, against powf on the same bits
// (NaNs included), by the lone call, a block of one and a block of all.
TEST(FastPowTest, EdgesMatchPowf) {
  struct Row {
    uint32_t bits;
    const char* why;
  };
  const Row rows[] = {
      {0x00000000, "zero"},
      {0x00000001, "smallest subnormal, a subnormal result"},
      {0x00000002, "subnormal"},
      {0x003fffff, "subnormal"},
      {0x007fffff, "largest subnormal"},
      {0x00800000, "smallest normal"},
      {0x0c000000, "below 2^-140, where |0.9 log2 x| passes 126"},
      {0x12289b12, "a base where the library's two builds differ"},
      {0x3f330000, "where the log table's first subinterval starts"},
      {0x3f32ffff, "just below it, the last subinterval one octave down"},
      {0x3f7fffff, "largest below 1"},
      {0x3f800000, "1"},
      {0x3f800001, "smallest above 1"},
      {0x3f8147ae, "1.01, a smoothed target just above 1"},
      {0x3f820000, "1 + 1/64, an overshooting ramp with a short attack"},
      {0x527665fc, "the other base where the two builds differ"},
      {0x7f7fffff, "largest finite"},
      {0x7f800000, "infinity"},
      {0x7f800001, "signalling NaN"},
      {0x7fc00000, "quiet NaN"},
      {0x7fffffff, "NaN with every payload bit"},
  };
  std::vector<float> all;
  for (const Row& r : rows)
    for (const uint32_t sign : {0u, 0x80000000u}) all.push_back(Float(r.bits | sign));
  const std::vector<float> together = Block(all);
  for (size_t i = 0; i < all.size(); ++i) {
    const float x = all[i];
    const uint32_t expected = Bits(Powf(x));
    const char* why = rows[i / 2].why;
    EXPECT_EQ(Bits(FastPow09(x)), expected) << why << ", lone call: x=" << Hex(x);
    EXPECT_EQ(Bits(Block({x})[0]), expected) << why << ", block of one: x=" << Hex(x);
    EXPECT_EQ(Bits(together[i]), expected) << why << ", block of all: x=" << Hex(x);
  }
}

// A few results stated outright, so that the tests do not rest on libm alone.
TEST(FastPowTest, KnownValues) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float x;
    uint32_t y;
    const char* why;
  };
  const Row rows[] = {
      {1.0f, 0x3f800000, "1 stays 1"},
      {0.5f, 0x3f092fe0, "2^-0.9"},
      {0.25f, 0x3e93088d, "2^-1.8"},
      {0x1p-149f, 0x0000776e, "the smallest subnormal"},
      {0.0f, 0x00000000, "zero"},
      {-0.0f, 0x00000000, "minus zero gives plus zero"},
      {inf, 0x7f800000, "infinity"},
      {-inf, 0x7f800000, "minus infinity gives plus infinity"},
      {Float(0x7f800001), 0x7fc00001, "a signalling NaN comes back quiet"},
      {Float(0xff812345), 0xffc12345, "a negative NaN keeps its sign and payload"},
      {-0.5f, 0xffc00000, "a negative base: the default NaN"},
      {-0x1p-149f, 0xffc00000, "a negative subnormal too"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Bits(FastPow09(r.x)), r.y) << r.why;
    EXPECT_EQ(Bits(Block({r.x})[0]), r.y) << r.why;
  }
}

// Every length from empty to a few vectors and a tail, apart and in place:
// the same results as lone calls, and nothing written past the end.
TEST(FastPowTest, BlocksOfAnyLengthApartAndInPlace) {
  constexpr int32_t kLongest = 41;
  constexpr float kGuard = -7.0f;
  std::vector<float> bases(kLongest);
  for (int32_t i = 0; i < kLongest; ++i)
    bases[i] = i % 7 == 3 ? Float(0x00012345u * static_cast<uint32_t>(i))  // subnormals
                          : 0.03f * static_cast<float>(i);                  // 0 to 1.2
  for (int32_t n = 0; n <= kLongest; ++n) {
    std::vector<float> out(kLongest + 1, kGuard);
    FastPow09Block(bases.data(), out.data(), n);
    std::vector<float> inPlace(bases.begin(), bases.begin() + n);
    inPlace.push_back(kGuard);
    FastPow09Block(inPlace.data(), inPlace.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t expected = Bits(FastPow09(bases[i]));
      EXPECT_EQ(Bits(out[i]), expected) << "n=" << n << " i=" << i;
      EXPECT_EQ(Bits(inPlace[i]), expected) << "in place, n=" << n << " i=" << i;
    }
    EXPECT_EQ(out[n], kGuard) << "n=" << n;
    EXPECT_EQ(inPlace[n], kGuard) << "in place, n=" << n;
  }
}

// Without a tunable the library fuses exactly where the processor has FMA
// and AVX2; the test run that switches them off for the library says so in
// BRIVANE_EXPECT_POWF=plain, and then the plain build must be the one
// followed even though the processor could fuse.
TEST(FastPowTest, FollowsTheLibrarysPick) {
  // Read before any thread of the test starts.
  const char* expected = std::getenv("BRIVANE_EXPECT_POWF");  // NOLINT(concurrency-mt-unsafe)
  if (expected != nullptr && std::strcmp(expected, "plain") == 0) {
    EXPECT_FALSE(FastPow09Fuses());
  } else {
    __builtin_cpu_init();
    EXPECT_EQ(FastPow09Fuses(), __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2"));
  }
  // This machine's C library carries both replicated builds, so the replica,
  // not the library's own powf, is what the other tests check.
  EXPECT_TRUE(FastPow09Replicates());
}

}  // namespace
