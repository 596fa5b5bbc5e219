/*
 * Connects the editor's drawing and mouse handling to an X11 child window driven by the host's
 * event loop. Input arrives through ProcessEvents, from the descriptor watch or the frame timer,
 * and OnEvent passes it on as mouse calls in editor points. Drawing goes the other way: regions in
 * points become pixel rectangles copied from the drawn surface to the window. PixelsPerPoint links
 * the two, and mLastX and mLastY carry the pointer between events for drag distances.
 */
#include "IGraphicsLinux.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

constexpr uint8_t kLeftButton = 1, kRightButton = 3;
constexpr uint8_t kWheelUp = 4, kWheelDown = 5;

// X reports the state before the event, so a press does not yet carry its
// own button; the wheel's buttons count as neither.
IMouseMod MouseMod(uint16_t state, uint8_t pressed) {
  IMouseMod mod;
  mod.L = (state & XCB_BUTTON_MASK_1) != 0 || pressed == kLeftButton;
  mod.R = (state & XCB_BUTTON_MASK_3) != 0 || pressed == kRightButton;
  mod.S = (state & XCB_MOD_MASK_SHIFT) != 0;
  mod.C = (state & XCB_MOD_MASK_CONTROL) != 0;
  mod.A = (state & XCB_MOD_MASK_1) != 0;
  return mod;
}

// A release names only the button released, so that a hold can tell its own
// button's release from the other one's.
IMouseMod ReleaseMod(uint16_t state, uint8_t released) {
  constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3;
  // With both buttons down the state holds 0x100 and 0x400; releasing button 1 clears both, then
  // sets L alone.
  return MouseMod(static_cast<uint16_t>(state & ~kButtons), released);
}

}  // namespace

// Closed here because the base destructor could no longer reach this class's overrides or its
// window.
IGraphicsLinux::~IGraphicsLinux() { CloseView(); }

void* IGraphicsLinux::OpenPlatformView(void* pParent) {
  const auto* parent = static_cast<const XEmbedParent*>(pParent);
  if (!parent || !parent->eventLoop) return nullptr;
  mContentScale = parent->scale > 0.f ? parent->scale : 1.f;
  cairo_surface_t* surface = GetDrawnSurface();
  if (!mWindow.Create(static_cast<uint32_t>(parent->window),
                      cairo_image_surface_get_width(surface),
                      cairo_image_surface_get_height(surface)))
    return nullptr;
  mEventWatch = parent->eventLoop->WatchFD(mWindow.FileDescriptor(),
                                           [this] { ProcessEvents(); });
  // 60 FPS gives 1000 / 60 = 16 ms. The inner max avoids dividing by zero, the outer one an
  // interval of 0 above 1000 FPS.
  const int intervalMs = std::max(1, 1000 / std::max(1, FPS()));
  mFrameTimer = parent->eventLoop->RepeatEvery(intervalMs, [this] {
    // Some hosts call descriptor handlers rarely: read the input first.
    ProcessEvents();
    OnFrameTimer();
    // PutImage only queues its requests, so the frame's drawing is sent here.
    mWindow.Flush();
  });
  // Only the timer is indispensable: it also reads the events, so a refused descriptor watch is
  // tolerated.
  if (!mFrameTimer) {
    ClosePlatformView();
    return nullptr;
  }
  // The view interface hands the X window's id back in a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow.Id()));
}

void IGraphicsLinux::ClosePlatformView() {
  // Both registrations go before the window, since their callbacks use its connection and the
  // watched descriptor closes with it.
  mFrameTimer.reset();
  mEventWatch.reset();
  mWindow.Destroy();
}

void IGraphicsLinux::PlatformResize() {
  cairo_surface_t* surface = GetDrawnSurface();
  mWindow.Resize(cairo_image_surface_get_width(surface),
                 cairo_image_surface_get_height(surface));
}

void IGraphicsLinux::SetWindowSize(int w, int h) { mWindow.Resize(w, h); }

void IGraphicsLinux::SetContentScale(float scale) {
  // Written as a negation so that NaN is rejected along with zero and negative scales.
  if (!(scale > 0.f) || scale == mContentScale) return;
  mContentScale = scale;
  if (WindowIsOpen()) SetScreenScale(scale);
}

