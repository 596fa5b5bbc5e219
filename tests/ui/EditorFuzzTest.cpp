// The editor fuzzer's checks on pseudo-random event streams, so that every
// configuration runs them; the fuzzer itself searches further.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(EditorFuzzTest, RandomEventStreamsKeepGesturesWholeAndTheMeterFinite) {
  std::mt19937 rng(20261231);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> input(rng() % 600);
    for (auto& b : input) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
  }
}

}  // namespace
