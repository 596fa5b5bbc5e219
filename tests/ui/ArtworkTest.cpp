// The generated editor artwork: the frame geometry that the editor relies on,
// byte-identical output from run to run, and frames in the order the controls
// read them (minimum first, the chosen view lit).

#include "PngFile.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = BRIVANE_RESOURCE_DIR;

struct Image {
  explicit Image(const fs::path& path)
      : surface(cairo_image_surface_create_from_png(path.c_str()),
                cairo_surface_destroy) {}
  bool Ok() const {
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
  }
  int Width() const { return cairo_image_surface_get_width(surface.get()); }
  int Height() const { return cairo_image_surface_get_height(surface.get()); }

  // How much of the warm accent colour a region holds: the sum of red minus
  // blue over its pixels. The panel, track and pointer are neutral greys and
  // add nothing, so this grows with the lit area of an arc or a segment.
  long Warmth(int x0, int y0, int w, int h) const {
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    long sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = x0; x < x0 + w; ++x) {
        const int r = (row[x] >> 16) & 0xff, b = row[x] & 0xff;
        sum += std::max(0, r - b);
      }
    }
    return sum;
  }

  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

constexpr int kScales[] = {1, 2, 3};

std::string ScaledName(const std::string& stem, int scale) {
  return scale == 1 ? stem + ".png" : stem + "@" + std::to_string(scale) + "x.png";
}

struct Strip {
  std::string stem;
  int frameWidth, frameHeight;  // at scale 1; 0 for a knob's free size
  int frames;
};

std::vector<Strip> AllStrips() {
  std::vector<Strip> strips{{"background", 1000, 224, 1},
                            {"vumeter", 244, 144, 45},
                            {"viewButtons", 216, 24, 4}};
  for (int n = 1; n <= 12; ++n)
    strips.push_back({"knob" + std::to_string(n), 0, 0, 45});
  return strips;
}

// Warmth of each frame of a vertical filmstrip, at scale 1.
std::vector<long> FrameWarmth(const std::string& stem, int frames) {
  const Image image(kResources / ScaledName(stem, 1));
  EXPECT_TRUE(image.Ok()) << stem;
  std::vector<long> warmth;
  warmth.reserve(frames);
  const int h = image.Height() / frames;
  for (int f = 0; f < frames; ++f)
    warmth.push_back(image.Warmth(0, f * h, image.Width(), h));
  return warmth;
}

}  // namespace

TEST(ArtworkFiles, FrameGeometryAtEveryScale) {
  for (const Strip& strip : AllStrips()) {
    for (int scale : kScales) {
      const std::string name = ScaledName(strip.stem, scale);
      SCOPED_TRACE(name);
      const Image image(kResources / name);
      ASSERT_TRUE(image.Ok());
      ASSERT_EQ(image.Height() % (strip.frames * scale), 0);
      const int frameWidth = image.Width() / scale;
      const int frameHeight = image.Height() / scale / strip.frames;
      EXPECT_EQ(image.Width() % scale, 0);
      if (strip.frameWidth != 0) {
        EXPECT_EQ(frameWidth, strip.frameWidth);
        EXPECT_EQ(frameHeight, strip.frameHeight);
      } else {
        // Knobs: square frames that fit between the rows (93 apart) and the
        // columns (118 apart at the closest) with room for their labels.
        EXPECT_EQ(frameWidth, frameHeight);
        EXPECT_LE(frameHeight, 64);
      }
    }
  }
}

TEST(ArtworkFiles, DenserImagesFillTheirSize) {
  // Each @2x and @3x image, reduced to scale 1, matches its scale-1 twin in
  // where the accent lies: a redrawn design, not a different one.
  for (const Strip& strip : AllStrips()) {
    const Image one(kResources / ScaledName(strip.stem, 1));
    ASSERT_TRUE(one.Ok()) << strip.stem;
    const long w1 = one.Warmth(0, 0, one.Width(), one.Height());
    for (int scale : {2, 3}) {
      SCOPED_TRACE(ScaledName(strip.stem, scale));
      const Image dense(kResources / ScaledName(strip.stem, scale));
      ASSERT_TRUE(dense.Ok());
      const long w = dense.Warmth(0, 0, dense.Width(), dense.Height());
      // scale^2 times the pixels carry the same colours, give or take edges.
      const double expected = static_cast<double>(scale * scale) * w1;
      EXPECT_NEAR(static_cast<double>(w), expected, 0.05 * expected + 4000.0);
    }
  }
}

