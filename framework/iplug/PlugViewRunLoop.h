#pragma once

#include "igraphics/platform/IEventLoop.h"
#include "vst3/IPlugView.h"

namespace iplug {

// The host's IRunLoop, from the plug frame, as the editor's event loop. Holds
// one reference to the loop. Each registration is a handler object of its
// own that the host may keep referencing after it is unregistered: from then
// on its calls do nothing, and it is destroyed by the last release.
class PlugViewRunLoop final : public igraphics::IEventLoop {
public:
  // Null when the frame offers no run loop.
  static std::unique_ptr<PlugViewRunLoop> FromFrame(v3_plugin_frame** frame);
  ~PlugViewRunLoop() override;
  PlugViewRunLoop(const PlugViewRunLoop&) = delete;
  PlugViewRunLoop& operator=(const PlugViewRunLoop&) = delete;

  Registration WatchFD(int fd, Callback onEvents) override;
  Registration RepeatEvery(int intervalMs, Callback onTimer) override;

private:
  explicit PlugViewRunLoop(v3_run_loop_cpp** loop) : mLoop(loop) {}

  v3_run_loop_cpp** const mLoop;
};

}  // namespace iplug
