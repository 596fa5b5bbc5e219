#pragma once

// A small VST3 host for the editor on a real X server: its own Xvfb, a top
// level window to embed the view in, a poll() run loop that serves the view's
// descriptor and timers, a plug frame, and a component handler that records
// the edits and context menus that reach it. XTest drives the pointer.

#include "vst3/FUnknown.h"
#include "vst3/PlugViewContextMenu.h"

#include <travesty/edit_controller.h>
#include <travesty/view.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own tag, declared here so that the host's users need not include Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace x11test {

using Steinberg::tresult;
using Steinberg::uint32;

// An Xvfb of this process's own, its display in DISPLAY while it runs.
class Xvfb {
public:
  Xvfb();
  ~Xvfb();
  bool Running() const { return mPid > 0; }
  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
};

// The host's IRunLoop (and IPlugFrame, which hands it out), run by the test.
class HostLoop;

// What reached the host through the component handler, in order.
struct Edit {
  enum Kind { Begin, Perform, End, Menu, MenuPopup };
  Kind kind;
  uint32 param;  // for MenuPopup: 0
  double value;  // Perform: the normalised value; MenuPopup: x; else 0
  double y = 0;  // MenuPopup: y
};

class Host {
public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The parts a view or a controller is given.
  v3_plugin_frame** Frame();
  v3_component_handler** ComponentHandler();
  unsigned long Window() const { return mWindow; }
  _XDisplay* XDisplay() const { return mDisplay; }

  int WatchedDescriptors() const;
  int Timers() const;
  // The frame's resizeView requests, in order.
  const std::vector<v3_view_rect>& ResizeRequests() const;
  const std::vector<Edit>& Edits() const;
  void ClearEdits();

  // Runs the loop: descriptors when readable (and on every pass, as some
  // hosts do), timers when due.
  void RunFor(double ms);
  // Runs until done() or the timeout; returns done().
  bool RunUntil(const std::function<bool()>& done, double timeoutMs);

  // XTest, in the host window's coordinates.
  void MovePointer(int x, int y);
  void Button(int button, bool press);
  void Key(const char* keysym, bool press);

  // The window's pixels as 0xRRGGBB.
  std::vector<uint32_t> Capture(int w, int h);
  void DestroyWindow();

private:
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  HostLoop* mLoop = nullptr;
};

}  // namespace x11test
