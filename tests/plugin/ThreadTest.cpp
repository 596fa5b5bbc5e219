#include "RecordingPlug.h"
#include "iplug/Timer.h"
#include "vst3/ModuleEntry.h"
#include "vst3/PluginFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace brivane_test {
namespace {

using namespace std::chrono_literals;

const uint8_t kClassID[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                              0x41, 0x63, 0x6D, 0x65, 0x71, 0x51, 0x42, 0x71};

v3_plugin_factory* Factory(v3_plugin_factory** f) { return v3_cpp_obj(f); }

// Starts every thread's body at once.
template <class Body>
void RunTogether(int nThreads, Body body) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  threads.reserve(nThreads);
  for (int t = 0; t < nThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      body(t);
    });
  }
  go.store(true, std::memory_order_release);
  for (std::thread& thread : threads) thread.join();
}

// Polls about once a millisecond and returns false once the limit has passed. The condition is
// tested before the clock, so one that already holds succeeds without sleeping. It runs on the
// calling thread, so what it reads must be safe to share with the thread that changes it.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(FactoryThreads, ThreadsAskingAtOnceShareOneFactory) {
  std::vector<v3_plugin_factory**> got(8);
  RunTogether(8, [&](int t) { got[t] = GetPluginFactory(); });
  for (v3_plugin_factory** f : got) EXPECT_EQ(f, got[0]);
  ASSERT_NE(got[0], nullptr);
  // Each call handed out its own reference, so eight calls need eight releases; the global pointer
  // is null again only after the last.
  for (v3_plugin_factory** f : got) v3_cpp_obj_unref(f);
  EXPECT_EQ(Steinberg::gPluginFactory, nullptr);

  // Taking and dropping the factory from several threads: every pointer
  // handed out is a live factory.
  std::atomic<int> bad{0};
  // The count can fall to zero between iterations, so threads also meet while the factory is being
  // destroyed and built anew.
  RunTogether(4, [&](int) {
    for (int i = 0; i < 500; ++i) {
      v3_plugin_factory** f = GetPluginFactory();
      if (!f || Factory(f)->num_classes(f) != 1) bad.fetch_add(1);
      if (f) v3_cpp_obj_unref(f);
    }
  });
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(Steinberg::gPluginFactory, nullptr);
}

// Instances built on several threads at once are complete and independent:
// each processes the same block to the same result.
TEST(FactoryThreads, InstancesBuiltAtOnceAreIndependent) {
  v3_plugin_factory** factory = GetPluginFactory();
  constexpr int kThreads = 8, kEach = 4;
  std::vector<std::vector<float>> outputs(static_cast<size_t>(kThreads) * kEach);
  RunTogether(kThreads, [&](int t) {
    for (int i = 0; i < kEach; ++i) {
      void* obj = nullptr;
      if (Factory(factory)->create_instance(factory, kClassID, v3_component_iid, &obj) != V3_OK) return;
      HostedPlug plug(static_cast<v3_funknown**>(obj));
      plug.Initialize();
      plug.Setup(44100, 64, V3_SAMPLE_32);
      plug.Start();
      Buses<float> buses(2, 2, 64);
      for (int s = 0; s < 64; ++s) buses.in[0][s] = buses.in[1][s] = 0.5f * static_cast<float>(s % 7);
      plug.Process(buses, 64);
      outputs[t * kEach + i] = buses.out[0];
      plug.Stop();
      plug.Terminate();
    }
  });
  for (const auto& out : outputs) EXPECT_EQ(out, outputs[0]);
  EXPECT_EQ(outputs[0].size(), 64u);
  v3_cpp_obj_unref(factory);
}

// The plug-in as the factory builds it, with its idle timer running, and
// every idle call and meter message counted.
class IdlePlug : public RecordingPlug {
public:
  // Called on several threads at once here: nothing is recorded, so the
  // recording override is passed over on purpose.
  void OnParamChange(int paramIdx) override {
    Brivane::OnParamChange(paramIdx);  // NOLINT(bugprone-parent-virtual-call)
  }
  void OnIdle() override {
    if (inIdle.exchange(true)) overlapped = true;
    ++idleCalls;
    RecordingPlug::OnIdle();
    inIdle = false;
  }
  void SendControlMsgFromDelegate(int, int, int, const void*) override { ++delivered; }
  std::atomic<bool> inIdle{false}, overlapped{false};
  std::atomic<int> idleCalls{0}, delivered{0};
};

