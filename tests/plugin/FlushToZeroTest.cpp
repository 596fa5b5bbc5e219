// The process call runs with subnormal floats flushed to zero and hands the
// host its own control bits back; what comes out is still the chain's IEEE
// result, bit for bit.

#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <pmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brivane_test {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr v3_param_id kBypass = 65536;

// Stereo sines and noise, loud enough for both stages to compress.
float Programme(int c, int64_t i) {
  const float noise = static_cast<float>((i * 7919 + int64_t{c} * 104729) % 2000) / 1000.0f - 1.0f;
  return (c == 0 ? 0.8f : -0.7f) * std::sin(0.023f * static_cast<float>(i) + static_cast<float>(c)) + 0.2f * noise;
}

struct Setting {
  const char* name;
  std::vector<std::pair<int, double>> plain;
};

// A stretch of programme or of digital silence.
struct Passage {
  bool signal;
  double seconds;
};

int BlocksOf(double seconds) { return static_cast<int>(seconds * kRate) / kBlock; }

// The plug-in behind the host's process call against a second one whose
// ProcessBlock is called directly, outside any process call, so that it runs
// with this thread's IEEE subnormals: same parameter values, same blocks.
class SubnormalRun {
public:
  explicit SubnormalRun(const Setting& setting) {
    EXPECT_EQ(hosted.host.Initialize(), V3_OK);
    EXPECT_EQ(hosted.host.Setup(kRate, kBlock, V3_SAMPLE_32), V3_OK);
    hosted.host.Start();
    reference.OnParamReset(iplug::kReset);
    for (const auto& [paramIdx, value] : setting.plain) {
      const double normalized = reference.GetParam(paramIdx)->ToNormalized(value);
      changes.Add(static_cast<v3_param_id>(paramIdx), {{0, normalized}});
      reference.GetParam(paramIdx)->SetNormalized(normalized);
      reference.OnParamChange(paramIdx);
    }
  }

  // Runs a passage through both; counts the output samples and meter values
  // whose bits differ.
  void Run(const Passage& passage) {
    for (int b = 0; b < BlocksOf(passage.seconds); ++b, frame += kBlock) {
      for (int c = 0; c < 2; ++c) {
        for (int s = 0; s < kBlock; ++s) {
          buses.in[c][s] = passage.signal ? Programme(c, frame + s) : 0.0f;
          refIn[c][s] = buses.in[c][s];
        }
      }
      ASSERT_EQ(hosted.host.Process(buses, kBlock, frame == 0 ? &changes : nullptr), V3_OK);
      double* ins[2] = {refIn[0].data(), refIn[1].data()};
      double* outs[2] = {refOut[0].data(), refOut[1].data()};
      reference.ProcessBlock(ins, outs, kBlock);
      for (int c = 0; c < 2; ++c) {
        for (int s = 0; s < kBlock; ++s) {
          const float expected = static_cast<float>(refOut[c][s]);
          differing += std::bit_cast<uint32_t>(expected) != std::bit_cast<uint32_t>(buses.out[c][s]);
          nonFinite += !std::isfinite(buses.out[c][s]);
          ++samples;
        }
      }
      hosted.plug->OnIdle();
      reference.OnIdle();
      ASSERT_EQ(hosted.plug->messages.size(), 1u);
      ASSERT_EQ(reference.messages.size(), 1u);
      const float meter = hosted.plug->messages[0].record.value;
      const float expectedMeter = reference.messages[0].record.value;
      differingMeters += std::bit_cast<uint32_t>(meter) != std::bit_cast<uint32_t>(expectedMeter);
      nonFiniteMeters += !std::isfinite(meter);
      hosted.plug->messages.clear();
      reference.messages.clear();
    }
  }

