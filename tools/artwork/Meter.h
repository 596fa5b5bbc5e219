#pragma once

#include "Fonts.h"

#include <cairo.h>

namespace artwork {

// The meter's full scale: it shows gain reduction from 0 to 12 dB.
constexpr double kMeterFullScale = 12.0;

// The level that frame `frame` (1-based, of kFilmstripFrames) stands for: the
// meter draws frame k for levels from 12k/45 dB up to the next frame's, frame 1
// for everything below 24/45 dB and frame 45 for 12 dB and more. Each frame
// shows the bottom of its range, frame 1 the rest position.
double MeterFrameLevel(int frame);

// One meter frame, the size of the meter's box, with its needle at level dB.
void DrawMeter(cairo_t* cr, const Fonts& fonts, double level);

}  // namespace artwork
