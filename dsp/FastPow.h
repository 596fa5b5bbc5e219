#pragma once

#include <cstdint>

// FastPow09(b) returns, bit for bit, what the C library's powf(b, 0.9f)
// returns on this processor, for every float b: zeros give +0, infinities
// +inf, a NaN the same NaN made quiet, and any other negative base the
// default NaN, as the library does.
//
// glibc 2.36 carries two builds of powf and picks one when it loads: one
// with fused multiply-adds, used when the processor has FMA and AVX2 and
// they are not switched off by a tunable, and a plain one. They differ in
// the last place for some bases. Which one is in use is learnt once, when
// this library loads, by asking powf itself about a base where the two
// differ, so this function follows the library's pick whatever made it. A
// library whose powf is neither build (checked on a spread of bases when
// this library loads) is called itself instead.
//
// Pure: safe on any thread; no allocation, lock or system call, and the
// only memory it reads is constant tables of 512 bytes in all.
float FastPow09(float base);

// out[i] = FastPow09(base[i]) for i < n, as one vector loop for the widest
// vector unit of the CPU, with no branch on the values. base and out may be
// the same array.
void FastPow09Block(const float* base, float* out, int32_t n);

// Whether the fused form of the library's powf is the one followed.
bool FastPow09Fuses();
// Whether the replica is in use, rather than the library's powf itself.
bool FastPow09Replicates();
