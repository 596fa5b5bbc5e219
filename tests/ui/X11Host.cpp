/*
 * Plays the host's side of the plug-in interfaces for tests on a private X server. Xvfb starts the
 * server as a child process and sets DISPLAY, so it must exist before a Host opens its connection
 * and window. One HostLoop object answers as frame, run loop and component handler, and records
 * edits and resize requests in lists that Host exposes. It has no thread of its own: descriptors
 * and timers are served only while RunFor or RunUntil is running, on the caller's thread.
 */
#include "X11Host.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace x11test {

using namespace Steinberg;
using Steinberg::Vst::ComponentHandler3Vtbl;
using Steinberg::Vst::ContextMenuVtbl;

// Host-side interfaces, on the framework's vtable machinery.
class IPlugFrame : public FUnknown {
public:
  using Vtbl = v3_plugin_frame_cpp;
  virtual tresult resizeView(v3_plugin_view** view, v3_view_rect* rect) = 0;
};
class IRunLoop : public FUnknown {
public:
  using Vtbl = v3_run_loop_cpp;
  virtual tresult registerEventHandler(v3_event_handler** handler, int fd) = 0;
  virtual tresult unregisterEventHandler(v3_event_handler** handler) = 0;
  virtual tresult registerTimer(v3_timer_handler** handler, uint64_t ms) = 0;
  virtual tresult unregisterTimer(v3_timer_handler** handler) = 0;
};
// Puts the three base entries ahead of the handler's own functions, the layout a caller expects
// behind any interface pointer.
struct ComponentHandlerVtbl : v3_funknown {
  v3_component_handler handler;
};
class IComponentHandler : public FUnknown {
public:
  using Vtbl = ComponentHandlerVtbl;
  virtual tresult beginEdit(v3_param_id id) = 0;
  virtual tresult performEdit(v3_param_id id, double value) = 0;
  virtual tresult endEdit(v3_param_id id) = 0;
  virtual tresult restartComponent(int32_t flags) = 0;
};
class IComponentHandler3 : public FUnknown {
public:
  using Vtbl = ComponentHandler3Vtbl;
  virtual ContextMenuVtbl** createContextMenu(v3_plugin_view** view, const v3_param_id* id) = 0;
};
class IContextMenu : public FUnknown {
public:
  using Vtbl = ContextMenuVtbl;
  virtual int32 getItemCount() = 0;
  virtual tresult getItem(int32 index, void* item, void** target) = 0;
  virtual tresult addItem(const void* item, void* target) = 0;
  virtual tresult removeItem(const void* item, void* target) = 0;
  virtual tresult popup(int32 x, int32 y) = 0;
};

}  // namespace x11test

namespace Steinberg {
// In these tables callers find functions by position, so the entries must keep the interface's
// order. The compiler does not catch every swap: beginEdit and endEdit, or addItem and removeItem,
// have the same signature.
template <>
struct VTable<x11test::IPlugFrame> {
  using I = x11test::IPlugFrame;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), {&Thunk<I, &I::resizeView>::Call}};
};
template <>
struct VTable<x11test::IRunLoop> {
  using I = x11test::IRunLoop;
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::registerEventHandler>::Call, &Thunk<I, &I::unregisterEventHandler>::Call,
       &Thunk<I, &I::registerTimer>::Call, &Thunk<I, &I::unregisterTimer>::Call}};
};
template <>
struct VTable<x11test::IComponentHandler> {
  using I = x11test::IComponentHandler;
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::beginEdit>::Call, &Thunk<I, &I::performEdit>::Call,
       &Thunk<I, &I::endEdit>::Call, &Thunk<I, &I::restartComponent>::Call}};
};
template <>
struct VTable<x11test::IComponentHandler3> {
  using I = x11test::IComponentHandler3;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), {&Thunk<I, &I::createContextMenu>::Call}};
};
template <>
struct VTable<x11test::IContextMenu> {
  using I = x11test::IContextMenu;
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::getItemCount>::Call, &Thunk<I, &I::getItem>::Call,
       &Thunk<I, &I::addItem>::Call, &Thunk<I, &I::removeItem>::Call,
       &Thunk<I, &I::popup>::Call}};
};
}  // namespace Steinberg

