// Composes the generated images into one picture of the editor, the way the
// editor places them, to judge the artwork as a whole.
// Usage: brivane_artwork_preview RESOURCE_DIR SCALE OUTPUT.png

#include "EditorLayout.h"
#include "Filmstrip.h"

#include <cairo.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace artwork;

// Draws frame (1-based) of a vertical filmstrip with its top left at (x, y).
void DrawFrame(cairo_t* cr, cairo_surface_t* strip, int frames, int frame,
               double x, double y, int scale) {
  // Sizes are turned back into scale-1 units, so x, y, w and h all share the editor's coordinates.
  const double w = cairo_image_surface_get_width(strip) / double(scale);
  const double h = cairo_image_surface_get_height(strip) / double(scale) / frames;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // Undoes the output's scale, so one strip pixel lands on one output pixel and nothing is
  // resampled.
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  // Shifts the whole strip up until the wanted frame meets the clip. With scale 2, h 144, y 39 and
  // frame 17 the offset is (39 - 2304) * 2 = -4530, which puts strip row 4608 on output row 78.
  cairo_set_source_surface(cr, strip, x * scale, (y - (frame - 1) * h) * scale);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the picture cannot be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RESOURCE_DIR SCALE OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int scale = std::stoi(argv[2]);
  const auto load = [&](const std::string& stem) {
    return cairo_image_surface_create_from_png(
        (dir + "/" + ScaledName(stem, scale)).c_str());
  };
  cairo_surface_t* out = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, kEditorWidth * scale, kEditorHeight * scale);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, scale, scale);

  cairo_surface_t* background = load("background");
  DrawFrame(cr, background, 1, 1, 0, 0, scale);
  cairo_surface_destroy(background);

  // Sample positions matched to the knobs by index, so this list needs an entry for every knob.
  constexpr std::array<double, 12> kValues{0.5, 0.7, 0.385, 0.62, 0.39, 0.39,
                                           0.5, 0.55, 0.5, 0.35, 0.2, 0.8};
  for (std::size_t i = 0; i < kKnobs.size(); ++i) {
    cairo_surface_t* knob = load("knob" + std::to_string(i + 1));
    // Rounds to the nearest frame and counts from 1, the reverse of frame / 44 used when drawing
    // the strip: 0.5 gives 23, the middle of 45, and 0.385 gives 18.
    const int frame = int((kFilmstripFrames - 1) * kValues[i] + 0.5) + 1;
    DrawFrame(cr, knob, kFilmstripFrames, frame, kKnobs[i].x - kKnobSize / 2.0,
              kKnobs[i].y - kKnobSize / 2.0, scale);
    cairo_surface_destroy(knob);
  }
  cairo_surface_t* meter = load("vumeter");
  // Frame 17 stands for 12 * 17 / 45, about 4.5 dB.
  DrawFrame(cr, meter, kFilmstripFrames, 17, kMeterBox.x, kMeterBox.y, scale);
  cairo_surface_destroy(meter);
  cairo_surface_t* buttons = load("viewButtons");
  // Frame 1 has no segment lit, so frame 3 is the one with "Both" lit.
  DrawFrame(cr, buttons, kSwitchFrames, 3, kSwitchBox.x, kSwitchBox.y, scale);
  cairo_surface_destroy(buttons);

  // The status is held while context and surface are released, so both outcomes clean up.
  const cairo_status_t status = cairo_surface_write_to_png(out, argv[3]);
  cairo_destroy(cr);
  cairo_surface_destroy(out);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: %s\n", argv[0], cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
