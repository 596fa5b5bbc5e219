/*
 * Runs audio through the host's process call and compares it, sample for sample, with the same
 * chain ticked directly on a second plug-in. A fixed test signal feeds both sides, so a difference
 * comes from the process call: its block splitting, sample formats, bus handling or parameter
 * changes. The remaining tests cover bypass, calls without audio, odd or malformed buses and
 * refused setups. Meter records are queued during processing and appear in the plug-in's messages
 * after OnIdle, which is why that call comes before messages are counted.
 */
#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace brivane_test {
namespace {

// Changes to this id travel in the same queues as the plug-in's own parameters but are not
// recorded in changes.
constexpr v3_param_id kBypass = 65536;

// Depends on nothing but channel and sample index, so both sides can be given the same signal. The
// noise term runs from -1 to 0.999, and channel 0 can go slightly beyond full scale. At c = 0, i =
// 0 the sine is 0 and the noise -1, giving -0.2: the first sample is not zero, which matters to
// Reference::Meter.
double Programme(int c, int i) {
  const double noise = static_cast<double>((i * 7919 + c * 104729) % 2000) / 1000.0 - 1.0;
  return (c == 0 ? 0.9 : -0.6) * std::sin(0.031 * i + c) + 0.2 * noise;
}

// The chain run sample by sample through tick on a plug-in that only had its
// initialisation pass: what the host should get back.
struct Reference {
  // No host sets this plug-in up, so the tests that compare with it set theirs to 44100; at
  // another rate the times converted to samples would differ.
  Reference() { plug.OnParamReset(iplug::kReset); }
  // Input is narrowed to float even when the host sends doubles, while the result stays double
  // until the caller converts it. The channel keeps state, so tick it once per sample and in
  // order.
  double Tick(int c, double x) { return plug.processor->channels[c].tick(static_cast<float>(x)); }
  // Reads the state left by the ticks so far, so call it after the whole block. A first input
  // sample of exactly zero gives a reading of 0.
  float Meter(double firstInput) { return firstInput == 0.0 ? 0.0f : Brivane::MeterValue(*plug.processor); }
  RecordingPlug plug;
};

// Start is the position in the whole signal: block 2 of 100 frames begins at 200 and continues
// where block 1 stopped.
template <class T>
void Fill(Buses<T>& buses, int start, int frames) {
  for (size_t c = 0; c < buses.in.size(); ++c) {
    for (int s = 0; s < frames; ++s) buses.in[c][s] = static_cast<T>(Programme(static_cast<int>(c), start + s));
  }
}

struct Layout {
  int channels;
  bool inPlace;
};

// Several blocks through the host's process call give the chain's results
// bit for bit, and one meter record each.
template <class T>
void ExpectTheChain(Layout layout) {
  // Below the 128 frames set up, so a call is processed in one piece and yields one meter record.
  constexpr int kFrames = 100;
  constexpr int kBlocks = 5;
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  ASSERT_EQ(h.host.Arrange(layout.channels, layout.channels), V3_TRUE);
  ASSERT_EQ(h.host.Setup(44100, 128, std::is_same_v<T, float> ? V3_SAMPLE_32 : V3_SAMPLE_64), V3_OK);
  h.host.Start();
  Reference ref;
  Buses<T> buses(layout.channels, layout.channels, kFrames);
  if (layout.inPlace) buses.InPlace();
  for (int b = 0; b < kBlocks; ++b) {
    Fill(buses, b * kFrames, kFrames);
    // Copied before the call, because in place the output overwrites it.
    const std::vector<std::vector<T>> input = buses.in;
    std::vector<std::vector<T>> expected(layout.channels, std::vector<T>(kFrames));
    // Both channels are ticked even in mono, the second with silence, because the meter value is
    // taken from the whole processor and not from one channel.
    for (int c = 0; c < 2; ++c) {
      for (int s = 0; s < kFrames; ++s) {
        const double x = c < layout.channels ? static_cast<double>(input[c][s]) : 0.0;
        const double y = ref.Tick(c, x);
        if (c < layout.channels) expected[c][s] = static_cast<T>(y);
      }
    }
    ASSERT_EQ(h.host.Process(buses, kFrames), V3_OK);
    EXPECT_EQ(buses.outBus.channel_silence_bitset, 0u);
    for (int c = 0; c < layout.channels; ++c) {
      // Read through the pointers the host handed over, since in place the result is not in
      // buses.out.
      std::vector<T> out(buses.outPtrs[c], buses.outPtrs[c] + kFrames);
      ASSERT_EQ(out, expected[c]) << "block " << b << " channel " << c;
      if (!layout.inPlace) {
        EXPECT_EQ(buses.in[c], input[c]) << "input touched";
      }
    }
    h.plug->OnIdle();
    // Messages are not cleared between blocks, so the count grows by one each time.
    ASSERT_EQ(h.plug->messages.size(), static_cast<size_t>(b + 1));
    const RecordingPlug::Message& m = h.plug->messages.back();
    EXPECT_EQ(m.ctrlTag, kMeterTag);
    EXPECT_EQ(m.msgTag, 0);
    EXPECT_EQ(m.dataSize, 16);
    EXPECT_EQ(m.record.valueCount, 1);
    EXPECT_EQ(m.record.channelOffset, 0);
    EXPECT_EQ(m.record.value, ref.Meter(static_cast<double>(input[0][0])));
    EXPECT_TRUE(std::isfinite(m.record.value));
  }
}

TEST(ProcessTest, SingleAndDoublePrecisionMonoAndStereo) {
  for (Layout layout : {Layout{2, false}, Layout{2, true}, Layout{1, false}, Layout{1, true}}) {
    SCOPED_TRACE(testing::Message() << layout.channels << " channels" << (layout.inPlace ? ", in place" : ""));
    ExpectTheChain<float>(layout);
    ExpectTheChain<double>(layout);
  }
}

struct HostedTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(h.host.Initialize(), V3_OK);
    ASSERT_EQ(h.host.Setup(44100, 64, V3_SAMPLE_64), V3_OK);
    h.host.Start();
    // Forgets what initialisation and setup recorded, so the tests see their own changes alone.
    h.plug->changes.clear();
  }
  Hosted h;
  Buses<double> buses{2, 2, 64};
};

