#pragma once

#include "IEditorDelegate.h"
#include "IPlugProcessor.h"

#include <travesty/audio_processor.h>

#include <atomic>

namespace iplug {

// The audio side as a VST3 host drives it: bus arrangements, processing
// setup, and each process call: the host's parameter changes first (the last
// value of each), then the audio, passed through unchanged while the host's
// bypass is on. The process call never allocates, locks or waits, and runs
// with subnormal floats flushed to zero, the host's control bits put back
// before it returns.
class IPlugVST3ProcessorBase : public IPlugProcessor {
public:
  IPlugVST3ProcessorBase(const Config& config, IEditorDelegate& delegate);

  // One bus each way whose channel counts make one of the configurations;
  // false, keeping the arrangements, otherwise.
  bool SetBusArrangements(const uint64_t* inputs, int32_t numIns, const uint64_t* outputs, int32_t numOuts);
  uint64_t GetBusArrangement(ERoute direction) const;
  int NChannels(ERoute direction) const;
  static bool CanProcessSampleSize(int32_t symbolicSampleSize);

  // The rates a host can set up. No host runs outside them, and there times
  // converted into samples stop meaning anything.
  static constexpr double kMinSampleRate = 1000.0;
  static constexpr double kMaxSampleRate = 1536000.0;

  // Stores the host's rate and block size and reserves the buffers, then
  // OnReset. False, changing nothing, for a rate outside the range above or a
  // block size that is not a positive number.
  bool SetupProcessing(const v3_process_setup& setup);
  // Result code of the process call.
  int32_t Process(v3_process_data& data);

  // The audio path's bypass switch.
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }

private:
  void ProcessParameterChanges(v3_param_changes** changes);
  template <class T>
  bool ProcessAudio(v3_process_data& data, T** inputs, int nIn, T** outputs, int nOut);

  IEditorDelegate& mDelegate;
  std::atomic<uint64_t> mInputArrangement, mOutputArrangement;
  std::atomic<bool> mBypassed{false};
};

}  // namespace iplug
