#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace iplug {

// A growable byte buffer for plug-in state. Values are copied in and out as
// their raw bytes, which on the targets we build for are little-endian, the
// byte order of the stored state. Reads never go past the end.
class IByteChunk {
public:
  static_assert(std::endian::native == std::endian::little,
                "the stored state is little-endian");

  // Appends the bytes of *pVal; returns the new size.
  template <class T>
  int Put(const T* pVal) {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(pVal, static_cast<int>(sizeof(T)));
  }

  // Appends `size` bytes; returns the new size.
  int PutBytes(const void* pSrc, int size) {
    if (pSrc && size > 0) {
      const size_t end = mBytes.size();
      mBytes.resize(end + static_cast<size_t>(size));
      std::memcpy(mBytes.data() + end, pSrc, static_cast<size_t>(size));
    }
    return Size();
  }

  // Copies the value at startPos into *pVal; returns the position after it,
  // or -1 (leaving *pVal alone) when fewer than sizeof(T) bytes remain there.
  template <class T>
  int Get(T* pVal, int startPos) const {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr int kSize = static_cast<int>(sizeof(T));
    if (startPos < 0 || startPos > Size() - kSize) return -1;
    std::memcpy(pVal, mBytes.data() + startPos, sizeof(T));
    return startPos + kSize;
  }

  int Size() const { return static_cast<int>(mBytes.size()); }
  const uint8_t* GetData() const { return mBytes.data(); }
  void Clear() { mBytes.clear(); }
  // Grows with zero bytes or cuts to `size` bytes (none when negative).
  void Resize(int size) { mBytes.resize(size > 0 ? size : 0); }

private:
  std::vector<uint8_t> mBytes;
};

}  // namespace iplug