// Only the last value of each changed parameter counts, in the host's order,
// before the block is processed.
TEST_F(HostedTest, ParameterChangesComeBeforeTheBlock) {
  // The two points for the input gain leave 0.75, or 5 dB. The empty queue, the value that is not
  // a number and the unknown id 777 are skipped without failing the call.
  ParamChanges changes;
  changes.Add(kComp1Input, {{0, 0.2}, {10, 0.75}});
  changes.Add(kVUMeterView, {});
  changes.Add(kComp2Ratio, {{5, 1.0}});
  changes.Add(kComp1Threshold, {{3, std::numeric_limits<double>::quiet_NaN()}});
  changes.Add(777, {{0, 0.5}});
  Fill(buses, 0, 64);

  Reference ref;
  // Set stores a plain value without telling the chain; OnParamChange makes the chain take it up.
  ref.plug.GetParam(kComp1Input)->Set(5.0);
  ref.plug.GetParam(kComp2Ratio)->Set(6.0);
  ref.plug.OnParamChange(kComp1Input);
  ref.plug.OnParamChange(kComp2Ratio);
  std::vector<double> expected(64);
  for (int s = 0; s < 64; ++s) expected[s] = ref.Tick(0, buses.in[0][s]);

  ASSERT_EQ(h.host.Process(buses, 64, &changes), V3_OK);
  EXPECT_EQ(h.plug->changes, (std::vector<int>{kComp1Input, kComp2Ratio}));
  EXPECT_EQ(h.plug->GetParam(kComp1Input)->Value(), 5.0);
  EXPECT_EQ(h.plug->GetParam(kComp1Threshold)->Value(), 0.0);
  // List index 6 stands for a ratio of 5.
  EXPECT_EQ(h.plug->processor->channels[1].comp2.ratio.load(), 5.0f);
  EXPECT_EQ(buses.out[0], expected);
}

