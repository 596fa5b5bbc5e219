#pragma once

#include "Config.h"

#include <atomic>
#include <vector>

namespace iplug {

enum ERoute { kInput = 0, kOutput = 1 };

// One channel configuration: inputs and outputs of the one bus each way.
struct IOConfig {
  int nIn;
  int nOut;
};

// The audio side of a plug-in: sample rate, channel configurations and the
// buffers that ProcessBlock gets. ProcessBlock always receives as many input
// and output channels as the widest configuration has, in double precision:
// a channel the host does not supply is read from zeros or written to a
// buffer nobody reads, and single-precision audio is converted on the way in
// and out. Every buffer is reserved by SetBlockSize, so the audio path never
// allocates.
class IPlugProcessor {
public:
  static constexpr double kDefaultSampleRate = 44100.0;

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Audio thread. Input and output may be the same buffers.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  virtual void OnReset() {}
  virtual void OnActivate(bool /*active*/) {}

  // Any thread.
  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int GetLatency() const { return mLatency; }
  int MaxNChannels(ERoute direction) const;
  // Whether one of the configurations has exactly these channel counts.
  bool LegalIO(int nIn, int nOut) const;
  const std::vector<IOConfig>& GetIOConfigs() const { return mIOConfigs; }
  static const char* GetBusName(ERoute direction) { return direction == kInput ? "Input" : "Output"; }

protected:
  // Not while audio is processed.
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  void SetBlockSize(int blockSize);

  // Audio thread. Calls ProcessBlock with the host's channels, in pieces of
  // at most the block size when the host hands more frames than it set up;
  // a missing channel (beyond the count, or null) reads zeros or goes
  // nowhere, and host outputs beyond the widest configuration are silenced.
  // False, processing nothing and silencing every host output, when frames
  // come before any block size was set. Zero frames still reach ProcessBlock.
  bool ProcessBuffers(float** inputs, int nIn, float** outputs, int nOut, int nFrames);
  bool ProcessBuffers(double** inputs, int nIn, double** outputs, int nOut, int nFrames);
  // Copies each input channel to the output channel of its index and
  // silences outputs without an input.
  template <class T>
  static void PassThroughBuffers(T** inputs, int nIn, T** outputs, int nOut, int nFrames);

private:
  template <class T>
  bool ProcessPieces(T** inputs, int nIn, T** outputs, int nOut, int nFrames);
  template <class T>
  void ProcessPiece(T** inputs, int nIn, T** outputs, int nOut, int offset, int nFrames);

  std::vector<IOConfig> mIOConfigs;
  const int mLatency;
  std::atomic<double> mSampleRate{kDefaultSampleRate};
  int mBlockSize = 0;
  // Zeros, a sink, and one conversion buffer per channel, each mBlockSize.
  std::vector<double> mStorage;
  double* mZeros = nullptr;
  double* mSink = nullptr;
  std::vector<double*> mConvertedIn, mConvertedOut;
  // The channel pointers handed to ProcessBlock.
  std::vector<double*> mBlockIn, mBlockOut;
};

}  // namespace iplug