namespace x11test {
namespace {

// A steady clock, so that setting the system time cannot shift timers or timeouts.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A menu that accepts items but keeps none, and records popup as an edit carrying the coordinates.
// It writes into the HostLoop's list by reference, so it must not be used after the loop is gone.
// The private destructor leaves release as the way to delete it.
class ContextMenu final : public IContextMenu {
public:
  explicit ContextMenu(std::vector<Edit>& edits) : mEdits(edits) {}
  tresult queryInterface(const uint8_t*, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return mRefs.AddRef(); }
  uint32 release() override {
    // The count is kept in a local because the members are gone after the delete.
    const uint32 left = mRefs.Release();
    if (left == 0) delete this;
    return left;
  }
  int32 getItemCount() override { return 0; }
  tresult getItem(int32, void*, void**) override { return kResultFalse; }
  tresult addItem(const void*, void*) override { return kResultOk; }
  tresult removeItem(const void*, void*) override { return kResultOk; }
  tresult popup(int32 x, int32 y) override {
    mEdits.push_back({Edit::MenuPopup, 0, static_cast<double>(x), static_cast<double>(y)});
    return kResultOk;
  }
  ContextMenuVtbl** Host() { return mSlot.Host<ContextMenuVtbl>(); }

private:
  ~ContextMenu() = default;
  std::vector<Edit>& mEdits;
  RefCount mRefs;
  InterfaceSlot<IContextMenu> mSlot{this};
};

}  // namespace

// Each slot presents one of the four interfaces to the plug-in, and all lead to this one object. A
// plug-in that holds only the frame can therefore query it for the run loop.
class HostLoop final : public IPlugFrame,
                       public IRunLoop,
                       public IComponentHandler,
                       public IComponentHandler3 {
public:
  tresult queryInterface(const uint8_t* iid, void** obj) override {
    // The base interface gets the same slot whichever interface is asked, so callers can compare
    // those pointers for identity.
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_frame_iid))
      return Answer(mFrameSlot, obj);
    if (v3_tuid_match(iid, v3_run_loop_iid)) return Answer(mLoopSlot, obj);
    if (v3_tuid_match(iid, v3_component_handler_iid)) return Answer(mHandlerSlot, obj);
    if (v3_tuid_match(iid, Vst::kComponentHandler3IID)) return Answer(mHandler3Slot, obj);
    *obj = nullptr;
    return kNoInterface;
  }
  // The test owns the object; references only keep count.
  uint32 addRef() override { return ++mRefs; }
  uint32 release() override { return --mRefs; }

  // Only notes the request; neither the window nor the view is resized.
  tresult resizeView(v3_plugin_view**, v3_view_rect* rect) override {
    resizes.push_back(*rect);
    return kResultOk;
  }

  tresult registerEventHandler(v3_event_handler** handler, int fd) override {
    // This reference keeps the handler alive while it is listed; Remove drops it.
    v3_cpp_obj_ref(handler);
    fds.push_back({handler, fd});
    return kResultOk;
  }
  tresult unregisterEventHandler(v3_event_handler** handler) override {
    return Remove(fds, handler);
  }
  tresult registerTimer(v3_timer_handler** handler, uint64_t ms) override {
    v3_cpp_obj_ref(handler);
    timers.push_back({handler, static_cast<double>(ms), NowMs() + static_cast<double>(ms)});
    return kResultOk;
  }
  tresult unregisterTimer(v3_timer_handler** handler) override { return Remove(timers, handler); }

  tresult beginEdit(v3_param_id id) override { return Record(Edit::Begin, id, 0); }
  tresult performEdit(v3_param_id id, double v) override { return Record(Edit::Perform, id, v); }
  tresult endEdit(v3_param_id id) override { return Record(Edit::End, id, 0); }
  tresult restartComponent(int32_t) override { return kResultOk; }
  ContextMenuVtbl** createContextMenu(v3_plugin_view**, const v3_param_id* id) override {
    // A null id, meaning no particular parameter, is recorded as the largest 32-bit value.
    Record(Edit::Menu, id ? *id : ~0u, 0);
    return (new ContextMenu(edits))->Host();
  }

  // One pass: sleeps until a descriptor is readable, a timer is due or the timeout ends, then
  // calls the handlers. It may return early, so callers loop.
  void RunOnce(double timeoutMs) {
    std::vector<pollfd> polled;
    for (const auto& f : fds) polled.push_back({f.fd, POLLIN, 0});
    double wait = timeoutMs;
    const double now = NowMs();
    // An overdue timer makes this negative. It is raised to zero below, because poll takes a
    // negative timeout as an endless wait.
    for (const auto& t : timers) wait = std::min(wait, t.due - now);
    // Rounded up: a timer due within the next millisecond is not spun for.
    poll(polled.data(), polled.size(), static_cast<int>(std::ceil(std::max(0.0, wait))));
    // Walks a copy, since a handler may register or unregister others; those removed meanwhile are
    // skipped, as they may no longer exist. Handlers are called whether or not their descriptor is
    // readable, which also reaches events Xlib has already moved from the socket into its queue.
    for (const auto& f : std::vector<Fd>(fds))
      if (Registered(fds, f.handler)) v3_cpp_obj(f.handler)->on_fd_is_set(f.handler, f.fd);
    for (const auto& t : std::vector<Tick>(timers)) {
      auto it = std::find_if(timers.begin(), timers.end(),
                             [&](const Tick& x) { return x.handler == t.handler; });
      if (it == timers.end() || it->due > NowMs()) continue;
      // Set before the call, because the callback may change the list and invalidate the iterator.
      // With an interval of 10 and a due time of 100, a pass at 103 gives 110; a pass at 135 gives
      // 135, so a backlog of missed ticks is not replayed.
      it->due = std::max(it->due + it->interval, NowMs());
      v3_cpp_obj(t.handler)->on_timer(t.handler);
    }
  }

  struct Fd {
    v3_event_handler** handler;
    int fd;
  };
  struct Tick {
    v3_timer_handler** handler;
    double interval, due;
  };
  std::vector<Fd> fds;
  std::vector<Tick> timers;
  std::vector<v3_view_rect> resizes;
  std::vector<Edit> edits;

  v3_plugin_frame** Frame() { return mFrameSlot.Host<v3_plugin_frame>(); }
  v3_component_handler** Handler() { return mHandlerSlot.Host<v3_component_handler>(); }