// While bypassed the audio passes unchanged, parameter changes still arrive,
// the chain stands still and no meter record is made; on only above 0.5.
TEST_F(HostedTest, BypassPassesTheAudioThrough) {
  // These envelopes move when the chain runs, so equal values before and after a block show that
  // it stood still.
  auto envelopes = [&] {
    const MonoProcessor& ch = h.plug->processor->channels[0];
    return std::make_pair(ch.meterInEnvelope, ch.meterOutEnvelope);
  };
  // One block through the chain first, so the envelopes have taken in a signal before they are
  // compared.
  Fill(buses, 0, 64);
  ASSERT_EQ(h.host.Process(buses, 64), V3_OK);
  h.plug->OnIdle();
  h.plug->messages.clear();

  // The order matters, as the bypass carries over from row to row. Not a number leaves it as it
  // was, so the second row passes audio because the first switched it on. 0.5 then switches it
  // off.
  const struct {
    double bypass;
    bool passes;
  } rows[] = {{1.0, true}, {std::numeric_limits<double>::quiet_NaN(), true}, {0.5, false}, {0.51, true}, {0.0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bypass);
    ParamChanges changes;
    changes.Add(kBypass, {{0, r.bypass}});
    // Sends the same -5 dB in each row; the change is reported again even when the value is
    // already in force.
    changes.Add(kComp1Output, {{0, 0.25}});
    h.plug->changes.clear();
    const auto before = envelopes();
    ASSERT_EQ(h.host.Process(buses, 64, &changes), V3_OK);
    EXPECT_EQ(h.plug->changes, std::vector<int>{kComp1Output});
    EXPECT_EQ(h.plug->GetBypassed(), r.passes);
    h.plug->OnIdle();
    EXPECT_EQ(h.plug->messages.size(), r.passes ? 0u : 1u);
    h.plug->messages.clear();
    if (r.passes) {
      EXPECT_EQ(buses.out, buses.in);
      EXPECT_EQ(envelopes(), before);
    } else {
      EXPECT_NE(buses.out, buses.in);
    }
  }
}

TEST_F(HostedTest, SinglePrecisionBypassIsExact) {
  // The fixture sets up 64-bit samples in stereo, so sample size and layout are both changed
  // before the float block in mono.
  ASSERT_EQ(h.host.Setup(44100, 64, V3_SAMPLE_32), V3_OK);
  Buses<float> single(1, 1, 64);
  Fill(single, 0, 64);
  ASSERT_EQ(h.host.Arrange(1, 1), V3_TRUE);
  ParamChanges changes;
  changes.Add(kBypass, {{0, 1.0}});
  ASSERT_EQ(h.host.Process(single, 64, &changes), V3_OK);
  EXPECT_EQ(single.out, single.in);
}

// A call with no frames, or with nowhere to write them, only carries
// parameter changes.
TEST_F(HostedTest, FlushesApplyChangesOnly) {
  ParamChanges changes;
  changes.Add(kComp2Input, {{0, 1.0}});
  ASSERT_EQ(h.host.Flush(changes, V3_SAMPLE_64), V3_OK);
  EXPECT_EQ(h.plug->GetParam(kComp2Input)->Value(), 10.0);
  EXPECT_EQ(h.host.Process(buses, 0), V3_OK);

  // Two input channels but no output channel.
  Buses<double> noOutput(2, 0, 64);
  Fill(noOutput, 0, 64);
  changes.queues.clear();
  changes.Add(kComp2Input, {{0, 0.0}});
  ASSERT_EQ(h.host.Process(noOutput, 64, &changes), V3_OK);
  EXPECT_EQ(h.plug->GetParam(kComp2Input)->Value(), -10.0);

  h.plug->OnIdle();
  EXPECT_TRUE(h.plug->messages.empty());
  // The envelope has not moved from 0, so neither the call without frames nor the one without
  // outputs ran the chain.
  EXPECT_EQ(h.plug->processor->channels[0].meterInEnvelope, 0.0f);
  EXPECT_EQ(h.plug->changes, (std::vector<int>{kComp2Input, kComp2Input}));
}

