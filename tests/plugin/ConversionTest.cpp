#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brivane_test {
namespace {

// Every field that OnParamChange may write, channel after channel, in the
// order of the parameter indices, then the channel's rebuild flag.
constexpr int kFieldsPerChannel = kParamCount + 1;

std::vector<double> Fields(const Processor& chain) {
  std::vector<double> f;
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    const MonoProcessor& ch = chain.channels[c];
    for (double v : {double(ch.comp1InputGain), double(ch.comp1OutputGain), double(ch.comp1.threshold),
                     double(ch.comp1.ratio), double(ch.comp1.attackSamples), double(ch.comp1.releaseSamples),
                     double(ch.comp2InputGain), double(ch.comp2OutputGain), double(ch.comp2.threshold),
                     double(ch.comp2.ratio), double(ch.comp2.attackSamples), double(ch.comp2.releaseSamples),
                     double(ch.meterView), double(ch.comp2.rebuildPending)})
      f.push_back(v);
  }
  return f;
}

void ClearRebuildFlags(Processor& chain) {
  for (int32_t c = 0; c < chain.channelCount; ++c) chain.channels[c].comp2.rebuildPending = false;
}

struct ConversionTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(h.host.Initialize(), V3_OK); }
  Hosted h;
};

// The initialisation pass gives every field its parameter's default, at
// 44,100 Hz, and asks both second stages for a table.
TEST_F(ConversionTest, InitialisationSetsTheDefaults) {
  const std::vector<double> channel = {1, 1, 1, 2, 882, 882, 1, 1, 1, 1.3f, 882, 4410, 1, 1};
  std::vector<double> expected = channel;
  expected.insert(expected.end(), channel.begin(), channel.end());
  EXPECT_EQ(Fields(*h.plug->processor), expected);
}

// One row per parameter: the plain value, the value stored into every
// channel, and that nothing else changes but, for the second stage's table
// inputs, the rebuild flag.
TEST_F(ConversionTest, EachParameterWritesItsFieldOnly) {
  const struct {
    int paramIdx;
    double plain, stored;
  } rows[] = {
      {kComp1Input, 0, 1.0f},
      {kComp1Input, 10, 3.1622777f},
      {kComp1Output, -10, 0.31622776f},
      {kComp1Threshold, -20, 0.1f},
      {kComp1Ratio, 3.3, 3.3f},
      {kComp1Attack, 20, 882.0f},
      {kComp1Attack, 1, 44.0999985f},
      {kComp1Release, 200, 8820.0f},
      {kComp2Input, 10, 3.1622777f},
      {kComp2Output, -10, 0.31622776f},
      {kComp2Threshold, -20, 0.1f},
      {kComp2Ratio, 0, 1.29999995f},
      {kComp2Ratio, 3, 2.5f},
      {kComp2Ratio, 6, 5.0f},
      {kComp2Attack, 1, 44.0999985f},
      {kComp2Release, 2000, 88200.0f},
      {kVUMeterView, 0, 0},
      {kVUMeterView, 2, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "parameter " << r.paramIdx << " at " << r.plain);
    Processor& chain = *h.plug->processor;
    ClearRebuildFlags(chain);
    std::vector<double> expected = Fields(chain);
    const bool rebuilds = r.paramIdx == kComp2Threshold || r.paramIdx == kComp2Ratio;
    for (int c = 0; c < 2; ++c) {
      expected[c * kFieldsPerChannel + r.paramIdx] = r.stored;
      if (rebuilds) expected[c * kFieldsPerChannel + kParamCount] = 1;
    }
    h.plug->GetParam(r.paramIdx)->Set(r.plain);
    h.plug->OnParamChange(r.paramIdx);
    EXPECT_EQ(Fields(chain), expected);
  }
}

TEST_F(ConversionTest, TableInputsAskForARebuildEvenWhenUnchanged) {
  for (int paramIdx : {kComp2Threshold, kComp2Ratio}) {
    ClearRebuildFlags(*h.plug->processor);
    h.plug->OnParamChange(paramIdx);
    EXPECT_TRUE(h.plug->processor->channels[0].comp2.rebuildPending);
    EXPECT_TRUE(h.plug->processor->channels[1].comp2.rebuildPending);
  }
}

TEST_F(ConversionTest, IndicesOutsideTheParametersChangeNothing) {
  for (int paramIdx : {int{kParamCount}, -1, 1000}) {
    const std::vector<double> before = Fields(*h.plug->processor);
    h.plug->OnParamChange(paramIdx);
    EXPECT_EQ(Fields(*h.plug->processor), before) << paramIdx;
  }
}

// The chain keeps what it derived from 44,100 Hz; the times follow the
// host's rate from its setup on.
TEST_F(ConversionTest, TimesFollowTheHostRate) {
  ASSERT_EQ(h.host.Setup(48000, 256, V3_SAMPLE_32), V3_OK);
  EXPECT_EQ(h.plug->GetSampleRate(), 48000.0);
  const Processor at44100(44100.0f);
  for (int c = 0; c < 2; ++c) {
    const MonoProcessor& ch = h.plug->processor->channels[c];
    EXPECT_EQ(ch.comp1.holdSamples, at44100.channels[c].comp1.holdSamples);
    EXPECT_EQ(ch.comp1.envelopeRelease, at44100.channels[c].comp1.envelopeRelease);
    EXPECT_EQ(ch.comp2.holdSamples, at44100.channels[c].comp2.holdSamples);
    EXPECT_EQ(ch.comp2.rebuildInterval, at44100.channels[c].comp2.rebuildInterval);
    EXPECT_EQ(ch.comp1.attackSamples, 960.0f);
    EXPECT_EQ(ch.comp1.releaseSamples, 960.0f);
    EXPECT_EQ(ch.comp2.attackSamples, 960.0f);
    EXPECT_EQ(ch.comp2.releaseSamples, 4800.0f);
  }
}

}  // namespace
}  // namespace brivane_test
