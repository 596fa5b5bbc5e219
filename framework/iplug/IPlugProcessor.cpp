/*
 * Turns a host's audio buffers into the fixed set of double-precision channel pointers that
 * ProcessBlock expects. The constructor parses the channel configurations and sizes the pointer
 * tables to the widest one; SetBlockSize then carves one allocation into zeros, sink and
 * conversion buffers. ProcessBuffers cuts a call into pieces no longer than the block size, and
 * each piece aims the tables at host memory or at those buffers before ProcessBlock runs. Tables
 * and buffers are reused by every piece and have no lock.
 */
#include "IPlugProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace iplug {
namespace {

// "1-1 2-2": configurations separated by blanks, inputs before the dash and
// outputs after it.
std::vector<IOConfig> ParseChannelIO(const std::string& text) {
  std::vector<IOConfig> configs;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    IOConfig config{};
    int consumed = 0;
    // sscanf does not count %n in its result, so 2 means both numbers were read. Comparing the
    // length catches trailing characters: "2-2x" consumes 3 of 4. "1--1" reads as 1 and -1 and
    // fails the sign test.
    if (std::sscanf(word.c_str(), "%d-%d%n", &config.nIn, &config.nOut, &consumed) != 2 ||
        consumed != static_cast<int>(word.size()) || config.nIn < 0 || config.nOut < 0)
      throw std::invalid_argument("channel I/O: " + text);
    configs.push_back(config);
  }
  if (configs.empty()) throw std::invalid_argument("channel I/O: " + text);
  return configs;
}

// The host's channel c, or null when it supplies none there.
template <class T>
T* HostChannel(T** channels, int count, int c) {
  return channels && c < count ? channels[c] : nullptr;
}

// Silences the host's channels `first` to `count` - 1, where it supplies them.
template <class T>
void Silence(T** channels, int first, int count, int offset, int nFrames) {
  for (int c = first; c < count; ++c) {
    if (T* host = HostChannel(channels, count, c)) std::fill_n(host + offset, nFrames, T(0));
  }
}

}  // namespace

IPlugProcessor::IPlugProcessor(const Config& config)
    : mIOConfigs(ParseChannelIO(config.channelIOStr)), mLatency(config.latency) {
  mBlockIn.resize(MaxNChannels(kInput));
  mBlockOut.resize(MaxNChannels(kOutput));
  mConvertedIn.resize(mBlockIn.size());
  mConvertedOut.resize(mBlockOut.size());
}

IPlugProcessor::~IPlugProcessor() = default;

int IPlugProcessor::MaxNChannels(ERoute direction) const {
  int most = 0;
  // Each direction is maximised separately: "1-2 2-1" gives 2 inputs and 2 outputs, a pair that
  // LegalIO still rejects.
  for (const IOConfig& c : mIOConfigs) most = std::max(most, direction == kInput ? c.nIn : c.nOut);
  return most;
}

bool IPlugProcessor::LegalIO(int nIn, int nOut) const {
  return std::any_of(mIOConfigs.begin(), mIOConfigs.end(),
                     [&](const IOConfig& c) { return c.nIn == nIn && c.nOut == nOut; });
}

void IPlugProcessor::SetBlockSize(int blockSize) {
  const size_t frames = static_cast<size_t>(std::max(blockSize, 0));
  // Allocating before any member changes keeps the old buffers usable if this throws. With 2
  // inputs, 2 outputs and 512 frames it holds 6 * 512 = 3072 doubles.
  std::vector<double> storage(frames * (2 + mConvertedIn.size() + mConvertedOut.size()), 0.0);
  double* next = storage.data();
  auto take = [&] {
    double* buffer = next;
    next += frames;
    return buffer;
  };
  mZeros = take();
  mSink = take();
  for (double*& buffer : mConvertedIn) buffer = take();
  for (double*& buffer : mConvertedOut) buffer = take();
  // Moving keeps the elements where they are, so the pointers stay valid.
  mStorage = std::move(storage);
  mBlockSize = static_cast<int>(frames);
}

bool IPlugProcessor::ProcessBuffers(float** inputs, int nIn, float** outputs, int nOut, int nFrames) {
  return ProcessPieces(inputs, nIn, outputs, nOut, nFrames);
}

