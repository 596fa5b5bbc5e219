/*
 * Checks the saved state's byte layout and how damaged or short records are read back. Values are
 * written as raw doubles in parameter index order, 13 x 8 = 104 bytes, and a full read returns the
 * position just after them. Reading goes through each parameter's own limits, so the tests compare
 * resulting values, not only return codes.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace brivane_test {
namespace {

using iplug::IByteChunk;
using iplug::IPluginBase;

const std::vector<double> kDefaults = {0, 0, 0, 2, 20, 20, 0, 0, 0, 0, 20, 100, 1};
// In range, different from the defaults, so that kept values show.
const std::vector<double> kStored = {-1.5, 2.25, -7, 3.3, 45.5, 150,
                                     4,    -4,   -12, 5, 2,    1999, 2};

IByteChunk ChunkOf(const std::vector<double>& values) {
  IByteChunk chunk;
  for (double v : values) chunk.Put(&v);
  return chunk;
}

// Copies the first size bytes, so size must not exceed what the chunk holds.
IByteChunk Truncated(const IByteChunk& chunk, int size) {
  IByteChunk out;
  out.PutBytes(chunk.GetData(), size);
  return out;
}

TEST(State, SerializesThirteenDoublesInIndexOrder) {
  TestPlug plug;
  IByteChunk chunk;
  EXPECT_TRUE(plug.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 104);
  for (int i = 0; i < kParamCount; ++i) {
    double v;
    // Copied out bytewise, since the chunk's buffer need not be aligned for a double.
    std::memcpy(&v, chunk.GetData() + static_cast<ptrdiff_t>(i) * 8, 8);
    EXPECT_EQ(v, kDefaults[i]) << "parameter " << i;
  }
}

TEST(State, RoundTripIsExact) {
  TestPlug source;
  source.GetParam(kComp1Attack)->SetNormalized(0.123456789);
  source.GetParam(kComp1Input)->SetNormalized(0.5004);
  source.GetParam(kVUMeterView)->Set(0);
  IByteChunk chunk;
  source.SerializeState(chunk);
  TestPlug target;
  EXPECT_EQ(target.UnserializeState(chunk, 0), 104);
  // Compared with exact equality: the state holds the doubles themselves, so nothing may be lost
  // to text or float conversion.
  EXPECT_EQ(target.Values(), source.Values());
}

// Records of every length the host may hand back, read over a plug-in that
// holds kStored. The first value with too few bytes becomes 0 (clamped),
// later ones keep their values.
TEST(State, ShortRecordsApplyTheWholeValues) {
  const std::vector<double> record = {1.25, -2.5, -3, 4.5, 60,  70, 5,
                                      6,    -8,   3,  80,  900, 1};
  // The result is the end position, or kIncomplete if any value is cut. At 60 bytes, seven values
  // take 56 and the 4 left over are too few for parameter 7, which becomes 0; parameters 8 to 12
  // keep kStored.
  const struct {
    int size, result;
    std::vector<double> values;
  } rows[] = {
      {0, IPluginBase::kIncomplete,
       {0, 2.25, -7, 3.3, 45.5, 150, 4, -4, -12, 5, 2, 1999, 2}},
      {7, IPluginBase::kIncomplete,
       {0, 2.25, -7, 3.3, 45.5, 150, 4, -4, -12, 5, 2, 1999, 2}},
      // "Comp 1 Attack" 0 is clamped to its minimum.
      {32, IPluginBase::kIncomplete,
       {1.25, -2.5, -3, 4.5, 1, 150, 4, -4, -12, 5, 2, 1999, 2}},
      // Parameters 0 to 6 whole; "Comp 2 Output" becomes 0.
      {60, IPluginBase::kIncomplete,
       {1.25, -2.5, -3, 4.5, 60, 70, 5, 0, -12, 5, 2, 1999, 2}},
      {103, IPluginBase::kIncomplete,
       {1.25, -2.5, -3, 4.5, 60, 70, 5, 6, -8, 3, 80, 900, 0}},
      {104, 104, record},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.size);
    TestPlug plug;
    // Starting from kStored rather than the defaults tells a kept value apart from one that was
    // reset.
    for (int i = 0; i < kParamCount; ++i) plug.GetParam(i)->Set(kStored[i]);
    EXPECT_EQ(plug.UnserializeState(Truncated(ChunkOf(record), r.size), 0),
              r.result);
    EXPECT_EQ(plug.Values(), r.values);
    EXPECT_TRUE(plug.log.empty()) << "the caller notifies";
  }
}

TEST(State, DamagedValuesAreBounded) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> record = kStored;
  record[kComp1Attack] = 500;   // above the range: 200
  record[kVUMeterView] = 2.5;   // rounds to 3, clamped to 2
  record[kComp2Ratio] = -0.5;   // rounds to -1, clamped to 0
  record[kComp1Input] = kNaN;   // keeps its value
  record[kComp2Release] = -kNaN;
  record[kComp1Ratio] = kInf;   // clamped to 10
  record[kComp2Threshold] = -kInf;
  TestPlug plug;
  // The default is already 0, so starting at 6 proves that the 0 expected below comes from
  // clamping -0.5 and not from an ignored value.
  plug.GetParam(kComp2Ratio)->Set(6);
  EXPECT_EQ(plug.UnserializeState(ChunkOf(record), 0), 104);
  // Input 0 and release 100 are the defaults a fresh plug holds, kept because the record has NaN
  // there; threshold -20 is the lower limit reached from minus infinity.
  const std::vector<double> expected = {0,  2.25, -7, 10, 200, 150, 4,
                                        -4, -20,  0,  2,  100, 2};
  EXPECT_EQ(plug.Values(), expected);
}

TEST(State, ReadsFromTheStartPositionAndIgnoresTrailingBytes) {
  IByteChunk chunk;
  const int32_t header = 99;
  chunk.Put(&header);
  for (double v : kStored) chunk.Put(&v);
  const int32_t bypass = 1;
  chunk.Put(&bypass);
  TestPlug plug;
  // Starts behind the 4-byte header and ends at 4 + 104 = 108, leaving the trailing bypass integer
  // unread for the caller.
  EXPECT_EQ(plug.UnserializeParams(chunk, 4), 108);
  EXPECT_EQ(plug.Values(), kStored);
  EXPECT_EQ(plug.UnserializeParams(chunk, -1), IPluginBase::kIncomplete);
  // A negative start counts as a missing first value: the input held -1.5 from the read above and
  // is now 0.
  EXPECT_EQ(plug.Value(kComp1Input), 0);
}

}  // namespace
}  // namespace brivane_test
