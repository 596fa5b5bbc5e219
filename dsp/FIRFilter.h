#pragma once

#include <cstdint>
#include <memory>

// The 350-tap periodic Blackman window that smooths the second stage's gain
// table. The coefficients never change after construction.
class FIRFilter {
public:
  FIRFilter();

  std::unique_ptr<float[]> coefficients;
  std::unique_ptr<float[]> history;
  int32_t tapCount = 350;
  int32_t writeIndex = 0;
};
