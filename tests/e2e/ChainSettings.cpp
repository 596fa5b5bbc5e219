/*
 * Checks plain parameter values, stores them and converts them into the chain's fields on each
 * channel. Set and ApplyAll both end in Apply, which works from the stored values and the current
 * sample rate. Changing the rate alone touches nothing in the chain, so times keep their old
 * sample counts until they are set or applied again.
 */
#include "ChainSettings.h"

#include <cmath>
#include <cstdint>

namespace {

struct Range {
  double defaultValue, min, max;
  bool whole;  // a list position
};
// Rows are in parameter index order and must stay in step with the case labels in Apply.
constexpr Range kRanges[ChainSettings::kCount] = {
    {0, -10, 10, false}, {0, -10, 10, false}, {0, -20, 0, false},  {2, 1, 10, false},
    {20, 1, 200, false}, {20, 1, 200, false}, {0, -10, 10, false}, {0, -10, 10, false},
    {0, -20, 0, false},  {0, 0, 6, true},     {20, 1, 200, false}, {100, 1, 2000, false},
    {1, 0, 2, true}};
// Indexed by the list position of parameter 9, whose range 0 to 6 matches these seven entries.
constexpr float kRatios[] = {1.3f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};

// The factor is ln(10) / 20, so 0 dB gives 1 and -20 dB gives 0.1.
float Gain(double dB) { return static_cast<float>(std::exp(dB * 0.1151292546497)); }

}  // namespace

ChainSettings::ChainSettings() {
  for (int i = 0; i < kCount; ++i) values[i] = kRanges[i].defaultValue;
}

bool ChainSettings::Set(Processor& chain, int index, double plain) {
  if (index < 0 || index >= kCount) return false;
  const Range& r = kRanges[index];
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(plain >= r.min && plain <= r.max)) return false;
  if (r.whole && plain != std::trunc(plain)) return false;
  values[index] = plain;
  Apply(chain, index);
  return true;
}

void ChainSettings::ApplyAll(Processor& chain) {
  for (int i = 0; i < kCount; ++i) Apply(chain, i);
}

void ChainSettings::Apply(Processor& chain, int index) {
  const double v = values[index];
  // Milliseconds to samples: 20 ms at 44,100 Hz is 44.1 * 20 = 882. Only the attack and release
  // cases use it.
  const float samples = static_cast<float>((sampleRate / 1000.0) * v);
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    MonoProcessor& ch = chain.channels[c];
    switch (index) {
      case 0: ch.comp1InputGain = Gain(v); break;
      case 1: ch.comp1OutputGain = Gain(v); break;
      case 2: ch.comp1.threshold = Gain(v); break;
      case 3: ch.comp1.ratio = static_cast<float>(v); break;
      case 4: ch.comp1.attackSamples = samples; break;
      case 5: ch.comp1.releaseSamples = samples; break;
      case 6: ch.comp2InputGain = Gain(v); break;
      case 7: ch.comp2OutputGain = Gain(v); break;
      case 8:
        ch.comp2.threshold = Gain(v);
        // The flag goes last, with release order, so a thread that acquires it also sees the new
        // threshold. The ratio case below keeps the same order.
        ch.comp2.rebuildPending.store(true, std::memory_order_release);
        break;
      case 9:
        ch.comp2.ratio = kRatios[static_cast<int32_t>(v)];
        ch.comp2.rebuildPending.store(true, std::memory_order_release);
        break;
      case 10: ch.comp2.attackSamples = samples; break;
      case 11: ch.comp2.releaseSamples = samples; break;
      case 12: ch.meterView = static_cast<int32_t>(v); break;
    }
  }
}
