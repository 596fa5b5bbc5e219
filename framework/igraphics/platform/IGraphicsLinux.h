#pragma once

#include "IEventLoop.h"
#include "../IGraphics.h"
#include "XcbWindow.h"

namespace iplug::igraphics {

// The editor in an X11 child window of the host's window. The window's
// events are read when the host's loop reports the connection readable and
// before each frame; frames run on a timer of the host's loop at FPS(). Both
// registrations live exactly as long as the view. Everything on the host's UI
// thread; nothing here ever waits for the X server except while opening.
class IGraphicsLinux final : public IGraphics {
public:
  using IGraphics::IGraphics;
  ~IGraphicsLinux() override;

  void HideMouseCursor(bool hide) override;
  void MoveMouseCursor(float x, float y) override;

  // The host gave the view another size: the window follows, the drawing
  // keeps its own and the rest of the window shows the window's background.
  void SetWindowSize(int w, int h);
  // The host's content scale, taken as the screen's.
  void SetContentScale(float scale);

protected:
  // pParent is an XEmbedParent.
  void* OpenPlatformView(void* pParent) override;
  void ClosePlatformView() override;
  float PlatformScreenScale() const override { return mContentScale; }
  void PlatformResize() override;
  void PresentRegions(const IRECTList& rects) override;

private:
  // Reads every event waiting on the connection, without waiting for more.
  void ProcessEvents();
  void OnEvent(const xcb_generic_event_t& event);
  void OnButton(const xcb_button_press_event_t& event, bool press);
  void OnMotion(const xcb_motion_notify_event_t& event);
  void PresentPixels(int x, int y, int w, int h);
  float PixelsPerPoint() const { return GetDrawScale() * GetScreenScale(); }

  XcbWindow mWindow;
  IEventLoop::Registration mEventWatch;
  IEventLoop::Registration mFrameTimer;
  float mContentScale = 1.f;
  float mLastX = 0.f, mLastY = 0.f;  // the pointer, in editor points
};

}  // namespace iplug::igraphics
