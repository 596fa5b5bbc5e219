// Replays fuzz inputs without libFuzzer, so every build checks them: each
// file of the directories or files named on the command line, then a fixed
// set of generated inputs. Exits non-zero only through ProcessFuzzOne's abort.

#include "ProcessFuzz.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void Replay(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  ProcessFuzzOne(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (!std::filesystem::is_directory(path)) {
      Replay(path);
      ++replayed;
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      Replay(entry.path());
      ++replayed;
    }
  }
  uint32_t seed = 12345;
  constexpr int kGenerated = 200;
  for (int n = 0; n < kGenerated; ++n) {
    std::vector<uint8_t> bytes(64 + n * 40);
    for (uint8_t& b : bytes) {
      seed = seed * 1664525u + 1013904223u;
      b = static_cast<uint8_t>(seed >> 24);
    }
    ProcessFuzzOne(bytes.data(), bytes.size());
  }
  std::printf("%d inputs replayed, %d generated\n", replayed, kGenerated);
  return 0;
}
