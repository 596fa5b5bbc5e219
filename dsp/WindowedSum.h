#pragma once

#include <cstdint>

// out[n] = sum over k = 0 .. taps-1 of in[n - k] * coefficients[k], each sum
// accumulated from 0.0f in ascending k with every product rounded: exactly the
// serial FIR loop, but with many outputs computed side by side in vector lanes.
// in[-taps+1 .. -1] must be readable (the zeros of a cleared history).
void WindowedSum(const float* in, const float* coefficients, int32_t taps,
                 float* out, int32_t count);