TEST(ArtworkGeneration, PngFilesKeepEveryDrawnPixel) {
  // Every premultiplied pixel: alpha down the rows, the colour across.
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  Surface drawn(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256), cairo_surface_destroy);
  const auto pixelAt = [](cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s)) +
           x;
  };
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t x = 0; x < 256; ++x) {
      const uint32_t c = std::min(x, a);
      *pixelAt(drawn.get(), static_cast<int>(x), static_cast<int>(a)) =
          a << 24 | c << 16 | (c / 2) << 8 | (a - c);
    }
  cairo_surface_mark_dirty(drawn.get());
  const fs::path file =
      fs::temp_directory_path() / ("brivane-png-" + std::to_string(::getpid()) + ".png");
  artwork::WritePng(drawn.get(), file.string());
  Surface read(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_format(read.get()), CAIRO_FORMAT_ARGB32);
  int differing = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      differing += *pixelAt(read.get(), x, y) != *pixelAt(drawn.get(), x, y);
  EXPECT_EQ(differing, 0);

  // An opaque image is stored without an alpha channel.
  Surface opaque(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8), cairo_surface_destroy);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      *pixelAt(opaque.get(), x, y) = 0xff000000u | static_cast<uint32_t>(x * 32 << 8 | y * 32);
  cairo_surface_mark_dirty(opaque.get());
  artwork::WritePng(opaque.get(), file.string());
  Surface readOpaque(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
  EXPECT_EQ(cairo_image_surface_get_format(readOpaque.get()), CAIRO_FORMAT_RGB24);
  EXPECT_EQ(*pixelAt(readOpaque.get(), 7, 5) & 0xffffffu, 0x00e0a0u);
  fs::remove(file);

  EXPECT_THROW(artwork::WritePng(opaque.get(), "/nonexistent-folder/x.png"), std::runtime_error);
}

TEST(ArtworkFiles, FontIsDebiansRobotoRegular) {
  const std::string shipped = Bytes(kResources / "Roboto-Regular.ttf");
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped, Bytes(ROBOTO_REGULAR));
}

TEST(ArtworkGeneration, AnotherRunWritesIdenticalBytes) {
  const fs::path dir =
      fs::temp_directory_path() / ("brivane-artwork-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string command = std::string("'") + ARTWORK_TOOL + "' '" +
                              dir.string() + "' '" + ROBOTO_REGULAR + "' '" +
                              ROBOTO_MEDIUM + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);  // NOLINT(concurrency-mt-unsafe): no other thread runs
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename());
    EXPECT_EQ(Bytes(entry.path()), Bytes(kResources / entry.path().filename()));
    ++compared;
  }
  fs::remove_all(dir);
  EXPECT_EQ(compared, static_cast<int>(AllStrips().size() * std::size(kScales)));
}

TEST(ArtworkFrames, KnobArcsGrowFromTheirOrigin) {
  // Gains (knobs 1, 4, 7, 10) light their arc from the centre either way;
  // the others from the minimum. Frame 1 is the minimum, frame 45 the maximum.
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("knob" + std::to_string(n));
    const std::vector<long> w = FrameWarmth("knob" + std::to_string(n), 45);
    const bool centred = n % 3 == 1;
    const int origin = centred ? 22 : 0;
    EXPECT_EQ(w[origin], 0);
    for (int f = origin + 1; f < 45; ++f) EXPECT_GT(w[f], w[f - 1]) << f + 1;
    for (int f = origin - 1; f >= 0; --f) EXPECT_GT(w[f], w[f + 1]) << f + 1;
  }
}

TEST(ArtworkFrames, MeterReadingRisesFrameByFrame) {
  const std::vector<long> w = FrameWarmth("vumeter", 45);
  EXPECT_EQ(w[0], 0);  // frame 1: at rest
  for (int f = 1; f < 45; ++f) EXPECT_GT(w[f], w[f - 1]) << f + 1;
}

TEST(ArtworkFrames, SwitchLightsOnlyTheChosenSegment) {
  const Image image(kResources / "viewButtons.png");
  ASSERT_TRUE(image.Ok());
  const int segment = 72, height = 24;
  // frame (1-based) -> lit segment (-1 for none)
  const int lit[4] = {-1, 0, 1, 2};
  for (int frame = 1; frame <= 4; ++frame) {
    for (int s = 0; s < 3; ++s) {
      const long warmth =
          image.Warmth(s * segment + 2, (frame - 1) * height + 2, segment - 4,
                       height - 4);
      SCOPED_TRACE("frame " + std::to_string(frame) + " segment " +
                   std::to_string(s));
      if (s == lit[frame - 1])
        EXPECT_GT(warmth, 100L * (segment - 4) * (height - 4) / 2);
      else
        EXPECT_EQ(warmth, 0);
    }
  }
}
