#pragma once

#include <cstdint>

// s[i] = FastTanh((y[i] * outGain) * inGain) for a block: the second stage's
// saturation, separated from its state so that it runs as one vector loop,
// built for the widest vector unit of the CPU. Same bits as tanhf.
void SaturateBlock(const float* y, float outGain, float inGain, float* s, int32_t n);
