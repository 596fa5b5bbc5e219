// Any bytes as an image file: decoded or refused, never read or written out
// of bounds.

#include "PngDecoder.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  cairo_surface_t* s =
      iplug::igraphics::DecodePng({reinterpret_cast<const char*>(data), size});
  if (s) {
    // Read the end of every row that the surface claims to have.
    cairo_surface_flush(s);
    const unsigned char* pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int h = cairo_image_surface_get_height(s);
    volatile unsigned sum = 0;
    for (int y = 0; y < h; ++y) sum = sum + pixels[static_cast<std::ptrdiff_t>(y) * stride + stride - 1];
    cairo_surface_destroy(s);
  }
  return 0;
}
