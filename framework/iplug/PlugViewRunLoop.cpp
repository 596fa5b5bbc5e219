/*
 * Lets the editor watch descriptors and run timers on the host's own run loop. WatchFD and
 * RepeatEvery wrap the callback in a reference-counted handler, register it with the host and
 * return a registration object; destroying that object unregisters the handler and silences it.
 * The registration holds its own reference to the loop, so it can still unregister after the
 * PlugViewRunLoop that made it is gone.
 */
#include "PlugViewRunLoop.h"

#include <utility>

namespace iplug {

using namespace Steinberg;
using Linux::IEventHandler;
using Linux::ITimerHandler;

namespace {

// One registration's handler: both handler interfaces, so that one class
// serves descriptors and timers.
class RunLoopHandler final : public IEventHandler, public ITimerHandler {
public:
  explicit RunLoopHandler(igraphics::IEventLoop::Callback callback)
      : mCallback(std::move(callback)) {}

  tresult queryInterface(const uint8_t* iid, void** obj) override {
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_event_handler_iid))
      return Answer(mEventSlot, obj);
    if (v3_tuid_match(iid, v3_timer_handler_iid)) return Answer(mTimerSlot, obj);
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return mRefCount.AddRef(); }
  uint32 release() override {
    const uint32 left = mRefCount.Release();
    if (left == 0) delete this;
    return left;
  }

  // The descriptor is not needed, because each handler serves a single registration.
  void onFDIsSet(int) override { Call(); }
  void onTimer() override { Call(); }

  // The host may still hold a reference after unregistering; a late call then finds no callback
  // and does nothing.
  void Disconnect() { mCallback = nullptr; }
  v3_event_handler** EventHandler() { return mEventSlot.Host<v3_event_handler>(); }
  v3_timer_handler** TimerHandler() { return mTimerSlot.Host<v3_timer_handler>(); }

private:
  ~RunLoopHandler() = default;

  void Call() {
    if (mCallback) mCallback();
  }

  RefCount mRefCount;
  InterfaceSlot<IEventHandler> mEventSlot{this};
  InterfaceSlot<ITimerHandler> mTimerSlot{this};
  igraphics::IEventLoop::Callback mCallback;
};

class HostRegistration final : public igraphics::IEventLoop::IRegistration {
public:
  // Takes over the caller's reference to the handler, which the destructor releases.
  HostRegistration(v3_run_loop_cpp** loop, RunLoopHandler* handler, bool timer)
      : mLoop(loop), mHandler(handler), mTimer(timer) {
    (*mLoop)->ref(mLoop);
  }
  ~HostRegistration() override {
    if (mTimer)
      (*mLoop)->loop.unregister_timer(mLoop, mHandler->TimerHandler());
    else
      (*mLoop)->loop.unregister_event_handler(mLoop, mHandler->EventHandler());
    // Has to come before the release, which may delete the handler.
    mHandler->Disconnect();
    mHandler->release();
    (*mLoop)->unref(mLoop);
  }

private:
  v3_run_loop_cpp** const mLoop;
  RunLoopHandler* const mHandler;
  const bool mTimer;
};

}  // namespace

std::unique_ptr<PlugViewRunLoop> PlugViewRunLoop::FromFrame(v3_plugin_frame** frame) {
  if (!frame) return nullptr;
  v3_run_loop_cpp** loop = nullptr;
  // A successful query hands back a reference, which the destructor of PlugViewRunLoop gives up.
  if (v3_cpp_obj_query_interface(frame, v3_run_loop_iid, &loop) != kResultOk || !loop)
    return nullptr;
  return std::unique_ptr<PlugViewRunLoop>(new PlugViewRunLoop(loop));
}

PlugViewRunLoop::~PlugViewRunLoop() { (*mLoop)->unref(mLoop); }

PlugViewRunLoop::Registration PlugViewRunLoop::WatchFD(int fd, Callback onEvents) {
  auto* handler = new RunLoopHandler(std::move(onEvents));
  if ((*mLoop)->loop.register_event_handler(mLoop, handler->EventHandler(), fd) != kResultOk) {
    handler->release();
    return nullptr;
  }
  return std::make_unique<HostRegistration>(mLoop, handler, false);
}

PlugViewRunLoop::Registration PlugViewRunLoop::RepeatEvery(int intervalMs, Callback onTimer) {
  auto* handler = new RunLoopHandler(std::move(onTimer));
  if ((*mLoop)->loop.register_timer(mLoop, handler->TimerHandler(),
                                    static_cast<uint64_t>(intervalMs)) != kResultOk) {
    // No registration exists to do it later, so the creator's reference is dropped here. The null
    // result tells the caller of the refusal: PlugView::attached then takes its idle timer back
    // and fails.
    handler->release();
    return nullptr;
  }
  return std::make_unique<HostRegistration>(mLoop, handler, true);
}

}  // namespace iplug
