#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brivane_test {
namespace {

// The meter value from given envelopes: the mean of the finite level drops.
TEST(MeterValue, MeanOfTheFiniteChannels) {
  const float inf = std::numeric_limits<float>::infinity();
  const float drop6 = static_cast<float>(6.020599913279624);  // 20 log10(2)
  const struct {
    const char* name;
    float in0, out0, in1, out1;
    float value;
  } rows[] = {
      {"6 dB in both", 1.0f, 0.5f, 1.0f, 0.5f, drop6},
      {"20 dB and 0 dB", 1.0f, 0.1f, 1.0f, 1.0f, 10.0f},
      {"negative envelopes count by their size", -1.0f, 0.5f, 1.0f, -0.5f, drop6},
      {"second channel silent (mono)", 1.0f, 0.5f, 0.0f, 0.0f, drop6},
      {"output at 0 in one channel", 1.0f, 0.5f, 1.0f, 0.0f, drop6},
      {"input at 0 in one channel", 0.0f, 0.5f, 1.0f, 0.5f, drop6},
      {"a gain: the drop is negative", 0.5f, 1.0f, 0.5f, 1.0f, -drop6},
      {"nothing finite", 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      {"infinite envelope", inf, 1.0f, 1.0f, 0.5f, drop6},
  };
  for (const auto& r : rows) {
    Processor chain(44100.0f);
    chain.channels[0].meterInEnvelope = r.in0;
    chain.channels[0].meterOutEnvelope = r.out0;
    chain.channels[1].meterInEnvelope = r.in1;
    chain.channels[1].meterOutEnvelope = r.out1;
    EXPECT_EQ(Brivane::MeterValue(chain), r.value) << r.name;
  }
}

struct MeterFeed : ::testing::Test {
  void Block(double first, int frames = 32) {
    std::vector<double> a(frames, 0.25), b(frames, -0.25);
    if (frames > 0) a[0] = first;
    double* in[2] = {a.data(), b.data()};
    double* out[2] = {a.data(), b.data()};
    plug.ProcessBlock(in, out, frames);
  }
  std::vector<float> Drain() {
    plug.messages.clear();
    plug.OnIdle();
    std::vector<float> values;
    for (const auto& m : plug.messages) values.push_back(m.record.value);
    return values;
  }
  RecordingPlug plug;
};

// A block that starts at zero shows no drop; one that starts with anything
// else, a NaN included, shows the envelopes' mean, always a finite number.
TEST_F(MeterFeed, SilentBlocksShowNoDrop) {
  plug.OnParamReset(iplug::kReset);
  Block(0.5);
  const std::vector<float> loud = Drain();
  ASSERT_EQ(loud.size(), 1u);
  EXPECT_NE(loud[0], 0.0f);

  for (double first : {0.0, -0.0}) {
    Block(first);
    const std::vector<float> silent = Drain();
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0], 0.0f);
    EXPECT_FALSE(std::signbit(silent[0]));
  }
  Block(std::numeric_limits<double>::quiet_NaN());
  const std::vector<float> nan = Drain();
  ASSERT_EQ(nan.size(), 1u);
  EXPECT_EQ(nan[0], Brivane::MeterValue(*plug.processor));
  EXPECT_TRUE(std::isfinite(nan[0]));
}

TEST_F(MeterFeed, ZeroFramesPushNothing) {
  Block(0.5, 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(plug.processor->channels[0].meterInEnvelope, 0.0f);
}

TEST_F(MeterFeed, NothingWaitsAfterConstruction) { EXPECT_TRUE(Drain().empty()); }

// 64 records wait at most: the newest is dropped when the queue is full, and
// pushing works again once a tick has drained it.
TEST_F(MeterFeed, AFullQueueDropsTheNewest) {
  for (int i = 0; i < 65; ++i) Block(i == 64 ? 0.0 : 0.5);
  const std::vector<float> values = Drain();
  ASSERT_EQ(values.size(), 64u);
  for (float v : values) EXPECT_NE(v, 0.0f);
  Block(0.0);
  EXPECT_EQ(Drain(), std::vector<float>{0.0f});
  EXPECT_TRUE(Drain().empty());
}

// One tick sends every waiting record in order, around the end of the ring:
// with the read position at 20 and the write position at 10, 55 of them.
TEST_F(MeterFeed, ATickSendsAllWaitingInOrder) {
  const struct {
    int read, waiting;
  } rows[] = {{20, 55}, {60, 15}, {0, 64}, {64, 1}};
  for (const auto& r : rows) {
    RecordingPlug fresh;
    for (int i = 0; i < r.read; ++i) fresh.meterQueue.Push({kMeterTag, 1, 0, -1.0f});
    fresh.OnIdle();
    fresh.messages.clear();
    for (int i = 0; i < r.waiting; ++i) ASSERT_TRUE(fresh.meterQueue.Push({kMeterTag, 1, 0, static_cast<float>(i)}));
    fresh.OnIdle();
    ASSERT_EQ(fresh.messages.size(), static_cast<size_t>(r.waiting)) << r.read;
    for (int i = 0; i < r.waiting; ++i) EXPECT_EQ(fresh.messages[i].record.value, static_cast<float>(i));
    fresh.messages.clear();
    fresh.OnIdle();
    EXPECT_TRUE(fresh.messages.empty());
  }
}

// Mono: the silent second channel is processed but, its drop not being a
// number, left out of the mean.
TEST(MeterMono, TheSilentChannelIsLeftOut) {
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  ASSERT_EQ(h.host.Arrange(1, 1), V3_TRUE);
  ASSERT_EQ(h.host.Setup(44100, 256, V3_SAMPLE_32), V3_OK);
  h.host.Start();
  Buses<float> buses(1, 1, 256);
  for (int s = 0; s < 256; ++s) buses.in[0][s] = 0.8f * static_cast<float>(std::sin(0.05 * s + 0.3));
  ASSERT_EQ(h.host.Process(buses, 256), V3_OK);
  const MonoProcessor& silent = h.plug->processor->channels[1];
  EXPECT_EQ(silent.meterInEnvelope, 0.0f);
  EXPECT_EQ(silent.meterOutEnvelope, 0.0f);
  const MonoProcessor& ch = h.plug->processor->channels[0];
  const float drop = static_cast<float>(std::log(double{ch.meterInEnvelope}) * 8.685889638065037 -
                                        std::log(double{ch.meterOutEnvelope}) * 8.685889638065037);
  h.plug->OnIdle();
  ASSERT_EQ(h.plug->messages.size(), 1u);
  EXPECT_EQ(h.plug->messages[0].record.value, drop);
}

}  // namespace
}  // namespace brivane_test
