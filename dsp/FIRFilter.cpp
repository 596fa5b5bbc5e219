#include "FIRFilter.h"

#include <cmath>

FIRFilter::FIRFilter()
    : coefficients(new float[350]), history(new float[350]()) {
  // The phase is accumulated in float step by step, exactly as the window was
  // tuned; computing i * step instead would move the coefficients by an ulp.
  float phase = 0.0f;
  for (int32_t i = 0; i < tapCount; ++i) {
    const double a = phase;
    const double c1 = std::cos((a * 6.283185307179586) * 0.25);
    const double c2 = std::cos((a * 12.566370614359172) * 0.25);
    coefficients[i] = static_cast<float>(c2 * 0.08 + (c1 * -0.5 + 0.42));
    phase = phase + 0.011428571f;
  }
}
