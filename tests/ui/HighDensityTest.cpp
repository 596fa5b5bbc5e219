// The editor with the built artwork on dense screens: at 3x it draws the
// @3x images pixel for pixel, at 4x it enlarges them rather than rescaling
// every filmstrip as it opens, and images rescaled for a missing density
// stay close to the ones drawn for it.

#include "EditorFixture.h"
#include "EditorPlaces.h"
#include "IControl.h"
#include "IGraphicsHeadless.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace editortest {
namespace {

namespace fs = std::filesystem;
using namespace iplug::igraphics;

const fs::path kArtwork = BRIVANE_RESOURCE_DIR;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface ReadPng(const fs::path& file) {
  Surface s(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
  EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << file;
  cairo_surface_flush(s.get());
  return s;
}

uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  // RGB24 leaves the top byte undefined.
  return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? p | 0xff000000u : p;
}

// The editor laid out with the built artwork on a screen of the given scale.
class DenseEditorTest : public ::testing::Test {
protected:
  DenseEditorTest() {
    fs::create_directories(home.Path() / "Music" / "Brivane");
    fs::create_directory_symlink(kArtwork, home.Resources());
  }
  IGraphics& OpenAt(float scale) {
    plug.screenScale = scale;
    plug.OpenWindow(nullptr);
    IGraphics& g = *plug.GetUI();
    g.OnFrameTimer();
    cairo_surface_flush(g.GetDrawnSurface());
    return g;
  }
  ~DenseEditorTest() override { plug.CloseWindow(); }

  TempHome home;
  FakePlug plug;
};

// Every image that the layout loads is the @3x file's, not rescaled.
void ExpectTripleImages(IGraphics& g) {
  std::vector<std::string> names{"background.png", "vumeter.png", "viewButtons.png"};
  for (const auto& k : editorplaces::kKnobs) names.emplace_back(k.image);
  for (const std::string& name : names) {
    const IBitmap b = g.LoadBitmap(name.c_str());
    ASSERT_TRUE(b.IsValid()) << name;
    EXPECT_EQ(b.GetAPIBitmap()->GetScale(), 3) << name;
    const Surface file = ReadPng(kArtwork / (name.substr(0, name.size() - 4) + "@3x.png"));
    EXPECT_EQ(b.GetAPIBitmap()->PixelHeight(), cairo_image_surface_get_height(file.get())) << name;
  }
}

// Counts the pixels of a drawn area, at the drawing's scale, that differ from
// the same area of an image (its frame `frame`), where the image is opaque.
int OpaqueMismatches(cairo_surface_t* drawn, int x0, int y0, cairo_surface_t* image, int frameH,
                     int frame, int* opaque) {
  int mismatches = 0;
  const int w = cairo_image_surface_get_width(image);
  for (int y = 0; y < frameH; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t want = Pixel(image, x, (frame - 1) * frameH + y);
      if ((want >> 24) != 0xff) continue;
      ++*opaque;
      if (Pixel(drawn, x0 + x, y0 + y) != want) ++mismatches;
    }
  }
  return mismatches;
}

