// The audio thread's calls never allocate or free memory: every path of the
// process call, counted by this program's own operator new and delete.

#include "Brivane.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

// Heap calls made by this thread while it is watched.
thread_local bool tWatched = false;
thread_local int tHeapCalls = 0;

// Built on malloc, as using new here would call itself. A size of 0 asks for one byte, because
// malloc(0) may return null and would then look like a failure.
void* Allocate(std::size_t size) {
  if (tWatched) ++tHeapCalls;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void Free(void* p) noexcept {
  // Deleting null does not reach the heap, so it is not counted.
  if (tWatched && p) ++tHeapCalls;
  std::free(p);
}

}  // namespace

// All these forms end in the same Allocate and Free pair, so memory from one can be returned
// through another; the sized deletes ignore the size.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace brivane_test {
namespace {

constexpr v3_param_id kBypass = 65536;

// The heap calls that `body` makes on this thread.
template <class Body>
int HeapCalls(Body body) {
  // `body` is taken by value, so copying a std::function happens before the watch begins and its
  // destruction comes after the watch ends.
  tHeapCalls = 0;
  tWatched = true;
  body();
  tWatched = false;
  return tHeapCalls;
}

TEST(Realtime, TheCountingSeesAllocations) {
  // The volatile pointer keeps the pair from being optimised away; through it
  // the analyser loses sight of the block, which the delete does free.
  EXPECT_EQ(HeapCalls([] {
              int* volatile p = new int(1);
              delete p;
            }),  // NOLINT(clang-analyzer-unix.Malloc)
            2);
}

// Each row is one audio-thread call or a run of them, prepared outside the
// watched part: the counts must stay 0.
TEST(Realtime, TheProcessCallNeverTouchesTheHeap) {
  HostedPlug host((new Brivane(iplug::InstanceInfo()))->AudioProcessorInterface());
  ASSERT_EQ(host.Initialize(), V3_OK);
  ASSERT_EQ(host.Setup(48000, 64, V3_SAMPLE_32), V3_OK);
  host.Start();

  ParamChanges everything, bypassOn, bypassOff;
  // Two points for each parameter, so that the search for the last one is covered too. The last
  // value grows with the index but stays below 1.
  for (int i = 0; i < kParamCount; ++i) everything.Add(i, {{0, 0.1}, {31, 0.3 + 0.05 * i}});
  everything.Add(kBypass, {{0, 0.0}});
  bypassOn.Add(kBypass, {{0, 1.0}});
  bypassOn.Add(kComp2Threshold, {{3, 0.25}});
  bypassOff.Add(kBypass, {{0, 0.0}});
  // `single` holds 200 frames because it also serves the call that exceeds the block size of 64.
  Buses<float> single(2, 2, 200), mono(1, 1, 64), wide(3, 4, 64), noInput(0, 2, 64);
  Buses<double> twice(2, 2, 64), inPlace(2, 2, 64);
  inPlace.InPlace();
  for (auto* buses : {&single, &mono, &wide, &noInput}) {
    for (auto& channel : buses->in) std::fill(channel.begin(), channel.end(), 0.5f);
  }
  for (auto* buses : {&twice, &inPlace}) {
    for (auto& channel : buses->in) std::fill(channel.begin(), channel.end(), -0.25);
  }

  // The rows share one plug-in and run in order, so the bypass row has to end with the bypass off
  // for those after it to reach the chain.
  const struct {
    const char* name;
    std::function<void()> call;
  } rows[] = {
      {"32 bit with every parameter changed", [&] { host.Process(single, 64, &everything); }},
      {"64 bit", [&] { host.Process(twice, 64); }},
      {"64 bit in place", [&] { host.Process(inPlace, 64); }},
      {"more frames than set up", [&] { host.Process(single, 200); }},
      {"no frames, changes only", [&] { host.Flush(everything, V3_SAMPLE_64); }},
      {"bypass on and off", [&] {
         host.Process(single, 64, &bypassOn);
         host.Process(twice, 64);
         host.Process(single, 64, &bypassOff);
       }},
      {"outputs beyond the layout, no input bus", [&] {
         host.Process(wide, 64);
         host.Process(noInput, 64);
       }},
      {"a full meter queue", [&] {
         // OnIdle is not called in between, so nothing drains the records.
         for (int b = 0; b < 100; ++b) host.Process(twice, 64);
       }},
      {"processing switched off and on", [&] {
         host.Processor()->set_processing(host.processor, 0);
         host.Processor()->set_processing(host.processor, 1);
       }},
  };
  for (const auto& r : rows) EXPECT_EQ(HeapCalls(r.call), 0) << r.name;

  // Done outside the watched part, since changing the arrangement is not a call of the audio
  // thread.
  ASSERT_EQ(host.Arrange(1, 1), V3_TRUE);
  EXPECT_EQ(HeapCalls([&] { host.Process(mono, 64, &everything); }), 0) << "mono";
}

}  // namespace
}  // namespace brivane_test