// More frames than the host set up are processed in pieces of the block size.
TEST_F(HostedTest, LongBlocksAreProcessedInPieces) {
  Buses<double> longer(2, 2, 150);
  Fill(longer, 0, 150);
  Reference ref;
  std::vector<double> expected(150);
  // One unbroken run of ticks: the chain's state must carry over from piece to piece.
  for (int s = 0; s < 150; ++s) expected[s] = ref.Tick(0, longer.in[0][s]);
  ASSERT_EQ(h.host.Process(longer, 150), V3_OK);
  EXPECT_EQ(longer.out[0], expected);
  h.plug->OnIdle();
  // 150 frames in blocks of 64 make pieces of 64, 64 and 22, with a record for each.
  EXPECT_EQ(h.plug->messages.size(), 3u);
}

// What a host or a validator may hand the process call besides two whole
// buses: no input bus, missing channels, fewer or more channels than the
// widest layout. A missing input reads as silence; an output channel that
// the plug-in does not produce is silenced, never left as it was.
enum class Out { kChain, kChainOfSilence, kSilence, kMissing };

struct OddBuses {
  const char* name;
  int nIn, nOut;
  void (*edit)(v3_process_data& data);
  int nullInput, nullOutput;  // a channel whose pointer is null, or -1
  // One entry per output: the chain fed with that channel's input, the chain fed with zeros, plain
  // zeros, or a null pointer whose buffer nobody can reach.
  std::vector<Out> outputs;
};

// For rows whose oddity lies in the channel counts or a null pointer. The edit is called for every
// row, so it may not be null.
void Keep(v3_process_data&) {}

template <class T>
void ExpectOddBuses(const OddBuses& row) {
  constexpr int kFrames = 64;
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  ASSERT_EQ(h.host.Setup(44100, kFrames, std::is_same_v<T, float> ? V3_SAMPLE_32 : V3_SAMPLE_64), V3_OK);
  h.host.Start();
  Buses<T> buses(row.nIn, row.nOut, kFrames);
  Fill(buses, 0, kFrames);
  // Neither silence nor a likely result, so an output that was never written shows up.
  for (auto& channel : buses.out) std::fill(channel.begin(), channel.end(), T(7));
  if (row.nullInput >= 0) buses.inPtrs[row.nullInput] = nullptr;
  if (row.nullOutput >= 0) buses.outPtrs[row.nullOutput] = nullptr;
  v3_process_data& data = buses.Data(kFrames);
  // Comes last, so the edit has the final word over what Data filled in.
  row.edit(data);
  ASSERT_EQ(h.host.Processor()->process(h.host.processor, &data), V3_OK);

  Reference ref;
  for (int c = 0; c < row.nOut; ++c) {
    SCOPED_TRACE(testing::Message() << "output " << c);
    std::vector<T> expected(kFrames, T(0));
    // The 7s must survive, because the plug-in was given no pointer to this buffer.
    if (row.outputs[c] == Out::kMissing) expected.assign(kFrames, T(7));
    // The reference has two channels, so further outputs keep their expected zeros. Input is read
    // for kChain alone, which keeps rows with fewer inputs than outputs inside buses.in.
    for (int s = 0; s < kFrames && c < 2; ++s) {
      const double x = row.outputs[c] == Out::kChain ? static_cast<double>(buses.in[c][s]) : 0.0;
      const double y = ref.Tick(c, x);
      if (row.outputs[c] == Out::kChain || row.outputs[c] == Out::kChainOfSilence) expected[s] = static_cast<T>(y);
    }
    EXPECT_EQ(buses.out[c], expected);
  }
}

