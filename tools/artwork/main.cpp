// Draws every image of the editor into one folder, at scales 1, 2 and 3.
// Usage: brivane_artwork OUTPUT_DIR Roboto-Regular.ttf Roboto-Medium.ttf
// The output depends on nothing but the code and the two font files.

#include "Background.h"
#include "EditorLayout.h"
#include "Filmstrip.h"
#include "Fonts.h"
#include "Knob.h"
#include "Meter.h"
#include "ViewSwitch.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace artwork;

// Screens up to triple density find their own images; denser ones rescale
// the @3x images, the least stretch.
constexpr int kScales[] = {1, 2, 3};

// Writes the complete image set for one scale. The stems and the order of the frames are what the
// editor and the preview rely on when they load the files. WriteFilmstrip runs each drawer before
// it returns, so the lambdas can capture locals by reference.
void WriteAll(const std::string& dir, const Fonts& fonts, int scale) {
  const auto path = [&](const std::string& stem) {
    return dir + "/" + ScaledName(stem, scale);
  };
  WriteFilmstrip(path("background"), kEditorWidth, kEditorHeight, 1, scale,
                 [&](cairo_t* cr, int) { DrawBackground(cr, fonts); });
  for (std::size_t i = 0; i < kKnobs.size(); ++i) {
    const ArcOrigin origin = kKnobs[i].origin;
    // Files count from 1 while the array counts from 0.
    WriteFilmstrip(path("knob" + std::to_string(i + 1)), kKnobSize, kKnobSize,
                   kFilmstripFrames, scale, [&](cairo_t* cr, int frame) {
                     // Spreads the values so that both ends are reached: with 45 frames, frame 0
                     // gives 0, frame 22 gives 0.5 and frame 44 gives 1. The 1.0 keeps this from
                     // being an integer division.
                     DrawKnob(cr, frame / (kFilmstripFrames - 1.0), origin);
                   });
  }
  WriteFilmstrip(path("vumeter"), kMeterBox.w, kMeterBox.h, kFilmstripFrames,
                 scale, [&](cairo_t* cr, int frame) {
                   // The strip counts from 0 but MeterFrameLevel counts from 1, so the last frame
                   // becomes 45 and shows 12 dB.
                   DrawMeter(cr, fonts, MeterFrameLevel(frame + 1));
                 });
  WriteFilmstrip(path("viewButtons"), kSwitchBox.w, kSwitchBox.h, kSwitchFrames,
                 scale, [&](cairo_t* cr, int frame) {
                   // Frame 0 becomes -1, with nothing lit; frames 1 to 3 light segments 0 to 2.
                   DrawViewSwitch(cr, fonts, frame - 1);
                 });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: %s OUTPUT_DIR Roboto-Regular.ttf Roboto-Medium.ttf\n",
                 argv[0]);
    return 2;
  }
  try {
    const Fonts fonts(argv[2], argv[3]);
    for (int scale : kScales) WriteAll(argv[1], fonts, scale);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
