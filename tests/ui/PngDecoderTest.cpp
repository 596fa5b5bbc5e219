// The editor's PNG decoding against cairo's own reader, pixel for pixel, over
// every kind of PNG; and files that are not PNGs, or are damaged, refused.

#include "PngDecoder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using iplug::igraphics::DecodePng;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// One sort of PNG to encode. The two flags come last with defaults, so that plain rows can leave
// them out.
struct Kind {
  const char* what;
  int colorType, bitDepth, width, height;
  bool interlaced = false;
  bool transparentColour = false;  // a tRNS chunk
};

// libpng calls this with each piece of output; the io pointer is the string that WriteRows passes
// to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// Samples that vary in every channel, alpha from fully transparent to opaque.
uint8_t Sample(int x, int y, int c) {
  // The sum is cut to its low 8 bits: for x 1, y 2 and c 3 it is 37 + 22 + 213 + 2 = 274, which
  // gives 18. The same arguments give the same byte, so a failure repeats.
  return static_cast<uint8_t>((x * 37 + y * 11 + c * 71 + (x * y) % 13) & 0xff);
}

// On an error libpng jumps back to the setjmp below and skips destructors on the way. So this
// function keeps only plain C data of its own, and the string and the rows belong to the caller.
bool WriteRows(std::string& out, const Kind& k, std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Returns 0 when first passed and non-zero when libpng reports an error from any later call. It
  // has to be set before those calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(k.width), static_cast<png_uint_32>(k.height),
               k.bitDepth, k.colorType, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Sixteen entries match the 4 bits of the palette rows: whatever bytes the samples give, each
  // index from 0 to 15 has a colour.
  png_color palette[16];
  png_byte paletteAlpha[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {Sample(i, 0, 0), Sample(i, 0, 1), Sample(i, 0, 2)};
    // Spreads the alpha evenly from 0 for entry 0 to 255 for entry 15.
    paletteAlpha[i] = static_cast<png_byte>(i * 17);
  }
  if (k.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 16);
  if (k.transparentColour) {
    png_color_16 colour{};
    // For the kinds without a palette, transparency is one colour that counts as fully clear; a
    // palette uses the alpha table instead.
    colour.red = colour.green = colour.blue = colour.gray = 3;
    if (k.colorType == PNG_COLOR_TYPE_PALETTE)
      png_set_tRNS(png, info, paletteAlpha, 16, nullptr);
    else
      png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  // Writes the header, palette and transparency, so everything set on info has to come before it.
  png_write_info(png, info);
  // Takes whole rows for interlaced images too and makes the seven passes itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string Encode(const Kind& k) {
  const int channels = k.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                       : k.colorType == PNG_COLOR_TYPE_GRAY ? 1
                       : k.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : k.colorType == PNG_COLOR_TYPE_RGB ? 3
                                                           : 4;
  const int bitsPerPixel = channels * k.bitDepth;
  // Rounds up to whole bytes: 31 pixels of 2 bits are 62 bits, which need 8 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(k.width) * bitsPerPixel + 7) / 8;
  std::vector<std::vector<png_byte>> data(static_cast<std::size_t>(k.height), std::vector<png_byte>(rowBytes));
  for (int y = 0; y < k.height; ++y)
    for (std::size_t i = 0; i < rowBytes; ++i)
      data[static_cast<std::size_t>(y)][i] = Sample(static_cast<int>(i), y, 0);
  // A pixel that the transparent colour (3 in every channel) hides.
  if (k.transparentColour && k.bitDepth == 8 && k.colorType != PNG_COLOR_TYPE_PALETTE)
    for (int c = 0; c < channels; ++c) data[0][static_cast<std::size_t>(c)] = 3;
  // Pointers into data's own buffers, so data must not change its size from here until the image
  // is written.
  std::vector<png_bytep> rows;
  rows.reserve(data.size());
  for (auto& r : data) rows.push_back(r.data());
  std::string out;
  EXPECT_TRUE(WriteRows(out, k, rows)) << k.what;
  return out;
}

// Borrows the bytes; the string must outlive the reading.
struct Reader {
  const std::string* bytes;
  std::size_t offset = 0;
};

// cairo asks for an exact number of bytes, so there are no short reads: too few left is an error.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // Comparing with what is left, instead of adding length to offset, cannot overflow, as offset
  // never passes the size.
  if (length > r->bytes->size() - r->offset) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->offset, length);
  r->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

