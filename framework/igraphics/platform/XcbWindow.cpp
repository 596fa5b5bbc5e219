#include "XcbWindow.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace iplug::igraphics {
namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbReply<T> Reply(T* reply) {
  return XcbReply<T>(reply, &std::free);
}

constexpr uint32_t kEventMask =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The fixed part of a PutImage request, before its pixels.
constexpr std::size_t kPutImageHeader = 24;

}  // namespace

XcbWindow::~XcbWindow() { Destroy(); }

bool XcbWindow::Create(uint32_t parent, int w, int h) {
  Destroy();
  mConnection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(mConnection)) {
    Destroy();
    return false;
  }
  // The parent is the host's: ask about it in a way that reports an unknown
  // window as a reply error, before creating anything inside it.
  xcb_generic_error_t* error = nullptr;
  auto geometry = Reply(xcb_get_geometry_reply(
      mConnection, xcb_get_geometry(mConnection, parent), &error));
  std::free(error);
  if (!geometry || !FindVisual(geometry->root)) {
    Destroy();
    return false;
  }

  mColormap = xcb_generate_id(mConnection);
  xcb_create_colormap(mConnection, XCB_COLORMAP_ALLOC_NONE, mColormap,
                      geometry->root, mVisual);
  mWindow = xcb_generate_id(mConnection);
  // Value order follows the mask bits: back pixel, border pixel, event
  // mask, colormap. A visual of our own needs its border and colormap given.
  const uint32_t values[] = {0, 0, kEventMask, mColormap};
  const xcb_void_cookie_t created = xcb_create_window_checked(
      mConnection, 24, mWindow, parent, 0, 0, static_cast<uint16_t>(w),
      static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, mVisual,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
          XCB_CW_COLORMAP,
      values);
  SetXEmbedInfo();
  mGC = xcb_generate_id(mConnection);
  xcb_create_gc(mConnection, mGC, mWindow, 0, nullptr);
  MakeBlankCursor();
  xcb_map_window(mConnection, mWindow);
  // A round trip: when it returns, the server has handled every request
  // above, so the host already sees the window and its XEmbed info.
  error = xcb_request_check(mConnection, created);
  if (error) {
    std::free(error);
    Destroy();
    return false;
  }
  // Asked now, while waiting is allowed: with big requests the first answer
  // needs a round trip, which drawing must never wait for.
  mMaxRequestBytes =
      static_cast<std::size_t>(xcb_get_maximum_request_length(mConnection)) * 4;
  mWindowAlive = true;
  return true;
}

void XcbWindow::Destroy() {
  if (!mConnection) return;
  // Everything else this connection made goes with it.
  if (mWindowAlive) xcb_destroy_window(mConnection, mWindow);
  xcb_flush(mConnection);
  xcb_disconnect(mConnection);
  mConnection = nullptr;
  mWindow = mColormap = mBlankCursor = mVisual = mGC = 0;
  mMaxRequestBytes = 0;
  mWindowAlive = false;
}

int XcbWindow::FileDescriptor() const {
  return mConnection ? xcb_get_file_descriptor(mConnection) : -1;
}

bool XcbWindow::FindVisual(uint32_t root) {
  const xcb_setup_t* setup = xcb_get_setup(mConnection);
  const uint8_t nativeOrder = std::endian::native == std::endian::little
                                  ? XCB_IMAGE_ORDER_LSB_FIRST
                                  : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != nativeOrder) return false;
  bool thirtyTwoBits = false;
  const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
  for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
    thirtyTwoBits |= formats[i].depth == 24 && formats[i].bits_per_pixel == 32;
  if (!thirtyTwoBits) return false;

  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    if (s.data->root != root) continue;
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem;
         xcb_depth_next(&d)) {
      if (d.data->depth != 24) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem;
           xcb_visualtype_next(&v)) {
        const xcb_visualtype_t& t = *v.data;
        if (t._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
            t.red_mask == 0xff0000 && t.green_mask == 0xff00 &&
            t.blue_mask == 0xff) {
          mVisual = t.visual_id;
          return true;
        }
      }
    }
  }
  return false;
}

