// Without libFuzzer: runs a fuzz target's entry point over seed files and
// deterministic damage to each (flipped bytes throughout, cut at many
// lengths), so that every test run covers the error paths too.
// Usage: TARGET SEED_FILE...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_FILE...\n", argv[0]);
    return 2;
  }
  long runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string seed{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    Run(seed);
    const std::size_t n = seed.size();
    constexpr std::size_t kVariants = 400;
    for (std::size_t k = 0; n > 0 && k < kVariants; ++k) {
      std::string damaged = seed;
      const std::size_t at = k * 7919 % n;  // a prime stride reaches every region
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << (k % 8)));
      Run(damaged);
      Run(seed.substr(0, n * k / kVariants));
      runs += 2;
    }
  }
  std::printf("%ld inputs replayed\n", runs + argc - 1);
  return 0;
}