Surface CairosReading(const std::string& bytes) {
  Reader r{&bytes};
  // The reader may live on the stack because cairo finishes reading before the call returns. On
  // failure cairo gives a surface with an error status and not null, so callers must check the
  // status.
  return {cairo_image_surface_create_from_png_stream(ReadBytes, &r), cairo_surface_destroy};
}

// Every pixel's defined bits: RGB24 leaves the top byte undefined.
std::vector<uint32_t> Pixels(cairo_surface_t* s) {
  // Needed before the pixel data is read directly, so that pending drawing is in it.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const uint32_t mask = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 0x00ffffffu : ~0u;
  std::vector<uint32_t> out;
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride, which may be larger than four bytes for each pixel.
    const auto* row = reinterpret_cast<const uint32_t*>(
        cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
    for (int x = 0; x < w; ++x) out.push_back(row[x] & mask);
  }
  return out;
}

TEST(PngDecoderTest, DecodesEveryKindAsCairosReaderDoes) {
  const Kind kinds[] = {
      {"RGB", PNG_COLOR_TYPE_RGB, 8, 31, 17},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, 31, 17},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, 31, 17},
      {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2, 31, 17},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 31, 17},
      {"palette, 4 bits", PNG_COLOR_TYPE_PALETTE, 4, 31, 17},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 4, 31, 17, false, true},
      {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, 31, 17, false, true},
      {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, 31, 17},
      {"RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, 31, 17, true},
      {"RGBA, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 31, 17, true},
      {"one pixel", PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1},
      // Large enough for the pixels to be mapped rather than allocated.
      {"RGBA, 1024 x 768", PNG_COLOR_TYPE_RGB_ALPHA, 8, 1024, 768},
      {"RGB, 1024 x 768", PNG_COLOR_TYPE_RGB, 8, 1024, 768},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const std::string bytes = Encode(k);
    const Surface expected = CairosReading(bytes);
    // The reference has to be good first; a comparison with a failed surface would say nothing
    // about the decoder.
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS);
    // The caller owns what DecodePng returns. A null result is fine to hold here, as unique_ptr
    // does not call its deleter for null.
    const Surface decoded(DecodePng(bytes), cairo_surface_destroy);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(cairo_image_surface_get_format(decoded.get()), cairo_image_surface_get_format(expected.get()));
    EXPECT_EQ(cairo_image_surface_get_width(decoded.get()), k.width);
    EXPECT_EQ(cairo_image_surface_get_height(decoded.get()), k.height);
    // Compares inside EXPECT_TRUE, so a mismatch does not print the pixels, of which the largest
    // images have 786432.
    EXPECT_TRUE(Pixels(decoded.get()) == Pixels(expected.get()));
  }
}

TEST(PngDecoderTest, RefusesWhatIsNotAWholePng) {
  const std::string good = Encode({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, 64, 64});
  std::string damagedPixels = good;
  // Flips four bits of one byte in the middle. The length stays the same, so only the content can
  // give the damage away.
  damagedPixels[good.size() / 2] = static_cast<char>(damagedPixels[good.size() / 2] ^ 0x55);
  std::string damagedHeader = good;
  damagedHeader[18] = static_cast<char>(0x7f);  // width 2^31 and more: IHDR's CRC fails
  // The cuts follow the format: 8 bytes of signature, then a header chunk whose data runs from
  // byte 16 to 28, so 20 ends inside it. The end chunk is 12 bytes, and without it the pixels are
  // all there but the file is still refused.
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the signature alone", good.substr(0, 8)},
      {"cut in the header", good.substr(0, 20)},
      {"cut in the pixels", good.substr(0, good.size() / 2)},
      {"cut before the end chunk", good.substr(0, good.size() - 12)},
      {"not a PNG", std::string(200, 'x')},
      {"a damaged pixel chunk", damagedPixels},
      {"a damaged header", damagedHeader},
  };
  for (const auto& c : cases) {
    cairo_surface_t* s = DecodePng(c.bytes);
    EXPECT_EQ(s, nullptr) << c.why;
    if (s) cairo_surface_destroy(s);
  }
  // The undamaged file decodes, so the refusals above come from the damage and not from this kind
  // of image.
  const Surface whole(DecodePng(good), cairo_surface_destroy);
  EXPECT_TRUE(whole);
}

}  // namespace
