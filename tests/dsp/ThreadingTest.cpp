#include "Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Parameter writes from another thread while the audio thread ticks: every
// field is a whole atomic value and rebuilds are handed over by release and
// acquire, so the sanitizer sees no race and the output stays finite.
TEST(ChainThreadsTest, ParameterWritesWhileTicking) {
  Processor chain(44100.0f);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 400; ++i) {
      const float threshold = 0.1f + 0.002f * static_cast<float>(i % 400);
      for (int c = 0; c < chain.channelCount; ++c) {
        MonoProcessor& channel = chain.channels[c];
        channel.comp1InputGain.store(1.0f + 0.001f * i, std::memory_order_relaxed);
        channel.comp1.threshold.store(threshold, std::memory_order_relaxed);
        channel.comp1.attackSamples.store(44.1f + i, std::memory_order_relaxed);
        channel.comp2.threshold.store(threshold, std::memory_order_relaxed);
        channel.comp2.ratio.store(1.3f + 0.01f * (i % 300), std::memory_order_relaxed);
        channel.comp2.rebuildPending.store(true, std::memory_order_release);
        channel.meterView.store(i % 3, std::memory_order_relaxed);
      }
      std::this_thread::yield();
    }
    done = true;
  });
  int samples = 0;
  while (!done.load() || samples < 20000) {
    for (int c = 0; c < chain.channelCount; ++c) {
      const float x = 0.9f * std::sin(0.01f * static_cast<float>(samples + c));
      ASSERT_TRUE(std::isfinite(chain.channels[c].tick(x)));
    }
    ++samples;
  }
  writer.join();
}

}  // namespace
