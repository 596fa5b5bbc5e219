// Without libFuzzer: runs a fuzz target's entry point over its seeds (files,
// or every file of a directory), deterministic damage to each (flipped bytes
// throughout, cut at many lengths) and a fixed set of generated inputs, so
// that every test run covers the error paths too. A target reports a fault by
// aborting. Usage: TARGET DAMAGED_VARIANTS SEED_FILE_OR_DIRECTORY...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

long runs = 0;

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  ++runs;
}

bool RunWithDamage(const std::filesystem::path& file, std::size_t variants) {
  std::ifstream in(file, std::ios::binary);
  const std::string seed{std::istreambuf_iterator<char>(in), {}};
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  Run(seed);
  const std::size_t n = seed.size();
  for (std::size_t k = 0; n > 0 && k < variants; ++k) {
    std::string damaged = seed;
    const std::size_t at = k * 7919 % n;  // a prime stride reaches every region
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (k % 8)));
    Run(damaged);
    Run(seed.substr(0, n * k / variants));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DAMAGED_VARIANTS SEED_FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }
  const auto variants = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10));
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) files.push_back(entry.path());
    } else {
      files.push_back(path);
    }
    for (const auto& file : files) {
      if (!RunWithDamage(file, variants)) return 1;
    }
  }
  uint32_t seed = 12345;
  constexpr int kGenerated = 200;
  for (int n = 0; n < kGenerated; ++n) {
    std::string bytes(64 + n * 40, '\0');
    for (char& b : bytes) {
      seed = seed * 1664525u + 1013904223u;
      b = static_cast<char>(seed >> 24);
    }
    Run(bytes);
  }
  std::printf("%ld inputs replayed\n", runs);
  return 0;
}
