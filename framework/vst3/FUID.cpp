/*
 * Splits a class id into bytes by shifting, so the processor's own byte order has no effect.
 */
#include "FUID.h"

#include <cstddef>

namespace Steinberg {

void FUID::toTUID(uint8_t* tuid) const {
  const uint32_t words[4] = {getLong1(), getLong2(), getLong3(), getLong4()};
  for (std::size_t k = 0; k < 4; ++k) {
    // Each cast keeps only the low eight bits: 0xF2AEE70D gives F2, AE, E7, 0D.
    tuid[4 * k] = static_cast<uint8_t>(words[k] >> 24);
    tuid[4 * k + 1] = static_cast<uint8_t>(words[k] >> 16);
    tuid[4 * k + 2] = static_cast<uint8_t>(words[k] >> 8);
    tuid[4 * k + 3] = static_cast<uint8_t>(words[k]);
  }
}

}  // namespace Steinberg