private:
  template <class List, class H>
  static bool Registered(const List& list, H handler) {
    return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.handler == handler; });
  }
  // Takes out the first entry only, so a handler listed for two descriptors needs two calls. The
  // entry goes before the reference, which may be the last.
  template <class List, class H>
  static tresult Remove(List& list, H handler) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.handler == handler; });
    if (it == list.end()) return kResultFalse;
    list.erase(it);
    v3_cpp_obj_unref(handler);
    return kResultOk;
  }
  tresult Record(Edit::Kind kind, v3_param_id id, double v) {
    edits.push_back({kind, id, v});
    return kResultOk;
  }

  uint32 mRefs = 1;
  InterfaceSlot<IPlugFrame> mFrameSlot{this};
  InterfaceSlot<IRunLoop> mLoopSlot{this};
  InterfaceSlot<IComponentHandler> mHandlerSlot{this};
  InterfaceSlot<IComponentHandler3> mHandler3Slot{this};
};

Xvfb::Xvfb() {
  // The ends are not marked close-on-exec, so the server inherits the writing end it is told to
  // use.
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fdText = std::to_string(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    // The server ends with this process, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "2100x1000x24",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    // Reached only if the exec failed. Unlike exit, it does not run the parent's exit handlers or
    // flush its copied buffers.
    _exit(127);
  }
  // With this copy open, a server that dies early would not give end of file, and the read below
  // would wait out its ten seconds.
  close(fds[1]);
  std::string number;
  if (pid > 0) {
    // Xvfb writes its display number once it accepts connections.
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  }
  close(fds[0]);
  // Stored even when no number arrived, so the destructor still ends and reaps the child. The
  // empty display name is what reports the failure.
  mPid = pid;
  if (number.empty()) return;
  mDisplay = ":" + number;
  setenv("DISPLAY", mDisplay.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any test starts
}

Xvfb::~Xvfb() {
  // A failed fork leaves -1 here, and kill with -1 would signal every process it is permitted to.
  if (mPid <= 0) return;
  kill(mPid, SIGTERM);
  waitpid(mPid, nullptr, 0);
}

Host::Host() : mLoop(new HostLoop) {
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay) throw std::runtime_error("no X display");
  // Fits inside the 2100 by 1000 screen, so the whole window can be read back.
  mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 2000, 448, 0,
                                BlackPixel(mDisplay, DefaultScreen(mDisplay)),
                                BlackPixel(mDisplay, DefaultScreen(mDisplay)));
  XMapWindow(mDisplay, mWindow);
  // Waits until the server has created the window, so that another connection can use its id.
  XSync(mDisplay, False);
}

