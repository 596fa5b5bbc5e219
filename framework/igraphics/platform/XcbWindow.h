#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace iplug::igraphics {

// An X11 child window inside a window of another client (the host), on a
// connection of its own. XCB rather than Xlib: the host may destroy its
// window, and with it this one, whenever it likes, and a request on the dead
// window then comes back as an error event that is dropped here, where Xlib's
// default error handler would end the host's process. UI thread only.
class XcbWindow {
public:
  XcbWindow() = default;
  ~XcbWindow();
  XcbWindow(const XcbWindow&) = delete;
  XcbWindow& operator=(const XcbWindow&) = delete;

  // Connects to the display and creates a mapped child of `parent`, w x h
  // pixels, carrying the XEmbed info; returns once the server has handled all
  // of it. False, with nothing left behind, when there is no display, the
  // parent does not exist or the server has no 24-bit true-colour visual in
  // the byte order of 32-bit pixels written by this machine.
  bool Create(uint32_t parent, int w, int h);
  // Destroys the window (if the host has not already) and disconnects.
  void Destroy();

  bool IsOpen() const { return mConnection != nullptr; }
  uint32_t Id() const { return mWindow; }
  int FileDescriptor() const;

  void Resize(int w, int h);
  // Copies the rectangle (x, y, w, h) of an image of native-endian 32-bit
  // xRGB pixels to the same place in the window; clipped to the image.
  void PutImage(const uint8_t* pixels, int stride, int imageW, int imageH,
                int x, int y, int w, int h);
  void SetCursorHidden(bool hidden);
  void WarpPointer(int x, int y);

  // Hands each event already received to `handle`, then returns: never waits
  // for the server. Error events are dropped.
  void PollEvents(const std::function<void(const xcb_generic_event_t&)>& handle);
  void Flush();

private:
  bool FindVisual(uint32_t root);
  void SetXEmbedInfo();
  void MakeBlankCursor();

  xcb_connection_t* mConnection = nullptr;
  uint32_t mWindow = 0;
  uint32_t mColormap = 0;
  uint32_t mBlankCursor = 0;
  uint32_t mVisual = 0;
  uint32_t mGC = 0;
  std::size_t mMaxRequestBytes = 0;
  bool mWindowAlive = false;
  std::vector<uint8_t> mRows;  // one request's worth of pixel rows
};

}  // namespace iplug::igraphics
