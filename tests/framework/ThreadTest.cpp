// Two-thread hand-offs, built to run under the thread sanitizer.

#include "iplug/IParam.h"
#include "iplug/IPlugQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

struct Record {
  int32_t controlTag, valueCount, channelOffset;
  float value;
};

// One producer and one consumer on the 65-slot ring: every record arrives
// whole, once and in order; a producer that finds the ring full retries.
TEST(QueueThreads, ProducerAndConsumerHandOffInOrder) {
  constexpr int kCount = 200000;
  iplug::IPlugQueue<Record> q(65);
  std::atomic<bool> producerDone{false};
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) {
      const Record r{i, 1, -i, static_cast<float>(i)};
      while (!q.Push(r)) std::this_thread::yield();
    }
    producerDone.store(true, std::memory_order_release);
  });
  int expected = 0;
  bool ordered = true;
  Record r;
  for (;;) {
    const bool done = producerDone.load(std::memory_order_acquire);
    while (q.Pop(r)) {
      ordered = ordered && r.controlTag == expected && r.valueCount == 1 &&
                r.channelOffset == -expected &&
                r.value == static_cast<float>(expected);
      ++expected;
    }
    if (done) break;
    const int waiting = q.ElementsAvailable();
    ordered = ordered && waiting >= 0 && waiting <= 64;
  }
  producer.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(expected, kCount);
  EXPECT_EQ(q.ElementsAvailable(), 0);
}

// Writers on two threads and a reader on a third: every value read is one
// that was written, never a mixture.
TEST(ParamThreads, ValuesAreWrittenAndReadWhole) {
  iplug::IParam p;
  p.InitDouble("p", 0, -1e300, 1e300, 0.01);
  const double a = 1.0000000000000002, b = -123456789.98765432;
  std::atomic<bool> stop{false};
  auto writer = [&](double v) {
    while (!stop.load(std::memory_order_relaxed)) p.Set(v);
  };
  std::thread wa(writer, a), wb(writer, b);
  bool whole = true;
  for (int i = 0; i < 200000; ++i) {
    const double v = p.Value();
    whole = whole && (v == 0 || v == a || v == b);
  }
  stop = true;
  wa.join();
  wb.join();
  EXPECT_TRUE(whole);
}

}  // namespace
