#pragma once

#include "BrivaneParams.h"
#include "Processor.h"
#include "iplug/IPlugQueue.h"
#include "iplug/IPlugVST3.h"

#include <cstdint>
#include <memory>

// The four-character codes 'Rezu' and 'qQBq'.
constexpr int kMfrID = 0x41636D65;
constexpr int kUniqueID = 0x71514271;

// One meter message: the level drop of one block in decibels.
struct MeterRecord {
  int32_t controlTag;
  int32_t valueCount;
  int32_t channelOffset;
  float value;
};
static_assert(sizeof(MeterRecord) == 16);

// The two-stage compressor plug-in: its parameters, their conversion into
// the chain's fields (OnParamChange, on any thread), the chain run over each
// block with one meter record per block (ProcessBlock, audio thread), and
// the meter records handed to the editor (OnIdle, idle timer).
class Brivane : public iplug::IPlugVST3 {
public:
  // 64 records can wait; one slot always stays free.
  static constexpr int kMeterQueueSlots = 65;

  explicit Brivane(const iplug::InstanceInfo& info);
  ~Brivane() override;

  using iplug::IPlugVST3::OnParamChange;
  void OnParamChange(int paramIdx) override;
  // Converts the attack and release times again with the framework's rate,
  // so that they follow the rate a host sets after initialising the plug-in.
  void OnReset() override;
  void OnIdle() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;

  // The mean over the channels of the level drop between the two meter
  // envelopes, in decibels. A channel whose drop is not finite (an envelope
  // at 0) is left out; with none left the value is 0.
  static float MeterValue(const Processor& chain);

  std::unique_ptr<Processor> processor;
  iplug::IPlugQueue<MeterRecord> meterQueue;
};
