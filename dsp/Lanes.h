#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <type_traits>

// The lane types the stages' arithmetic is written over. A tick runs one
// channel in a float; the block path runs both channels at once in a Float2,
// lane 0 the left channel and lane 1 the right. Each lane of a Float2 sees
// exactly the operations a float would, in the same order, so both give the
// same bits. Where a tick would branch, the arithmetic takes both ways and
// selects per lane.
//
// A Float2 fills a whole SSE register: lanes 2 and 3 repeat lanes 0 and 1,
// which keeps every lane a real channel's value and spares the compiler the
// packing of half registers.
using Float2 = float __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(16)));

template <typename F> struct LaneTypes;
template <> struct LaneTypes<float> {
  using Mask = bool;
  using Int = int32_t;
  static constexpr int kCount = 1;
};
template <> struct LaneTypes<Float2> {
  using Mask = Int2;  // all bits set where true
  using Int = Int2;
  static constexpr int kCount = 2;
};
template <typename F> using MaskOf = typename LaneTypes<F>::Mask;
template <typename F> using IntOf = typename LaneTypes<F>::Int;
template <typename F> inline constexpr int kLaneCount = LaneTypes<F>::kCount;

inline float Select(bool m, float a, float b) { return m ? a : b; }
inline Float2 Select(Int2 m, Float2 a, Float2 b) { return m ? a : b; }
inline int32_t Select(bool m, int32_t a, int32_t b) { return m ? a : b; }
inline Int2 Select(Int2 m, Int2 a, Int2 b) { return m ? a : b; }

inline bool And(bool a, bool b) { return a && b; }
inline Int2 And(Int2 a, Int2 b) { return a & b; }
inline bool Or(bool a, bool b) { return a || b; }
inline Int2 Or(Int2 a, Int2 b) { return a | b; }
// b where a is false.
inline bool AndNot(bool a, bool b) { return !a && b; }
inline Int2 AndNot(Int2 a, Int2 b) { return ~a & b; }
// Whether any lane is true: rare events (ramp starts) are taken as a branch
// around their select, so the common path carries no dependency on them.
inline bool Any(bool a) { return a; }
inline bool Any(Int2 a) { return __builtin_ia32_movmskps(reinterpret_cast<Float2>(a)) != 0; }

inline float Abs(float v) { return std::fabs(v); }
inline Float2 Abs(Float2 v) {
  Int2 bits;
  __builtin_memcpy(&bits, &v, sizeof v);
  bits &= 0x7fffffff;
  __builtin_memcpy(&v, &bits, sizeof v);
  return v;
}

// Conversion toward zero, and back.
inline int32_t Truncate(float v) { return static_cast<int32_t>(v); }
inline Int2 Truncate(Float2 v) { return __builtin_convertvector(v, Int2); }
inline float ToFloat(int32_t v) { return static_cast<float>(v); }
inline Float2 ToFloat(Int2 v) { return __builtin_convertvector(v, Float2); }

template <typename F> F Splat(float x);
template <> inline float Splat<float>(float x) { return x; }
template <> inline Float2 Splat<Float2>(float x) { return Float2{x, x, x, x}; }

inline float Lane(float v, int) { return v; }
inline float Lane(Float2 v, int k) { return v[k]; }
inline int32_t Lane(int32_t v, int) { return v; }
inline int32_t Lane(Int2 v, int k) { return v[k]; }

// Lane k of the result is get(k): a per-lane table lookup, for example.
template <typename V, typename Get>
V PerLane(Get get) {
  if constexpr (std::is_arithmetic_v<V>) {
    return get(0);
  } else {
    V v{};
    v[0] = get(0);
    v[1] = get(1);
    return __builtin_shufflevector(v, v, 0, 1, 0, 1);
  }
}

// Lane k of the result is stages[k]'s field, and the reverse: how a stage's
// fields enter and leave the lanes of its arithmetic.
template <typename F, typename Stage>
F Join(Stage* const* stages, float Stage::*field) {
  return PerLane<F>([&](int k) { return stages[k]->*field; });
}
template <typename F, typename Stage>
F Join(Stage* const* stages, std::atomic<float> Stage::*field) {
  return PerLane<F>([&](int k) { return (stages[k]->*field).load(std::memory_order_relaxed); });
}
template <typename F, typename Stage>
void Split(F lanes, Stage* const* stages, float Stage::*field) {
  for (int k = 0; k < kLaneCount<F>; ++k) stages[k]->*field = Lane(lanes, k);
}

// Entries k and k + 1 of each lane's table, read as one 64-bit word a lane.
template <typename F>
struct Neighbours {
  F at, next;
};
inline Neighbours<float> ReadNeighbours(const float* const* tables, int32_t k) {
  return {tables[0][k], tables[0][k + 1]};
}
inline Neighbours<Float2> ReadNeighbours(const float* const* tables, Int2 k) {
  using Pair = double __attribute__((vector_size(16)));
  double left, right;
  __builtin_memcpy(&left, tables[0] + k[0], sizeof left);
  __builtin_memcpy(&right, tables[1] + k[1], sizeof right);
  const Float2 both = reinterpret_cast<Float2>(Pair{left, right});
  return {__builtin_shufflevector(both, both, 0, 2, 0, 2),
          __builtin_shufflevector(both, both, 1, 3, 1, 3)};
}