  Hosted hosted;
  RecordingPlug reference;
  ParamChanges changes;
  Buses<float> buses{2, 2, kBlock};
  std::vector<double> refIn[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  std::vector<double> refOut[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  int64_t frame = 0;
  int64_t samples = 0, differing = 0, nonFinite = 0;
  int differingMeters = 0, nonFiniteMeters = 0;
};

// The envelopes that decay toward 0 in silence, of both channels.
std::vector<float> Envelopes(const Processor& chain) {
  std::vector<float> values;
  for (int c = 0; c < chain.channelCount; ++c) {
    const MonoProcessor& ch = chain.channels[c];
    values.insert(values.end(), {ch.comp1.envelope, ch.comp2.envelope, ch.comp2.smoothedEnvelope1,
                                 ch.comp2.smoothedEnvelope2, ch.meterInEnvelope, ch.meterOutEnvelope});
  }
  return values;
}

// Programme, 30 s of silence, programme: the envelopes stuck on subnormal
// values in IEEE arithmetic are exactly 0 behind the process call, and no
// output sample or meter value differs.
TEST(FlushToZero, OutputAfterLongSilenceIsTheChainsIEEEResult) {
  const Setting settings[] = {
      {"defaults", {}},
      {"compressing, meter on the first stage",
       {{kComp1Threshold, -18}, {kComp1Ratio, 4}, {kComp1Attack, 5}, {kComp1Release, 80},
        {kComp2Threshold, -6}, {kComp2Ratio, 5}, {kVUMeterView, 0}}},
      {"heavy, slowest releases, meter on the second stage",
       {{kComp1Input, 10}, {kComp1Threshold, -20}, {kComp1Ratio, 10}, {kComp1Attack, 1}, {kComp1Release, 200},
        {kComp2Input, 6}, {kComp2Threshold, -20}, {kComp2Ratio, 6}, {kComp2Attack, 1}, {kComp2Release, 2000},
        {kVUMeterView, 2}}},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    SubnormalRun run(setting);
    run.Run({true, 3.0});
    run.Run({false, 30.0});
    const Processor& flushed = *run.hosted.plug->processor;
    const Processor& ieee = *run.reference.processor;
    for (float v : Envelopes(ieee)) EXPECT_EQ(std::fpclassify(v), FP_SUBNORMAL) << v;
    for (float v : Envelopes(flushed)) EXPECT_EQ(v, 0.0f);
    // Both envelopes at 0 leave every channel out of the mean.
    EXPECT_EQ(Brivane::MeterValue(flushed), 0.0f);
    run.Run({true, 3.0});
    EXPECT_EQ(run.differing, 0) << "of " << run.samples;
    EXPECT_EQ(run.nonFinite, 0);
    EXPECT_EQ(run.differingMeters, 0);
    EXPECT_EQ(run.nonFiniteMeters, 0);
    // The gain tables built inside the process call too.
    for (int c = 0; c < 2; ++c) {
      const Comp2Processor& a = flushed.channels[c].comp2;
      const Comp2Processor& b = ieee.channels[c].comp2;
      EXPECT_EQ(std::memcmp(a.gainBuffer.get(), b.gainBuffer.get(), sizeof(float) * a.gainBufferSize), 0);
    }
  }
}

// Records the control register that ProcessBlock runs with, and throws
// when asked, as a failure deep in the audio path would.
class ControlRecordingPlug : public RecordingPlug {
public:
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override {
    seen = _mm_getcsr();
    if (fail) throw std::runtime_error("audio path failure");
    RecordingPlug::ProcessBlock(inputs, outputs, nFrames);
  }
  unsigned seen = 0;
  bool fail = false;
};

struct ControlHosted {
  ControlRecordingPlug* plug = new ControlRecordingPlug;
  HostedPlug host{plug->AudioProcessorInterface()};
};

// The host's own control register, set for one process call and read right
// after it; the test thread's own comes back afterwards.
template <class Call>
unsigned AfterCall(unsigned hostBits, Call call, v3_result& result) {
  const unsigned own = _mm_getcsr();
  _mm_setcsr(hostBits);
  result = call();
  const unsigned after = _mm_getcsr();
  _mm_setcsr(own);
  return after;
}

// Every way out of the process call gives the host back the control bits it
// came with, whether or not the host flushes subnormals itself; inside,
// ProcessBlock runs with both flush bits set and the host's other bits kept.
TEST(FlushToZero, TheHostsControlBitsComeBackOnEveryPath) {
  constexpr unsigned kDefault = 0x1F80;  // every exception masked, round to nearest
  constexpr unsigned kFlush = _MM_FLUSH_ZERO_ON, kDaz = _MM_DENORMALS_ZERO_ON;
  constexpr unsigned kTowardZero = _MM_ROUND_TOWARD_ZERO, kInexactRaised = _MM_EXCEPT_INEXACT;
  const unsigned hostBits[] = {kDefault, kDefault | kFlush, kDefault | kDaz, kDefault | kFlush | kDaz,
                               kDefault | kTowardZero | kInexactRaised};
  const struct {
    const char* name;
    void (*prepare)(ControlRecordingPlug& plug, ParamChanges& changes, v3_process_data& data);
    v3_result expected;
    bool setUp;
    bool processes;  // reaches ProcessBlock
  } paths[] = {
      {"processing", [](ControlRecordingPlug&, ParamChanges&, v3_process_data&) {}, V3_OK, true, true},
      {"bypassed",
       [](ControlRecordingPlug&, ParamChanges& changes, v3_process_data& data) {
         changes.Add(kBypass, {{0, 1.0}});
         data.input_params = changes.Host();
       },
       V3_OK, true, false},
      {"before setup", [](ControlRecordingPlug&, ParamChanges&, v3_process_data&) {}, V3_NOT_INITIALIZED, false,
       false},
      {"negative frame count", [](ControlRecordingPlug&, ParamChanges&, v3_process_data& data) { data.nframes = -1; },
       V3_INVALID_ARG, true, false},
      {"unknown sample size",
       [](ControlRecordingPlug&, ParamChanges&, v3_process_data& data) { data.symbolic_sample_size = 2; },
       V3_INVALID_ARG, true, false},
      {"exception in the audio path",
       [](ControlRecordingPlug& plug, ParamChanges&, v3_process_data&) { plug.fail = true; }, V3_INTERNAL_ERR, true,
       true},
  };
  for (const auto& path : paths) {
    for (unsigned bits : hostBits) {
      SCOPED_TRACE(testing::Message() << path.name << ", host bits 0x" << std::hex << bits);
      ControlHosted h;
      ASSERT_EQ(h.host.Initialize(), V3_OK);
      if (path.setUp) {
        ASSERT_EQ(h.host.Setup(kRate, 64, V3_SAMPLE_32), V3_OK);
      }
      h.host.Start();
      Buses<float> buses(2, 2, 64);
      for (auto& channel : buses.in) std::fill(channel.begin(), channel.end(), 0.25f);
      ParamChanges changes;
      v3_process_data& data = buses.Data(64);
      path.prepare(*h.plug, changes, data);
      v3_result result = V3_OK;
      const unsigned after =
          AfterCall(bits, [&] { return h.host.Processor()->process(h.host.processor, &data); }, result);
      EXPECT_EQ(result, path.expected);
      EXPECT_EQ(after, bits);
      if (path.processes)
        EXPECT_EQ(h.plug->seen, bits | kFlush | kDaz);
      else
        EXPECT_EQ(h.plug->seen, 0u);
    }
  }
}

}  // namespace
}  // namespace brivane_test
