/*
 * Exercises a growable byte buffer through typed and raw writes, positioned reads and resizing.
 * Writes append at the end and return the new size, while reads take a start position and return
 * the one after the value, or -1.
 */
#include "iplug/IByteChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using iplug::IByteChunk;

TEST(ByteChunk, StoresValuesLittleEndian) {
  IByteChunk chunk;
  const int32_t i = 0x01020304;
  const double d = 1.0;  // 0x3FF0000000000000
  EXPECT_EQ(chunk.Put(&i), 4);
  EXPECT_EQ(chunk.Put(&d), 12);
  const std::vector<uint8_t> expected = {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  ASSERT_EQ(chunk.Size(), 12);
  EXPECT_EQ(std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + 12), expected);

  int32_t i2 = 0;
  double d2 = 0;
  // The returned 4 is where the next value starts, so reads can be chained.
  EXPECT_EQ(chunk.Get(&i2, 0), 4);
  EXPECT_EQ(chunk.Get(&d2, 4), 12);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(d2, d);
}

TEST(ByteChunk, ReadsNeverPassTheEnd) {
  IByteChunk chunk;
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(chunk.PutBytes(bytes, 10), 10);
  const struct {
    // A double needs 8 of the 10 bytes: from 2 it ends exactly at 10, from 3 it would need an
    // eleventh. The extreme positions catch a bounds check that overflows when it adds the size.
    int startPos, result;
  } rows[] = {{0, 8}, {2, 10}, {3, -1}, {10, -1}, {11, -1}, {-1, -1},
              {-2147483647 - 1, -1}, {2147483647, -1}};
  for (const auto& r : rows) {
    double v = 42.0;
    EXPECT_EQ(chunk.Get(&v, r.startPos), r.result) << "from " << r.startPos;
    if (r.result < 0) {
      // A refused read must leave the caller's variable as it was.
      EXPECT_EQ(v, 42.0) << "from " << r.startPos;
    }
  }
}

TEST(ByteChunk, ResizeClearAndEmptyWrites) {
  IByteChunk chunk;
  EXPECT_EQ(chunk.PutBytes(nullptr, 4), 0);
  const uint8_t byte = 7;
  EXPECT_EQ(chunk.PutBytes(&byte, 0), 0);
  EXPECT_EQ(chunk.PutBytes(&byte, -3), 0);
  chunk.Resize(3);
  EXPECT_EQ(chunk.Size(), 3);
  // Bytes added by growing are zero, and the next Put lands after them, at index 3.
  EXPECT_EQ(chunk.GetData()[2], 0);
  chunk.Put(&byte);
  EXPECT_EQ(chunk.GetData()[3], 7);
  // A negative size empties the chunk.
  chunk.Resize(-1);
  EXPECT_EQ(chunk.Size(), 0);
  chunk.Put(&byte);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
  uint8_t out = 0;
  EXPECT_EQ(chunk.Get(&out, 0), -1);
}

}  // namespace
