#include "FastPow.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The attack side's base is (1 - p) + c p, with the ramp position p up to
// 1 + 1/A when an attack begun during a release overshoots, and the target
// gain c from a smoothed table that can lie a little above 1, or c itself
// where the base would dip below 0; a non-finite input turns it into an
// infinity or a NaN. Rather than bound that set, every one of the 2^32 bit
// patterns is checked, negative ones and NaNs included: the lone call and
// the block kernel for this processor against the library's powf, on the
// bits. The second run of this test switches the library to its plain
// build with a tunable.
TEST(FastPowExhaustiveTest, EveryFloatMatchesPowf) {
  constexpr uint32_t kChunk = 1u << 16;
  constexpr uint64_t kChunks = (uint64_t{1} << 32) / kChunk;
  std::atomic<uint64_t> nextChunk{0};
  std::atomic<uint64_t> checked{0};
  std::mutex lock;
  uint64_t wrong = 0;
  std::vector<std::string> examples;

  auto report = [&](const char* path, float x, float expected, float actual) {
    const std::lock_guard<std::mutex> hold(lock);
    if (++wrong > 10) return;
    char line[96];
    std::snprintf(line, sizeof line, "%s: x=%08x powf=%08x FastPow09=%08x", path,
                  std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(expected),
                  std::bit_cast<uint32_t>(actual));
    examples.emplace_back(line);
  };
  auto work = [&] {
    std::vector<float> x(kChunk), block(kChunk);
    for (uint64_t c; (c = nextChunk.fetch_add(1, std::memory_order_relaxed)) < kChunks;) {
      for (uint32_t i = 0; i < kChunk; ++i) x[i] = std::bit_cast<float>(static_cast<uint32_t>(c * kChunk + i));
      FastPow09Block(x.data(), block.data(), kChunk);
      for (uint32_t i = 0; i < kChunk; ++i) {
        const float expected = powf(x[i], 0.9f);
        if (std::bit_cast<uint32_t>(block[i]) != std::bit_cast<uint32_t>(expected))
          report("block", x[i], expected, block[i]);
        const float lone = FastPow09(x[i]);
        if (std::bit_cast<uint32_t>(lone) != std::bit_cast<uint32_t>(expected))
          report("lone call", x[i], expected, lone);
      }
      checked.fetch_add(kChunk, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  RecordProperty("fused", FastPow09Fuses() ? "yes" : "no");
  EXPECT_EQ(checked.load(), uint64_t{1} << 32);
  EXPECT_EQ(wrong, 0u);
  for (const std::string& e : examples) ADD_FAILURE() << e;
}

}  // namespace