TEST_F(DenseEditorTest, AtTripleDensityTheDrawnImagesArePaintedPixelForPixel) {
  IGraphics& g = OpenAt(3.f);
  cairo_surface_t* drawn = g.GetDrawnSurface();
  ASSERT_EQ(cairo_image_surface_get_width(drawn), 3000);
  ExpectTripleImages(g);

  // The meter at rest shows its first frame over the whole of its place.
  {
    const Surface meter = ReadPng(kArtwork / "vumeter@3x.png");
    const auto& m = editorplaces::kMeter;
    int opaque = 0;
    EXPECT_EQ(OpaqueMismatches(drawn, static_cast<int>(m.l) * 3, static_cast<int>(m.t) * 3, meter.get(),
                               static_cast<int>(m.b - m.t) * 3, 1, &opaque),
              0);
    EXPECT_EQ(opaque, 244 * 3 * 144 * 3);
  }
  // Each knob's frame for its value, where the frame covers the background.
  // The knobs follow the background in the control list.
  for (std::size_t k = 0; k < editorplaces::kKnobs.size(); ++k) {
    const editorplaces::Knob& spot = editorplaces::kKnobs[k];
    SCOPED_TRACE(spot.image);
    const std::string stem = std::string(spot.image).substr(0, std::string(spot.image).size() - 4);
    const Surface knob = ReadPng(kArtwork / (stem + "@3x.png"));
    const int frameH = cairo_image_surface_get_height(knob.get()) / 45;
    const int frame = 1 + static_cast<int>(std::floor(44 * g.GetControl(static_cast<int>(k) + 1)->GetValue() + 0.5));
    int opaque = 0;
    EXPECT_EQ(OpaqueMismatches(drawn, static_cast<int>(spot.x) * 3 - frameH / 2,
                               static_cast<int>(spot.y) * 3 - frameH / 2, knob.get(), frameH, frame, &opaque),
              0);
    EXPECT_GT(opaque, frameH * frameH / 4);
  }
  // The background where no control lies: the top left corner's strip.
  const Surface background = ReadPng(kArtwork / "background@3x.png");
  int mismatches = 0;
  for (int y = 0; y < 20 * 3; ++y)
    for (int x = 0; x < 3000; ++x) mismatches += Pixel(drawn, x, y) != Pixel(background.get(), x, y);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DenseEditorTest, AtFourTimesTheDensityTheTripleImagesAreEnlarged) {
  IGraphics& g = OpenAt(4.f);
  ASSERT_EQ(cairo_image_surface_get_width(g.GetDrawnSurface()), 4000);
  ExpectTripleImages(g);
  // The enlarged background matches the @3x one sampled at the same places.
  const Surface background = ReadPng(kArtwork / "background@3x.png");
  long diff = 0, n = 0;
  for (int y = 2; y < 20 * 4; y += 3)
    for (int x = 2; x < 4000 - 2; x += 7, ++n) {
      const uint32_t a = Pixel(g.GetDrawnSurface(), x, y);
      const uint32_t b = Pixel(background.get(), x * 3 / 4, y * 3 / 4);
      for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
    }
  EXPECT_LT(static_cast<double>(diff) / (3.0 * static_cast<double>(n)), 2.0);
}

// Mean difference per colour channel between a rescaled image and the file
// drawn for its scale.
double MeanDifference(const APIBitmap& rescaled, cairo_surface_t* drawn) {
  cairo_surface_t* r = rescaled.GetSurface();
  cairo_surface_flush(r);
  const int w = cairo_image_surface_get_width(drawn), h = cairo_image_surface_get_height(drawn);
  EXPECT_EQ(cairo_image_surface_get_width(r), w);
  EXPECT_EQ(cairo_image_surface_get_height(r), h);
  long diff = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int shift : {0, 8, 16}) {
        const auto channel = [&](cairo_surface_t* s) { return static_cast<int>((Pixel(s, x, y) >> shift) & 0xff); };
        diff += std::abs(channel(r) - channel(drawn));
      }
  return static_cast<double>(diff) / (3.0 * w * h);
}

TEST(RescaledArtworkTest, StaysCloseToTheImagesDrawnForTheScale) {
  // Only one density of each image in the music folder; the context asks for
  // another, and the good filter's result is held against the drawn file.
  // Enlarging cannot add the detail drawn for the density, hence the wider
  // limit. (The best filter comes no closer at these ratios.)
  const struct {
    int from, to;
    double limit;
  } rows[] = {{3, 2, 2.0}, {2, 1, 2.0}, {1, 2, 6.0}, {2, 3, 6.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + "x to " + std::to_string(row.to) + "x");
    TempHome home;
    fs::create_directories(home.Resources());
    FakePlug plug;
    IGraphicsHeadless g(plug, 1000, 224);
    g.SetSharedResourcesSubPath("Brivane");
    for (const char* stem : {"background", "vumeter", "knob2", "viewButtons"}) {
      SCOPED_TRACE(stem);
      const auto file = [&](int scale) {
        std::string name = stem;
        if (scale != 1) name += '@' + std::to_string(scale) + 'x';
        return name + ".png";
      };
      fs::create_symlink(kArtwork / file(row.from), home.Resources() / file(row.from));
      const IBitmap b = g.LoadBitmap((std::string(stem) + ".png").c_str(), 1, false, row.to);
      ASSERT_TRUE(b.IsValid());
      EXPECT_EQ(b.GetAPIBitmap()->GetScale(), row.to);
      const Surface drawn = ReadPng(kArtwork / file(row.to));
      EXPECT_LT(MeanDifference(*b.GetAPIBitmap(), drawn.get()), row.limit);
    }
  }
}

}  // namespace
}  // namespace editortest