Host::~Host() {
  // Zero after DestroyWindow; destroying the window again would raise an X error.
  if (mWindow) XDestroyWindow(mDisplay, mWindow);
  XCloseDisplay(mDisplay);
  delete mLoop;
}

v3_plugin_frame** Host::Frame() { return mLoop->Frame(); }
v3_component_handler** Host::ComponentHandler() { return mLoop->Handler(); }
int Host::WatchedDescriptors() const { return static_cast<int>(mLoop->fds.size()); }
int Host::Timers() const { return static_cast<int>(mLoop->timers.size()); }
const std::vector<v3_view_rect>& Host::ResizeRequests() const { return mLoop->resizes; }
const std::vector<Edit>& Host::Edits() const { return mLoop->edits; }
void Host::ClearEdits() { mLoop->edits.clear(); }

void Host::RunFor(double ms) {
  const double end = NowMs() + ms;
  // `now` is a clock reading, not a counter.
  for (double now = NowMs(); now < end; now = NowMs())  // NOLINT(clang-analyzer-security.FloatLoopCounter)
    mLoop->RunOnce(end - now);
}

// Tests the condition before the first pass, so one already met returns without serving anything.
// Passes last at most about 5 ms, so a change that wakes no descriptor is still noticed, and the
// last check counts what the final pass brought.
bool Host::RunUntil(const std::function<bool()>& done, double timeoutMs) {
  const double end = NowMs() + timeoutMs;
  while (!done() && NowMs() < end) mLoop->RunOnce(std::min(5.0, end - NowMs()));
  return done();
}

void Host::MovePointer(int x, int y) {
  // The window stands at the root's origin (no window manager runs).
  int rootX = x, rootY = y;
  ::Window child;
  // XTest wants root coordinates. After DestroyWindow there is nothing to translate from, and x
  // and y are used as they are.
  if (mWindow)
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY,
                          &child);
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
  XFlush(mDisplay);
}

// Acts where the pointer stands, so move it first. In X, buttons 4 and 5 are the wheel: a press
// and release of 4 is one step up.
void Host::Button(int button, bool press) {
  XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), press, CurrentTime);
  XFlush(mDisplay);
}

// Takes an X keysym name such as "Escape" and goes to the window with keyboard focus. No modifier
// is added: "A" presses the same key as "a", so Shift needs its own call.
void Host::Key(const char* keysym, bool press) {
  XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, XStringToKeysym(keysym)), press,
                    CurrentTime);
  XFlush(mDisplay);
}

std::vector<uint32_t> Host::Capture(int w, int h) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(mDisplay, mWindow, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  // XGetPixel takes care of the image's byte order and row padding.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
  XDestroyImage(image);
  return pixels;
}

// Takes the window away while the editor may still be attached; its child windows go with it. The
// zero tells the destructor and MovePointer that it is gone.
void Host::DestroyWindow() {
  XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  mWindow = 0;
}

}  // namespace x11test
