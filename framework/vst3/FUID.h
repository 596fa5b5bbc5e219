#pragma once

#include <cstdint>

namespace Steinberg {

// A class id of four 32-bit words. On this platform its 16 bytes are the
// words one after the other, each most significant byte first.
class FUID {
public:
  constexpr FUID(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) : mWords{l1, l2, l3, l4} {}

  constexpr uint32_t getLong1() const { return mWords[0]; }
  constexpr uint32_t getLong2() const { return mWords[1]; }
  constexpr uint32_t getLong3() const { return mWords[2]; }
  constexpr uint32_t getLong4() const { return mWords[3]; }

  // Writes the 16 bytes.
  void toTUID(uint8_t* tuid) const;

private:
  uint32_t mWords[4];
};

}  // namespace Steinberg