// Audio on its own thread, the idle timer draining the meter queue on the
// timer thread, host calls on this one: the hand-offs hold, and the last
// release stops the timer before the object goes.
TEST(PlugThreads, AudioIdleAndHostCallsMeet) {
  auto* plug = new IdlePlug;
  plug->StartIdleTimer();
  {
    // The handle takes over the plug-in's one reference, so there is no delete; the plug-in must
    // not be touched after this scope.
    HostedPlug host(plug->AudioProcessorInterface());
    ASSERT_EQ(host.Initialize(), V3_OK);
    ASSERT_EQ(host.Setup(48000, 64, V3_SAMPLE_32), V3_OK);
    host.Start();
    std::atomic<bool> done{false};
    // The ASSERTs come before this thread starts: an early return with it still joinable would end
    // the process.
    std::thread audio([&] {
      Buses<float> buses(2, 2, 64);
      for (int b = 0; b < 300; ++b) {
        ParamChanges changes;
        // Normalized values that stay below 1: block 13 sends 0.3 here and 6/7 to the threshold.
        changes.Add(kComp1Input, {{0, (b % 10) / 10.0}});
        changes.Add(kComp2Threshold, {{0, (b % 7) / 7.0}});
        for (int s = 0; s < 64; ++s) buses.in[0][s] = buses.in[1][s] = 0.3f * static_cast<float>((b + s) % 5);
        host.Process(buses, 64, &changes);
        std::this_thread::sleep_for(500us);
      }
      done = true;
    });
    std::vector<uint8_t> state;
    while (!done) {
      state = host.GetState();
      host.Controller()->set_parameter_normalised(host.controller, kComp1Attack, 0.25);
      host.Text(kComp2Release, 0.5);
      MemoryStream stream(state);
      host.SetState(stream);
      std::this_thread::sleep_for(1ms);
    }
    audio.join();
    EXPECT_EQ(state.size(), 108u);
    // Messages from the last blocks may still be queued after the join, so the timer gets time to
    // drain them.
    EXPECT_TRUE(WaitFor([&] { return plug->meterQueue.ElementsAvailable() == 0; }));
    EXPECT_GT(plug->idleCalls.load(), 0);
    EXPECT_GT(plug->delivered.load(), 0);
    EXPECT_FALSE(plug->overlapped.load());
    host.Stop();
    host.Terminate();
  }
}

TEST(TimerThreads, CallsComeOnlyWhileRunningAndNeverOverlap) {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false}, overlapped{false};
  iplug::Timer timer(
      [&](iplug::Timer&) {
        if (inside.exchange(true)) overlapped = true;
        ++calls;
        // Keeps each call inside long enough for an overlapping one to be noticed.
        std::this_thread::sleep_for(1ms);
        inside = false;
      },
      2);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.load(), 0);
  timer.Start();
  EXPECT_TRUE(WaitFor([&] { return calls.load() >= 3; }));
  timer.Stop();
  const int stopped = calls.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.load(), stopped);

  // Handed over, the timer is called by whoever ticks it, once per tick.
  timer.Start();
  EXPECT_TRUE(WaitFor([&] { return calls.load() > stopped; }));
  timer.HandOver();
  const int handed = calls.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.load(), handed);
  std::thread ticker([&] {
    for (int i = 0; i < 5; ++i) timer.Tick();
  });
  ticker.join();
  // The timer makes no calls of its own while handed over, so five ticks add exactly five.
  EXPECT_EQ(calls.load(), handed + 5);
  timer.TakeBack();
  EXPECT_TRUE(WaitFor([&] { return calls.load() > handed + 5; }));
  timer.Stop();
  timer.Tick();
  EXPECT_FALSE(overlapped.load());
}

TEST(TimerThreads, ATimerMayStopItself) {
  std::atomic<int> calls{0};
  iplug::Timer timer(
      [&](iplug::Timer& self) {
        ++calls;
        // Stop runs inside the timer's own callback here, so it cannot wait for that callback to
        // finish without blocking itself.
        self.Stop();
      },
      1);
  timer.Start();
  EXPECT_TRUE(WaitFor([&] { return calls.load() == 1; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace brivane_test
