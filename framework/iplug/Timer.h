#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace iplug {

// A repeating timer. Its calls never overlap: each runs on one thread at a
// time, either the one timer thread that the process shares among all its
// timers, or, while handed over, whichever thread calls Tick (a host's run
// loop, where the host offers one). No call starts before Start or after Stop
// has returned.
class Timer {
public:
  using ITimerFunction = std::function<void(Timer&)>;

  // Not running until Start.
  Timer(ITimerFunction func, uint32_t intervalMs);
  // Stops.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // The first call comes at once, then one every interval.
  void Start();
  // On return no call is running, except the one that calls Stop itself,
  // and none will start.
  void Stop();

  // Hands the calls to another source: from then on the shared thread leaves
  // this timer alone and every Tick makes one call, until TakeBack. Both wait
  // for a call in progress on another thread to end.
  void HandOver();
  void TakeBack();
  void Tick();

  uint32_t GetInterval() const { return mIntervalMs; }

private:
  friend class TimerThread;
  using Clock = std::chrono::steady_clock;

  const ITimerFunction mFunc;
  const uint32_t mIntervalMs;
  // All below guarded by the shared thread's mutex.
  bool mRunning = false;
  bool mHandedOver = false;
  bool mInCall = false;
  std::thread::id mCallThread;
  Clock::time_point mDue;
};

}  // namespace iplug
