#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace brivane_test {
namespace {

constexpr v3_param_id kBypass = 65536;
const std::vector<double> kDefaults = {0, 0, 0, 2, 20, 20, 0, 0, 0, 0, 20, 100, 1};
// In range and apart from the defaults, so that kept values show.
const std::vector<double> kHeld = {-1.5, 2.25, -7, 3.3, 45.5, 150, 4, -4, -12, 5, 2, 1999, 2};
// What the restored records carry.
const std::vector<double> kRecord = {1.25, -2.5, -3, 4.5, 60, 70, 5, 6, -8, 3, 80, 900, 0};

std::vector<uint8_t> Record(const std::vector<double>& values, std::vector<int32_t> tail = {}) {
  std::vector<uint8_t> bytes(values.size() * 8 + tail.size() * 4);
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), values.size() * 8);
  if (!tail.empty()) std::memcpy(bytes.data() + values.size() * 8, tail.data(), tail.size() * 4);
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct StateTest : ::testing::Test {
  void Initialize(const char* hostName) {
    HostApplication host(hostName);
    ASSERT_EQ(h.host.Initialize(&host), V3_OK);
  }
  void SetUp() override { Initialize("Test Host"); }
  void Hold() {
    for (int i = 0; i < kParamCount; ++i) h.plug->GetParam(i)->Set(kHeld[i]);
    h.plug->changes.clear();
    h.plug->sentToEditor.clear();
  }
  std::vector<double> Values() const {
    std::vector<double> values;
    values.reserve(kParamCount);
    for (int i = 0; i < kParamCount; ++i) values.push_back(h.plug->GetParam(i)->Value());
    return values;
  }
  double HostValue(v3_param_id id) { return h.host.Controller()->get_parameter_normalised(h.host.controller, id); }

  Hosted h;
};

TEST_F(StateTest, FreshPlugInWritesItsDefaults) {
  EXPECT_EQ(h.host.GetState(), Record(kDefaults, {0}));
}

TEST_F(StateTest, WritesTheAudioPathBypass) {
  ParamChanges changes;
  changes.Add(kBypass, {{0, 1.0}});
  ASSERT_EQ(h.host.Setup(44100, 64, V3_SAMPLE_32), V3_OK);
  ASSERT_EQ(h.host.Flush(changes, V3_SAMPLE_32), V3_OK);
  Hold();
  EXPECT_EQ(h.host.GetState(), Record(kHeld, {1}));
  EXPECT_EQ(h.host.Component()->get_state(h.host.component, nullptr), V3_INVALID_ARG);
}

// Records of every shape a host may hand back, restored over held values:
// whole values apply, the first incomplete one becomes 0 (clamped), the rest
// keep theirs; every restore notifies all thirteen; only a successful bypass
// read refreshes the host's view and reports success.
TEST_F(StateTest, RestoresWhatTheRecordHolds) {
  std::vector<double> damaged = kRecord;
  damaged[kComp1Input] = std::numeric_limits<double>::quiet_NaN();
  damaged[kComp1Attack] = 500;
  damaged[kComp2Ratio] = -0.5;
  damaged[kVUMeterView] = 2.5;
  damaged[kComp2Threshold] = -std::numeric_limits<double>::infinity();
  damaged[kComp2Attack] = std::numeric_limits<double>::signaling_NaN();

  const std::vector<double> firstSeven = {1.25, -2.5, -3, 4.5, 60, 70, 5, 0, -12, 5, 2, 1999, 2};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool errorAtEnd;
    v3_result result;
    std::vector<double> values;
    double bypass;  // host-visible afterwards
  } rows[] = {
      {"empty", {}, false, V3_FALSE, {0, 2.25, -7, 3.3, 45.5, 150, 4, -4, -12, 5, 2, 1999, 2}, 0.25},
      {"60 bytes", Cut(Record(kRecord), 60), false, V3_FALSE, firstSeven, 0.25},
      {"103 bytes", Cut(Record(kRecord), 103), false, V3_FALSE,
       {1.25, -2.5, -3, 4.5, 60, 70, 5, 6, -8, 3, 80, 900, 0}, 0.25},
      // The bypass read succeeds without bytes: off.
      {"104 bytes", Record(kRecord), false, V3_OK, kRecord, 0.0},
      {"104 bytes, failing read at the end", Record(kRecord), true, V3_FALSE, kRecord, 0.25},
      {"bypass 1", Record(kRecord, {1}), false, V3_OK, kRecord, 1.0},
      {"bypass 7", Record(kRecord, {7}), false, V3_OK, kRecord, 1.0},
      {"bypass -3", Record(kRecord, {-3}), false, V3_OK, kRecord, 0.0},
      {"bytes beyond 108", Record(kRecord, {1, 99, 99, 99}), false, V3_OK, kRecord, 1.0},
      {"damaged values", Record(damaged, {0}), false, V3_OK,
       {-1.5, -2.5, -3, 4.5, 200, 70, 5, 6, -20, 0, 2, 900, 2}, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(h.host.Controller()->set_parameter_normalised(h.host.controller, kBypass, 0.25), V3_OK);
    ASSERT_EQ(h.host.Controller()->set_parameter_normalised(h.host.controller, kComp1Input, 0.125), V3_OK);
    Hold();
    MemoryStream stream(r.bytes);
    stream.errorAtEnd = r.errorAtEnd;
    EXPECT_EQ(h.host.SetState(stream), r.result);
    EXPECT_EQ(Values(), r.values);
    std::vector<int> all(kParamCount);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(h.plug->changes, all);
    EXPECT_EQ(HostValue(kBypass), r.bypass);
    if (r.result == V3_OK) {
      EXPECT_EQ(HostValue(kComp1Input), h.plug->GetParam(kComp1Input)->GetNormalized());
      ASSERT_EQ(h.plug->sentToEditor.size(), static_cast<size_t>(kParamCount));
      EXPECT_EQ(h.plug->sentToEditor[kVUMeterView], std::make_pair(int{kVUMeterView}, r.values[kVUMeterView] / 2));
    } else {
      EXPECT_EQ(HostValue(kComp1Input), 0.125);
      EXPECT_TRUE(h.plug->sentToEditor.empty());
    }
    EXPECT_FALSE(h.plug->GetBypassed());
  }
}