void IGraphicsLinux::PresentRegions(const IRECTList& rects) {
  const float s = PixelsPerPoint();
  for (const IRECT& r : rects) {
    // Rounded outwards so that partly covered pixels are copied too: at scale 1.5, L = 1 and R = 3
    // give 1.5 and 4.5, hence x0 = 1, x1 = 5 and a width of 4.
    const int x0 = static_cast<int>(std::floor(r.L * s));
    const int y0 = static_cast<int>(std::floor(r.T * s));
    const int x1 = static_cast<int>(std::ceil(r.R * s));
    const int y1 = static_cast<int>(std::ceil(r.B * s));
    PresentPixels(x0, y0, x1 - x0, y1 - y0);
  }
}

void IGraphicsLinux::PresentPixels(int x, int y, int w, int h) {
  cairo_surface_t* surface = GetDrawnSurface();
  // cairo must finish pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  mWindow.PutImage(cairo_image_surface_get_data(surface),
                   cairo_image_surface_get_stride(surface),
                   cairo_image_surface_get_width(surface),
                   cairo_image_surface_get_height(surface), x, y, w, h);
}

void IGraphicsLinux::HideMouseCursor(bool hide) {
  mWindow.SetCursorHidden(hide);
}

void IGraphicsLinux::MoveMouseCursor(float x, float y) {
  const float s = PixelsPerPoint();
  mWindow.WarpPointer(static_cast<int>(std::lround(x * s)),
                      static_cast<int>(std::lround(y * s)));
  // Recorded as the last position so that the motion event caused by the warp yields no jump in a
  // drag, only the rounding to whole pixels.
  mLastX = x;
  mLastY = y;
}

void IGraphicsLinux::ProcessEvents() {
  mWindow.PollEvents([this](const xcb_generic_event_t& e) { OnEvent(e); });
}

void IGraphicsLinux::OnEvent(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client with SendEvent; masking it handles them like
  // the server's own.
  switch (event.response_type & 0x7f) {
    case XCB_EXPOSE: {
      // The drawn image is current: copy the uncovered part again.
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
      // Expose coordinates are already window pixels, the same as the image's, so no scale
      // applies.
      PresentPixels(e.x, e.y, e.width, e.height);
      break;
    }
    case XCB_BUTTON_PRESS:
      OnButton(reinterpret_cast<const xcb_button_press_event_t&>(event), true);
      break;
    case XCB_BUTTON_RELEASE:
      OnButton(reinterpret_cast<const xcb_button_release_event_t&>(event),
               false);
      break;
    case XCB_MOTION_NOTIFY:
      OnMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(event));
      break;
    default:
      break;
  }
}

void IGraphicsLinux::OnButton(const xcb_button_press_event_t& e, bool press) {
  const float s = PixelsPerPoint();
  // From pixels to points: at 1.5 pixels per point, event_x = 150 becomes 100.
  const float x = e.event_x / s, y = e.event_y / s;
  const uint8_t button = e.detail;
  if (button == kWheelUp || button == kWheelDown) {
    // X reports each wheel step as a press and a release; counting the press alone gives one step.
    if (press)
      OnMouseWheel(x, y, MouseMod(e.state, 0), button == kWheelUp ? 1.f : -1.f);
    return;
  }
  if (button != kLeftButton && button != kRightButton) return;
  // The first drag after a press measures its distance from here.
  mLastX = x;
  mLastY = y;
  if (press)
    OnMouseButtonDown(x, y, MouseMod(e.state, button));
  else
    OnMouseUp(x, y, ReleaseMod(e.state, button));
}

void IGraphicsLinux::OnMotion(const xcb_motion_notify_event_t& e) {
  const float s = PixelsPerPoint();
  const float x = e.event_x / s, y = e.event_y / s;
  const float dX = x - mLastX, dY = y - mLastY;
  // Updated on every motion, even with no button held, so that dX and dY cover just the step since
  // the previous event.
  mLastX = x;
  mLastY = y;
  // Only the left button drags; other motion merely moves the remembered position.
  if ((e.state & XCB_BUTTON_MASK_1) != 0)
    OnMouseDrag(x, y, dX, dY, MouseMod(e.state, 0));
}

}  // namespace iplug::igraphics
