#include "iplug/IPlugQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The plug-in's meter message.
struct Record {
  int32_t controlTag, valueCount, channelOffset;
  float value;
};

constexpr int kSlots = 65;

Record Numbered(int n) { return {0, 1, 0, static_cast<float>(n)}; }

std::vector<float> Drain(iplug::IPlugQueue<Record>& q) {
  std::vector<float> out;
  Record r;
  while (q.Pop(r)) out.push_back(r.value);
  return out;
}

// Moves both positions to `read` and then pushes records numbered with the
// slot each lands in, until the write position is `write`.
void Place(iplug::IPlugQueue<Record>& q, int read, int write) {
  for (int i = 0; i < read; ++i) ASSERT_TRUE(q.Push(Numbered(i)));
  Drain(q);
  for (int slot = read; slot != write; slot = (slot + 1) % kSlots) {
    ASSERT_TRUE(q.Push(Numbered(slot)));
  }
}

TEST(Queue, StartsEmpty) {
  iplug::IPlugQueue<Record> q(kSlots);
  EXPECT_EQ(q.ElementsAvailable(), 0);
  Record r = Numbered(5);
  EXPECT_FALSE(q.Pop(r));
  EXPECT_EQ(r.value, 5.0f);
}

TEST(Queue, WrapsAroundTheEnd) {
  const struct {
    int read, write, waiting;
  } rows[] = {{20, 10, 55}, {60, 10, 15}, {64, 0, 1}, {0, 64, 64}, {30, 30, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "read " << r.read << " write " << r.write);
    iplug::IPlugQueue<Record> q(kSlots);
    Place(q, r.read, r.write);
    EXPECT_EQ(q.ElementsAvailable(), r.waiting);
    std::vector<float> expected;
    for (int slot = r.read; slot != r.write; slot = (slot + 1) % kSlots) {
      expected.push_back(static_cast<float>(slot));
    }
    EXPECT_EQ(Drain(q), expected);
    EXPECT_EQ(q.ElementsAvailable(), 0);
  }
}

TEST(Queue, FullQueueDropsTheNewest) {
  for (int read : {0, 20}) {  // with and without a wrap inside the ring
    SCOPED_TRACE(read);
    iplug::IPlugQueue<Record> q(kSlots);
    Place(q, read, read);
    for (int i = 0; i < kSlots - 1; ++i) ASSERT_TRUE(q.Push(Numbered(i)));
    EXPECT_EQ(q.ElementsAvailable(), 64);
    EXPECT_FALSE(q.Push(Numbered(999)));
    EXPECT_EQ(q.ElementsAvailable(), 64);
    std::vector<float> expected;
    expected.reserve(kSlots - 1);
    for (int i = 0; i < kSlots - 1; ++i) expected.push_back(static_cast<float>(i));
    EXPECT_EQ(Drain(q), expected);
    EXPECT_TRUE(q.Push(Numbered(1)));  // room again once drained
    EXPECT_EQ(q.ElementsAvailable(), 1);
  }
}

TEST(Queue, RefusesRingsItCannotHold) {
  EXPECT_THROW(iplug::IPlugQueue<Record>(0), std::invalid_argument);
  EXPECT_THROW(iplug::IPlugQueue<Record>(-3), std::invalid_argument);
  // A ring of one slot is legal and always full.
  iplug::IPlugQueue<Record> one(1);
  EXPECT_FALSE(one.Push(Numbered(1)));
  EXPECT_EQ(one.ElementsAvailable(), 0);
  // Storage that cannot be obtained fails the construction. (A size beyond
  // the address space, so that no allocator is ever asked for it.)
  struct Huge {
    char bytes[1LL << 40];
  };
  EXPECT_THROW(iplug::IPlugQueue<Huge>(1 << 24), std::bad_alloc);
}

}  // namespace