void XcbWindow::SetXEmbedInfo() {
  static constexpr char kName[] = "_XEMBED_INFO";
  auto atom = Reply(xcb_intern_atom_reply(
      mConnection, xcb_intern_atom(mConnection, 0, sizeof kName - 1, kName),
      nullptr));
  if (!atom) return;
  const uint32_t info[2] = {0, 1};  // protocol version 0, flags: mapped
  xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, atom->atom,
                      atom->atom, 32, 2, info);
}

void XcbWindow::MakeBlankCursor() {
  const uint32_t pixmap = xcb_generate_id(mConnection);
  xcb_create_pixmap(mConnection, 1, pixmap, mWindow, 1, 1);
  // A new pixmap's bits are undefined: clear the one bit so that the mask
  // shows nothing.
  const uint32_t gc = xcb_generate_id(mConnection);
  const uint32_t black = 0;
  xcb_create_gc(mConnection, gc, pixmap, XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t all{0, 0, 1, 1};
  xcb_poly_fill_rectangle(mConnection, pixmap, gc, 1, &all);
  xcb_free_gc(mConnection, gc);
  mBlankCursor = xcb_generate_id(mConnection);
  xcb_create_cursor(mConnection, mBlankCursor, pixmap, pixmap, 0, 0, 0, 0, 0,
                    0, 0, 0);
  xcb_free_pixmap(mConnection, pixmap);
}

void XcbWindow::Resize(int w, int h) {
  if (!mWindowAlive) return;
  const uint32_t size[] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  xcb_configure_window(mConnection, mWindow,
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(mConnection);
}

void XcbWindow::PutImage(const uint8_t* pixels, int stride, int imageW,
                         int imageH, int x, int y, int w, int h) {
  if (!mWindowAlive) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, imageW), y1 = std::min(y + h, imageH);
  if (x1 <= x0 || y1 <= y0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  // Without big requests a request holds 256 KiB: wide regions go in bands.
  const std::size_t maxBytes = mMaxRequestBytes - kPutImageHeader;
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, maxBytes / rowBytes));
  for (int top = y0; top < y1; top += bandRows) {
    const int rows = std::min(bandRows, y1 - top);
    mRows.resize(rowBytes * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
      std::memcpy(mRows.data() + rowBytes * static_cast<std::size_t>(r),
                  pixels + static_cast<std::ptrdiff_t>(top + r) * stride +
                      static_cast<std::ptrdiff_t>(x0) * 4,
                  rowBytes);
    xcb_put_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, mWindow, mGC,
                  static_cast<uint16_t>(x1 - x0), static_cast<uint16_t>(rows),
                  static_cast<int16_t>(x0), static_cast<int16_t>(top), 0, 24,
                  static_cast<uint32_t>(mRows.size()), mRows.data());
  }
}

void XcbWindow::SetCursorHidden(bool hidden) {
  if (!mWindowAlive) return;
  const uint32_t cursor =
      hidden ? mBlankCursor : static_cast<uint32_t>(XCB_CURSOR_NONE);
  xcb_change_window_attributes(mConnection, mWindow, XCB_CW_CURSOR, &cursor);
  xcb_flush(mConnection);
}

void XcbWindow::WarpPointer(int x, int y) {
  if (!mWindowAlive) return;
  xcb_warp_pointer(mConnection, XCB_NONE, mWindow, 0, 0, 0, 0,
                   static_cast<int16_t>(x), static_cast<int16_t>(y));
  xcb_flush(mConnection);
}

void XcbWindow::PollEvents(
    const std::function<void(const xcb_generic_event_t&)>& handle) {
  // The handler may close the view (and this connection) from inside.
  while (mConnection) {
    auto event = Reply(xcb_poll_for_event(mConnection));
    if (!event) return;
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0) continue;  // an error, e.g. on a window the host destroyed
    if (type == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t&>(*event).window ==
            mWindow)
      mWindowAlive = false;
    handle(*event);
  }
}

void XcbWindow::Flush() {
  if (mConnection) xcb_flush(mConnection);
}

}  // namespace iplug::igraphics
