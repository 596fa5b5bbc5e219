#include "PngDecoder.h"

#include "ImageSurface.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace iplug::igraphics {
namespace {

struct Input {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset;
};

void ReadInput(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (length > in->size - in->offset) png_error(png, "truncated");
  std::memcpy(out, in->data + in->offset, length);
  in->offset += length;
}

// As cairo's reader rounds: (a * c + 128) / 255, exactly.
uint32_t Premultiply(uint32_t channel, uint32_t alpha) {
  const uint32_t t = alpha * channel + 0x80;
  return ((t >> 8) + t) >> 8;
}

// libpng leaves B, G, R, A bytes: the native ARGB word on this little-endian
// machine, but not yet premultiplied.
void PremultiplyRow(unsigned char* row, int width) {
  auto* px = reinterpret_cast<uint32_t*>(row);
  for (int x = 0; x < width; ++x) {
    const uint32_t p = px[x], a = p >> 24;
    if (a == 0xff) continue;
    px[x] = a == 0 ? 0
                   : a << 24 | Premultiply((p >> 16) & 0xff, a) << 16 |
                         Premultiply((p >> 8) & 0xff, a) << 8 | Premultiply(p & 0xff, a);
  }
}

// Quietly: a file that cannot be read is the caller's to report.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to here: nothing with a destructor is
// made in this frame, and the caller owns the row pointers.
cairo_surface_t* Decode(Input& in, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  cairo_surface_t* volatile surface = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  // Each chunk's CRC already guards the compressed bytes; the stream's own
  // checksum over the inflated pixels would add a tenth to the decoding.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_set_read_fn(png, &in, ReadInput);
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Every kind of PNG into 8-bit B, G, R and alpha or filler.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const auto width = static_cast<int>(png_get_image_width(png, info));
  const auto height = static_cast<int>(png_get_image_height(png, info));
  if (width <= 0 || height <= 0 || png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
    png_error(png, "unexpected layout");
  surface = CreateImageSurface(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (!surface) png_error(png, "no memory");
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  rows.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = data + static_cast<std::ptrdiff_t>(y) * stride;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  if (alpha)
    for (int y = 0; y < height; ++y) PremultiplyRow(rows[static_cast<std::size_t>(y)], width);
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

cairo_surface_t* DecodePng(std::string_view bytes) {
  Input in{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  std::vector<png_bytep> rows;
  return Decode(in, rows);
}

}  // namespace iplug::igraphics