TEST(ProcessBuses, OddBusesReadSilenceAndWriteEveryOutput) {
  using Data = v3_process_data;
  const OddBuses rows[] = {
      {"no input bus", 2, 2, [](Data& d) { d.num_input_buses = 0; }, -1, -1,
       {Out::kChainOfSilence, Out::kChainOfSilence}},
      {"input bus without buffers", 2, 2, [](Data& d) { d.inputs = nullptr; }, -1, -1,
       {Out::kChainOfSilence, Out::kChainOfSilence}},
      {"input bus without channels", 2, 2, [](Data& d) { d.inputs->num_channels = 0; }, -1, -1,
       {Out::kChainOfSilence, Out::kChainOfSilence}},
      {"second input channel null", 2, 2, Keep, 1, -1, {Out::kChain, Out::kChainOfSilence}},
      {"first output channel null", 2, 2, Keep, -1, 0, {Out::kMissing, Out::kChain}},
      {"one input, two outputs", 1, 2, Keep, -1, -1, {Out::kChain, Out::kChainOfSilence}},
      {"three channels", 3, 3, Keep, -1, -1, {Out::kChain, Out::kChain, Out::kSilence}},
      {"two inputs, four outputs", 2, 4, Keep, -1, -1, {Out::kChain, Out::kChain, Out::kSilence, Out::kSilence}},
  };
  for (const OddBuses& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectOddBuses<float>(row);
    ExpectOddBuses<double>(row);
  }
}

TEST(ProcessBuses, MalformedCallsAreRefused) {
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  // Without a setup the call would be refused for that reason, and the argument checks would go
  // untested.
  ASSERT_EQ(h.host.Setup(44100, 64, V3_SAMPLE_64), V3_OK);
  Buses<double> buses(2, 2, 64);
  EXPECT_EQ(h.host.Processor()->process(h.host.processor, nullptr), V3_INVALID_ARG);
  v3_process_data& negative = buses.Data(-1);
  EXPECT_EQ(h.host.Processor()->process(h.host.processor, &negative), V3_INVALID_ARG);
  // Data is filled in anew with a valid frame count, so the sample size is the one thing wrong
  // with it.
  v3_process_data& unknownSize = buses.Data(64);
  unknownSize.symbolic_sample_size = 2;
  EXPECT_EQ(h.host.Processor()->process(h.host.processor, &unknownSize), V3_INVALID_ARG);
}

// Before the host's first setup a call with frames is refused, and every
// output the host hands over, beyond the layout too, comes back silent
// rather than with what it held; the chain does not run.
template <class T>
void ExpectSilenceBeforeSetup(Layout layout, int nOut) {
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  Buses<T> buses(layout.channels, nOut, 64);
  for (auto& channel : buses.out) std::fill(channel.begin(), channel.end(), T(7));
  Fill(buses, 0, 64);
  // Done after both fills, so in place the outputs start out holding the signal. They are
  // therefore non-zero before the call in either layout.
  if (layout.inPlace) buses.InPlace();
  const std::vector<std::vector<T>> input = buses.in;
  EXPECT_EQ(h.host.Process(buses, 64), V3_NOT_INITIALIZED);
  for (int c = 0; c < nOut; ++c) {
    const T* out = buses.outPtrs[c];
    EXPECT_TRUE(std::all_of(out, out + 64, [](T v) { return v == T(0); })) << "output " << c;
  }
  // In place, silencing the output also clears the input, so there is nothing left to compare.
  if (!layout.inPlace) {
    EXPECT_EQ(buses.in, input);
  }
  h.plug->OnIdle();
  EXPECT_TRUE(h.plug->messages.empty());
  EXPECT_EQ(h.plug->processor->channels[0].meterInEnvelope, 0.0f);
  // A call without frames is accepted even before setup.
  EXPECT_EQ(h.host.Process(buses, 0), V3_OK);
}