// A read that reports an error ends the reading and its bytes are dropped,
// except for WaveLab, which reports one at the end of a whole record.
TEST(StateHosts, ReadErrorsDropBytesExceptForWaveLab) {
  const struct {
    const char* hostName;
    v3_result result;
    std::vector<double> values;
  } rows[] = {
      // Bytes 0 to 39 arrive; "Comp 1 Release" is the first incomplete one.
      {"Test Host", V3_FALSE, {1.25, -2.5, -3, 4.5, 60, 1, 0, 0, 0, 0, 20, 100, 1}},
      {"WaveLab Elements 11", V3_FALSE, {1.25, -2.5, -3, 4.5, 60, 1, 0, 0, 0, 0, 20, 100, 1}},
      {"WaveLab 11", V3_OK, kRecord},
      {"WAVELAB Pro", V3_OK, kRecord},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hostName);
    Hosted h;
    HostApplication host(r.hostName);
    ASSERT_EQ(h.host.Initialize(&host), V3_OK);
    MemoryStream stream(Record(kRecord, {1}));
    stream.maxPerRead = 40;
    stream.errorOnRead = 1;
    EXPECT_EQ(h.host.SetState(stream), r.result);
    std::vector<double> values;
    values.reserve(kParamCount);
    for (int i = 0; i < kParamCount; ++i) values.push_back(h.plug->GetParam(i)->Value());
    EXPECT_EQ(values, r.values);
  }
}

// An endless stream is read up to 64 KiB, in reads of 128 bytes; a host that
// reports more bytes than it was asked for is not believed.
TEST_F(StateTest, ReadingIsBounded) {
  MemoryStream endless(Record(kRecord, {1}));
  endless.endless = true;
  EXPECT_EQ(h.host.SetState(endless), V3_OK);
  EXPECT_EQ(endless.reads, 64 * 1024 / 128 + 1);
  EXPECT_EQ(Values(), kRecord);

  Hold();
  MemoryStream boasting(Record(kRecord, {1}));
  boasting.overReport = 1000;
  EXPECT_EQ(h.host.SetState(boasting), V3_OK);
  EXPECT_EQ(Values(), kRecord);
  EXPECT_EQ(boasting.reads, 64 * 1024 / 128 + 1);
}

TEST_F(StateTest, RoundTripIsExact) {
  ParamChanges changes;
  changes.Add(kComp1Attack, {{0, 0.123456789}});
  changes.Add(kComp1Input, {{0, 0.5004}});
  changes.Add(kBypass, {{0, 1.0}});
  ASSERT_EQ(h.host.Setup(48000, 64, V3_SAMPLE_64), V3_OK);
  ASSERT_EQ(h.host.Flush(changes, V3_SAMPLE_64), V3_OK);
  const std::vector<uint8_t> saved = h.host.GetState();

  Hosted other;
  ASSERT_EQ(other.host.Initialize(), V3_OK);
  MemoryStream stream(saved);
  EXPECT_EQ(other.host.SetState(stream), V3_OK);
  // The values bit for bit; the audio path of `other` is not bypassed.
  std::vector<uint8_t> expected = Cut(saved, 104);
  expected.resize(108, 0);
  EXPECT_EQ(other.host.GetState(), expected);
  EXPECT_EQ(Cut(saved, 108), Record(Values(), {1}));
  EXPECT_EQ(other.host.Controller()->get_parameter_normalised(other.host.controller, kBypass), 1.0);
  // The restored bypass is the host's: audio keeps running until the host
  // sends it with audio.
  EXPECT_FALSE(other.plug->GetBypassed());
}

TEST_F(StateTest, ControllerAndEditorStatesHoldNothing) {
  MemoryStream stream(Record(kRecord, {1}));
  v3_edit_controller* c = h.host.Controller();
  EXPECT_EQ(c->set_component_state(h.host.controller, stream.Host()), V3_OK);
  EXPECT_EQ(c->set_state(h.host.controller, stream.Host()), V3_OK);
  EXPECT_EQ(c->get_state(h.host.controller, stream.Host()), V3_OK);
  EXPECT_EQ(stream.reads, 0);
  EXPECT_EQ(stream.bytes, Record(kRecord, {1}));
  EXPECT_EQ(Values(), kDefaults);
  EXPECT_EQ(h.host.Component()->set_state(h.host.component, nullptr), V3_INVALID_ARG);
}

}  // namespace
}  // namespace brivane_test
