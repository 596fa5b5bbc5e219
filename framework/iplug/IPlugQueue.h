#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace iplug {

// A single-producer, single-consumer ring of a fixed number of slots, one of
// which always stays free so that a full ring differs from an empty one.
// One thread pushes, one other thread pops; neither ever waits, locks,
// allocates or makes a system call. The storage is obtained once, in the
// constructor, which throws std::bad_alloc when it cannot be.
// The padding the analyser reports is the cache-line separation of the two
// positions, kept on purpose.
template <class T>
class IPlugQueue {  // NOLINT(clang-analyzer-optin.performance.Padding)
  // Copying an element must not allocate or lock.
  static_assert(std::is_trivially_copyable_v<T>);

public:
  explicit IPlugQueue(int nSlots)
      : mSize(CheckedSlots(nSlots)), mSlots(std::make_unique<T[]>(mSize)) {}
  IPlugQueue(const IPlugQueue&) = delete;
  IPlugQueue& operator=(const IPlugQueue&) = delete;

  // Producer side. Returns false, writing nothing, when the ring is full.
  bool Push(const T& item) {
    const uint64_t write = mWritePos.load(std::memory_order_relaxed);
    const uint64_t next = Next(write);
    if (next == mReadPos.load(std::memory_order_acquire)) return false;
    mSlots[write] = item;
    mWritePos.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side. Returns false, leaving `item` alone, when the ring is empty.
  bool Pop(T& item) {
    const uint64_t read = mReadPos.load(std::memory_order_relaxed);
    if (read == mWritePos.load(std::memory_order_acquire)) return false;
    item = mSlots[read];
    mReadPos.store(Next(read), std::memory_order_release);
    return true;
  }

  // Elements waiting: the distance from the read to the write position.
  int ElementsAvailable() const {
    const uint64_t write = mWritePos.load(std::memory_order_acquire);
    const uint64_t read = mReadPos.load(std::memory_order_acquire);
    return static_cast<int>((write - read + mSize) % mSize);
  }

private:
  static uint64_t CheckedSlots(int nSlots) {
    if (nSlots < 1) throw std::invalid_argument("IPlugQueue needs a slot");
    return static_cast<uint64_t>(nSlots);
  }
  uint64_t Next(uint64_t pos) const { return pos + 1 == mSize ? 0 : pos + 1; }

  const uint64_t mSize;
  const std::unique_ptr<T[]> mSlots;
  // Each position on its own cache line, so that the two threads do not
  // contend for one line.
  alignas(64) std::atomic<uint64_t> mWritePos{0};
  alignas(64) std::atomic<uint64_t> mReadPos{0};
  static_assert(std::atomic<uint64_t>::is_always_lock_free);
};

}  // namespace iplug