bool IPlugProcessor::ProcessBuffers(double** inputs, int nIn, double** outputs, int nOut, int nFrames) {
  return ProcessPieces(inputs, nIn, outputs, nOut, nFrames);
}

template <class T>
bool IPlugProcessor::ProcessPieces(T** inputs, int nIn, T** outputs, int nOut, int nFrames) {
  // The tables may hold null here if SetBlockSize has not run, so ProcessBlock must not touch
  // samples when it gets 0 frames.
  if (nFrames <= 0) {
    std::fill(mBlockIn.begin(), mBlockIn.end(), mZeros);
    std::fill(mBlockOut.begin(), mBlockOut.end(), mSink);
    ProcessBlock(mBlockIn.data(), mBlockOut.data(), 0);
    return true;
  }
  // The loop below advances by mBlockSize and would never end with a step of zero.
  if (mBlockSize == 0) {
    // Whatever the host's buffers held must not go out as the plug-in's.
    Silence(outputs, 0, nOut, 0, nFrames);
    return false;
  }
  // With a block size of 512, 1000 frames become 512 at offset 0 and 488 at offset 512.
  for (int offset = 0; offset < nFrames; offset += mBlockSize)
    ProcessPiece(inputs, nIn, outputs, nOut, offset, std::min(mBlockSize, nFrames - offset));
  return true;
}

template <class T>
void IPlugProcessor::ProcessPiece(T** inputs, int nIn, T** outputs, int nOut, int offset, int nFrames) {
  constexpr bool kConvert = !std::is_same_v<T, double>;
  for (size_t c = 0; c < mBlockIn.size(); ++c) {
    T* host = HostChannel(inputs, nIn, static_cast<int>(c));
    if (!host) {
      // All missing inputs share this one buffer, which is not cleared again between pieces, so
      // ProcessBlock must not write to its inputs.
      mBlockIn[c] = mZeros;
    } else if constexpr (kConvert) {
      std::copy_n(host + offset, nFrames, mConvertedIn[c]);
      mBlockIn[c] = mConvertedIn[c];
    } else {
      mBlockIn[c] = host + offset;
    }
  }
  for (size_t c = 0; c < mBlockOut.size(); ++c) {
    T* host = HostChannel(outputs, nOut, static_cast<int>(c));
    if (!host) {
      mBlockOut[c] = mSink;
    } else if constexpr (kConvert) {
      // Conversion buffers keep the previous piece's samples, so ProcessBlock has to write every
      // output frame.
      mBlockOut[c] = mConvertedOut[c];
    } else {
      mBlockOut[c] = host + offset;
    }
  }
  ProcessBlock(mBlockIn.data(), mBlockOut.data(), nFrames);
  // Channels beyond the widest configuration get nothing of the plug-in's:
  // silence, not what the host's buffer held before.
  Silence(outputs, static_cast<int>(mBlockOut.size()), nOut, offset, nFrames);
  // Converted output reaches the host only after ProcessBlock has returned, by which time the
  // piece's inputs have been copied, so shared host buffers do no harm.
  if constexpr (kConvert) {
    for (size_t c = 0; c < mBlockOut.size(); ++c) {
      if (T* host = HostChannel(outputs, nOut, static_cast<int>(c))) {
        const double* block = mConvertedOut[c];
        for (int s = 0; s < nFrames; ++s) host[offset + s] = static_cast<T>(block[s]);
      }
    }
  }
}

template <class T>
void IPlugProcessor::PassThroughBuffers(T** inputs, int nIn, T** outputs, int nOut, int nFrames) {
  if (nFrames <= 0) return;
  for (int c = 0; c < nOut; ++c) {
    T* out = HostChannel(outputs, nOut, c);
    if (!out) continue;
    const T* in = HostChannel(inputs, nIn, c);
    // With one input and two outputs, channel 0 is copied and channel 1 is silenced.
    if (!in)
      std::fill_n(out, nFrames, T(0));
    else if (in != out)
      std::memmove(out, in, sizeof(T) * static_cast<size_t>(nFrames));
  }
}

// The template's body is visible only here, so other source files link against these two
// instantiations.
template void IPlugProcessor::PassThroughBuffers(float**, int, float**, int, int);
template void IPlugProcessor::PassThroughBuffers(double**, int, double**, int, int);

}  // namespace iplug
