#include "Brivane.h"

#include <atomic>
#include <cmath>

namespace {

constexpr float kRatios[7] = {1.3f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};

// Decibels to a linear amplitude, with the factor as written (not
// ln(10) / 20, which differs in its last digits).
float Gain(double v) { return static_cast<float>(std::exp(v * 0.1151292546497)); }

// Milliseconds to samples at `sampleRate`, the rate divided first.
float Samples(double sampleRate, double v) { return static_cast<float>((sampleRate / 1000.0) * v); }

// A list position; list values arrive whole, so truncation is exact.
int32_t Whole(double v) { return static_cast<int32_t>(v); }

MonoProcessor& Channel(MonoProcessor& c) { return c; }
Comp1Processor& Comp1(MonoProcessor& c) { return c.comp1; }
Comp2Processor& Comp2(MonoProcessor& c) { return c.comp2; }

// Stores `value` into `field` of the part Part of every channel.
template <auto Part, class Owner, class T>
void Store(Processor& chain, std::atomic<T> Owner::*field, T value) {
  for (int32_t c = 0; c < chain.channelCount; ++c)
    (Part(chain.channels[c]).*field).store(value, std::memory_order_relaxed);
}

// The same for a field of the second stage's table, then raises the stage's
// rebuild flag, which publishes the value to the rebuild.
void StoreAndRebuild(Processor& chain, std::atomic<float> Comp2Processor::*field, float value) {
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    Comp2Processor& stage = chain.channels[c].comp2;
    (stage.*field).store(value, std::memory_order_relaxed);
    stage.rebuildPending.store(true, std::memory_order_release);
  }
}

}  // namespace

void Brivane::OnParamChange(int paramIdx) {
  if (paramIdx < 0 || paramIdx >= kParamCount) return;
  const double v = GetParam(paramIdx)->Value();
  const double rate = GetSampleRate();
  Processor& chain = *processor;
  switch (paramIdx) {
    case kComp1Input: Store<Channel>(chain, &MonoProcessor::comp1InputGain, Gain(v)); break;
    case kComp1Output: Store<Channel>(chain, &MonoProcessor::comp1OutputGain, Gain(v)); break;
    case kComp1Threshold: Store<Comp1>(chain, &Comp1Processor::threshold, Gain(v)); break;
    case kComp1Ratio: Store<Comp1>(chain, &Comp1Processor::ratio, static_cast<float>(v)); break;
    case kComp1Attack: Store<Comp1>(chain, &Comp1Processor::attackSamples, Samples(rate, v)); break;
    case kComp1Release: Store<Comp1>(chain, &Comp1Processor::releaseSamples, Samples(rate, v)); break;
    case kComp2Input: Store<Channel>(chain, &MonoProcessor::comp2InputGain, Gain(v)); break;
    case kComp2Output: Store<Channel>(chain, &MonoProcessor::comp2OutputGain, Gain(v)); break;
    case kComp2Threshold: StoreAndRebuild(chain, &Comp2Processor::threshold, Gain(v)); break;
    case kComp2Ratio: StoreAndRebuild(chain, &Comp2Processor::ratio, kRatios[Whole(v)]); break;
    case kComp2Attack: Store<Comp2>(chain, &Comp2Processor::attackSamples, Samples(rate, v)); break;
    case kComp2Release: Store<Comp2>(chain, &Comp2Processor::releaseSamples, Samples(rate, v)); break;
    case kVUMeterView: Store<Channel>(chain, &MonoProcessor::meterView, Whole(v)); break;
  }
}

// Without this, times converted at initialisation (before the host's setup)
// would stay 44,100-based: a 20 ms attack would last 18.4 ms at 48 kHz, and a
// project would sound different after reloading, when the restored state is
// converted at the host's rate.
void Brivane::OnReset() {
  for (int paramIdx : {kComp1Attack, kComp1Release, kComp2Attack, kComp2Release}) OnParamChange(paramIdx);
}