TEST(ProcessSetup, FramesBeforeSetupAreRefusedWithSilentOutputs) {
  const struct {
    Layout layout;
    int nOut;
  } rows[] = {{{2, false}, 2}, {{2, true}, 2}, {{1, false}, 1}, {{2, false}, 4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.layout.channels << " in, " << r.nOut << " out"
                                    << (r.layout.inPlace ? ", in place" : ""));
    ExpectSilenceBeforeSetup<float>(r.layout, r.nOut);
    ExpectSilenceBeforeSetup<double>(r.layout, r.nOut);
  }
}

// A bad setup, a rate that no host runs included, is refused and leaves the
// setup in force as it was: its rate, the times converted with it, and its
// block size. The ends of the range are accepted.
TEST(ProcessSetup, BadSetupsAreRefusedAndChangeNothing) {
  Hosted h;
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  ASSERT_EQ(h.host.Setup(48000, 64, V3_SAMPLE_64), V3_OK);
  h.host.Start();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row has at least one bad value. Those at 96000 pair a valid new rate with a bad block or
  // sample size, so a setup that stored the rate before checking the rest would be caught. 999.999
  // and 1536000.001 lie just outside the accepted range.
  const struct {
    double rate;
    int block, sampleSize;
  } rows[] = {{0, 64, V3_SAMPLE_32},      {-48000, 64, V3_SAMPLE_32},   {std::nan(""), 64, V3_SAMPLE_32},
              {inf, 64, V3_SAMPLE_64},    {-inf, 64, V3_SAMPLE_64},     {1e-30, 64, V3_SAMPLE_32},
              {999.999, 64, V3_SAMPLE_32}, {1536000.001, 64, V3_SAMPLE_64}, {1e9, 64, V3_SAMPLE_32},
              {48000, 0, V3_SAMPLE_64},   {96000, -1, V3_SAMPLE_64},    {96000, 64, 2}};
  Buses<double> buses(2, 2, 64);
  Fill(buses, 0, 64);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.rate << " Hz, block " << r.block << ", sample size " << r.sampleSize);
    EXPECT_EQ(h.host.Setup(r.rate, r.block, r.sampleSize), V3_INVALID_ARG);
    EXPECT_EQ(h.plug->GetSampleRate(), 48000.0);
    // 0.020 * 48000 = 960; had 96000 been taken up, it would be 1920.
    EXPECT_EQ(h.plug->processor->channels[0].comp1.attackSamples.load(), 960.0f);  // 20 ms at 48 kHz
    // The 64-bit block still goes through, also after refused setups that asked for 32-bit
    // samples.
    EXPECT_EQ(h.host.Process(buses, 64), V3_OK);
  }
  for (double rate : {1000.0, 1536000.0}) {
    EXPECT_EQ(h.host.Setup(rate, 64, V3_SAMPLE_32), V3_OK) << rate;
    EXPECT_EQ(h.plug->GetSampleRate(), rate);
  }
  v3_audio_processor* p = h.host.Processor();
  EXPECT_EQ(p->can_process_sample_size(h.host.processor, V3_SAMPLE_32), V3_TRUE);
  EXPECT_EQ(p->can_process_sample_size(h.host.processor, V3_SAMPLE_64), V3_TRUE);
  EXPECT_EQ(p->can_process_sample_size(h.host.processor, 2), V3_FALSE);
  EXPECT_EQ(p->get_latency_samples(h.host.processor), 0u);
  EXPECT_EQ(p->get_tail_samples(h.host.processor), 0u);
}

}  // namespace
}  // namespace brivane_test
