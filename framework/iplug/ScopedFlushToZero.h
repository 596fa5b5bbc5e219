#pragma once

#include <pmmintrin.h>

namespace iplug {

// Sets flush-to-zero and denormals-are-zero in the SSE control register for
// its lifetime and then puts back the exact bits it found, however the scope
// is left, by an exception too. An envelope that decays toward zero would
// otherwise settle on a subnormal value that its own update rounds back to,
// and every sample of silence after it would pay the processor's slow
// subnormal path, for as long as the silence lasts. Reading and writing the
// register are plain instructions: no system call, safe on the audio thread.
class ScopedFlushToZero {
public:
  static constexpr unsigned kFlushToZero = _MM_FLUSH_ZERO_ON;
  static constexpr unsigned kDenormalsAreZero = _MM_DENORMALS_ZERO_ON;

  ScopedFlushToZero() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero); }
  ~ScopedFlushToZero() { _mm_setcsr(mSaved); }
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
  const unsigned mSaved;
};

}  // namespace iplug
