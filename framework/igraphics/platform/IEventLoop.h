#pragma once

#include <functional>
#include <memory>

namespace iplug::igraphics {

// The host's event loop as the Linux editor uses it: a watched file
// descriptor and repeating timers, both called back on the host's UI thread.
// Dropping a registration undoes it.
class IEventLoop {
public:
  class IRegistration {
  public:
    virtual ~IRegistration() = default;
  };
  using Registration = std::unique_ptr<IRegistration>;
  using Callback = std::function<void()>;

  virtual ~IEventLoop() = default;

  // Calls onEvents when fd may be readable, and possibly when it is not:
  // the callback must not block. Null when the loop refuses.
  virtual Registration WatchFD(int fd, Callback onEvents) = 0;
  // Calls onTimer about every intervalMs milliseconds. Null when refused.
  virtual Registration RepeatEvery(int intervalMs, Callback onTimer) = 0;
};

// What the Linux editor's OpenWindow takes as its parent: the host's window
// and the loop to run on, and the host's content scale (1 when it gives none).
struct XEmbedParent {
  unsigned long window = 0;
  IEventLoop* eventLoop = nullptr;
  float scale = 1.f;
};

}  // namespace iplug::igraphics
