#include "Timer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace iplug {

// The one thread of the process that runs the running timers that are not
// handed over, each when it is due. It sleeps while none is due and ends
// with the process (or the module's unloading).
class TimerThread {
public:
  static TimerThread& Get() {
    static TimerThread instance;
    return instance;
  }

  std::mutex mutex;

  void Add(Timer& t) {
    if (std::find(mTimers.begin(), mTimers.end(), &t) == mTimers.end()) mTimers.push_back(&t);
    mWake.notify_one();
  }
  void Remove(Timer& t) { mTimers.erase(std::remove(mTimers.begin(), mTimers.end(), &t), mTimers.end()); }
  void Wake() { mWake.notify_one(); }

  // Runs one call of t with the mutex released; lock holds it before and after.
  void Call(Timer& t, std::unique_lock<std::mutex>& lock) {
    t.mInCall = true;
    t.mCallThread = std::this_thread::get_id();
    lock.unlock();
    t.mFunc(t);
    lock.lock();
    t.mInCall = false;
    mCallEnded.notify_all();
  }

  // Waits until no call of t runs, unless the caller is the thread making it.
  void WaitForCall(Timer& t, std::unique_lock<std::mutex>& lock) {
    mCallEnded.wait(lock, [&] { return !t.mInCall || t.mCallThread == std::this_thread::get_id(); });
  }

private:
  TimerThread() : mThread([this] { Run(); }) {}
  ~TimerThread() {
    {
      std::lock_guard lock(mutex);
      mQuit = true;
    }
    mWake.notify_one();
    mThread.join();
  }

  void Run() {
    std::unique_lock lock(mutex);
    while (!mQuit) {
      Timer* next = nullptr;
      for (Timer* t : mTimers) {
        if (t->mRunning && !t->mHandedOver && (!next || t->mDue < next->mDue)) next = t;
      }
      if (!next) {
        mWake.wait(lock);
        continue;
      }
      const auto now = Timer::Clock::now();
      if (now < next->mDue) {
        // A copy: wait_until reads the time again on waking, when the timer
        // may already have been stopped and destroyed.
        const Timer::Clock::time_point due = next->mDue;
        mWake.wait_until(lock, due);
        continue;
      }
      // After a stall the next call comes one interval later, not in a burst.
      next->mDue = std::max(next->mDue + std::chrono::milliseconds(next->mIntervalMs), now);
      Call(*next, lock);
    }
  }

  std::condition_variable mWake;
  std::condition_variable mCallEnded;
  std::vector<Timer*> mTimers;
  bool mQuit = false;
  std::thread mThread;
};

Timer::Timer(ITimerFunction func, uint32_t intervalMs) : mFunc(std::move(func)), mIntervalMs(intervalMs) {}

Timer::~Timer() { Stop(); }

void Timer::Start() {
  TimerThread& thread = TimerThread::Get();
  std::lock_guard lock(thread.mutex);
  mRunning = true;
  mDue = Clock::now();
  thread.Add(*this);
}

void Timer::Stop() {
  TimerThread& thread = TimerThread::Get();
  std::unique_lock lock(thread.mutex);
  mRunning = false;
  thread.Remove(*this);
  thread.WaitForCall(*this, lock);
}

void Timer::HandOver() {
  TimerThread& thread = TimerThread::Get();
  std::unique_lock lock(thread.mutex);
  mHandedOver = true;
  thread.WaitForCall(*this, lock);
}

void Timer::TakeBack() {
  TimerThread& thread = TimerThread::Get();
  std::unique_lock lock(thread.mutex);
  thread.WaitForCall(*this, lock);
  mHandedOver = false;
  mDue = Clock::now();
  thread.Wake();
}

void Timer::Tick() {
  TimerThread& thread = TimerThread::Get();
  std::unique_lock lock(thread.mutex);
  if (!mRunning || !mHandedOver || mInCall) return;
  thread.Call(*this, lock);
}

}  // namespace iplug
