/*
 * Turns cairo's 32-bit pixels into PNG rows through libpng. WritePng first scans the image for
 * transparency, which settles the pixel format for the whole file; WriteRows then converts and
 * writes one row at a time through a single buffer that WritePng owns. The surface must be an
 * ARGB32 image, as WriteFilmstrip makes, since pixels are read as 32-bit words with alpha in the
 * top byte.
 */
#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace artwork {
namespace {

constexpr int kDeflateLevel = 3;

bool IsOpaque(const unsigned char* data, int stride, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((px[x] >> 24) != 0xff) return false;
  }
  return true;
}

// Cairo's pixels are premultiplied; PNG's are not. Rounded as cairo's own
// writer does, so that decoding gives back the drawn pixels.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
  // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives 16384 / 128 = 128. Alpha
  // must not be 0, a case PackRow handles itself.
  return static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

void PackRow(const uint32_t* px, int w, bool alpha, uint8_t* out) {
  for (int x = 0; x < w; ++x) {
    const uint32_t p = px[x], a = p >> 24;
    const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Without alpha every pixel has a = 255, where premultiplied and plain values are equal.
    if (!alpha) {
      *out++ = static_cast<uint8_t>(r);
      *out++ = static_cast<uint8_t>(g);
      *out++ = static_cast<uint8_t>(b);
    } else if (a == 0) {
      for (int i = 0; i < 4; ++i) *out++ = 0;
    } else {
      *out++ = Unpremultiply(r, a);
      *out++ = Unpremultiply(g, a);
      *out++ = Unpremultiply(b, a);
      *out++ = static_cast<uint8_t>(a);
    }
  }
}

// libpng reports errors by longjmp: nothing with a destructor lives in this
// frame, and the caller owns the row buffer and the file.
bool WriteRows(FILE* file, const unsigned char* data, int stride, int w, int h,
               bool alpha, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a call below jumps back here and takes this branch, as a missing info struct
  // does.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kDeflateLevel);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    PackRow(reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w, alpha,
            row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(cairo_surface_t* surface, const std::string& path) {
  // Finishes pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool alpha = !IsOpaque(data, stride, w, h);

  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"),
                                                      std::fclose);
  // Four bytes a pixel fit both formats; RGB uses three.
  std::vector<uint8_t> row(static_cast<std::size_t>(w) * 4);
  // Closing is checked too, because buffered data may fail to be written only then; release()
  // keeps the unique_ptr from closing the file twice.
  if (!file || !WriteRows(file.get(), data, stride, w, h, alpha, row.data()) ||
      std::fclose(file.release()) != 0)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace artwork
