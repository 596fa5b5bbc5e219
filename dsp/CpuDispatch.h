#pragma once

// Picks the variant of a kernel for the widest vector unit this CPU has. Called
// once when the library loads (a namespace-scope constant), so the audio thread
// only makes an indirect call. Unlike an ifunc it runs after the sanitizers'
// runtimes have started.
template <typename Fn>
Fn PickForCpu(Fn avx512, Fn avx2, Fn fallback) {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return avx512;
  if (__builtin_cpu_supports("avx2")) return avx2;
  return fallback;
}
