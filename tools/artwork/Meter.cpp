/*
 * Paints one frame of a needle meter from back to front: face, scale with its reading band,
 * needle, hood, glass. The order matters, because the hood hides the needle's inner end and the
 * glass tints what lies under it. Band, ticks, figures and needle all take their positions from
 * AngleOf and mostly PointAt around one pivot, so they stay aligned when the geometry changes.
 * MeterFrameLevel supplies the level for each frame of the strip.
 */
#include "Meter.h"

#include "EditorLayout.h"
#include "Painter.h"

#include <cmath>
#include <numbers>
#include <string>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kW = kMeterBox.w, kH = kMeterBox.h;
// The needle turns about a pivot below the visible face, like a moving-coil
// meter's under its hood.
constexpr double kPivotX = kW / 2, kPivotY = 172.0;
constexpr double kScaleRadius = 128.0;
constexpr double kHalfSpan = 50.0 * kPi / 180.0;
constexpr double kHoodTop = 122.0;

// Maps a level linearly onto 100 degrees centred on straight up: 0 dB gives -140 degrees, 6 dB -90
// and 12 dB -40. Nothing is clamped, so a level outside 0 to 12 would point past the ends of the
// scale.
double AngleOf(double level) {
  return -kPi / 2 - kHalfSpan + (level / kMeterFullScale) * 2 * kHalfSpan;
}

void PointAt(double angle, double radius, double& x, double& y) {
  x = kPivotX + std::cos(angle) * radius;
  y = kPivotY + std::sin(angle) * radius;
}

void DrawFace(cairo_t* cr) {
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, kH);
  cairo_pattern_add_color_stop_rgb(face, 0, 9 / 255.0, 9 / 255.0, 9 / 255.0);
  cairo_pattern_add_color_stop_rgb(face, 1, 17 / 255.0, 17 / 255.0, 17 / 255.0);
  cairo_set_source(cr, face);
  // Paints everything inside the current clip, so this relies on the caller having clipped to the
  // frame; without that it would cover the neighbouring frames.
  cairo_paint(cr);
  cairo_pattern_destroy(face);
}

void DrawScale(cairo_t* cr, const Fonts& fonts, double level) {
  // The reading: a band from 0 dB to the needle, under the ticks.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, 4.0);
  SetColour(cr, Rgb(255, 255, 255, 0.05));
  cairo_arc(cr, kPivotX, kPivotY, kScaleRadius - 8, AngleOf(0),
            AngleOf(kMeterFullScale));
  cairo_stroke(cr);
  // A level of 0 has no band to show, and a negative one would make cairo_arc wrap round almost a
  // full turn.
  if (level > 0) {
    SetColour(cr, kAccent);
    cairo_arc(cr, kPivotX, kPivotY, kScaleRadius - 8, AngleOf(0),
              AngleOf(level));
    cairo_stroke(cr);
  }

  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kFaint);
  cairo_arc(cr, kPivotX, kPivotY, kScaleRadius, AngleOf(0),
            AngleOf(kMeterFullScale));
  cairo_stroke(cr);

  // Thirteen ticks, one per dB and 100/12 degrees apart. Even values get a longer, heavier tick
  // and a figure, odd ones only a short tick.
  for (int dB = 0; dB <= 12; ++dB) {
    const bool major = dB % 2 == 0;
    const double a = AngleOf(dB);
    double x0, y0, x1, y1;
    PointAt(a, kScaleRadius, x0, y0);
    PointAt(a, kScaleRadius + (major ? 7.0 : 4.0), x1, y1);
    cairo_set_line_width(cr, major ? 1.5 : 1.0);
    SetColour(cr, major ? kLabel : kFaint);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    if (!major) continue;
    double tx, ty;
    PointAt(a, kScaleRadius + 15.0, tx, ty);
    SetColour(cr, kLabel);
    // Centre the figure on its tick: the baseline sits half a cap below.
    DrawText(cr, fonts.Regular(), 11.0, std::to_string(dB), tx, ty + 4.0,
             Align::Centre);
  }
}

void DrawNeedle(cairo_t* cr, double level) {
  const double a = AngleOf(level);
  double x0, y0, x1, y1;
  // The needle starts 40 from the pivot. Even when upright that is y = 132, below the hood's top
  // edge at 122, so the start stays hidden at every level on the scale.
  PointAt(a, 40.0, x0, y0);
  PointAt(a, kScaleRadius + 6.0, x1, y1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.0);
  // The same line is stroked first in translucent black, shifted right and down, as the needle's
  // shadow.
  SetColour(cr, Rgb(0, 0, 0, 0.55));
  cairo_move_to(cr, x0 + 1.5, y0 + 2.0);
  cairo_line_to(cr, x1 + 1.5, y1 + 2.0);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.6);
  SetColour(cr, kText);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void DrawHood(cairo_t* cr, const Fonts& fonts) {
  cairo_pattern_t* hood = cairo_pattern_create_linear(0, kHoodTop, 0, kH);
  cairo_pattern_add_color_stop_rgb(hood, 0, 30 / 255.0, 30 / 255.0, 30 / 255.0);
  cairo_pattern_add_color_stop_rgb(hood, 1, 22 / 255.0, 22 / 255.0, 22 / 255.0);
  cairo_set_source(cr, hood);
  cairo_rectangle(cr, 0, kHoodTop, kW, kH - kHoodTop);
  cairo_fill(cr);
  cairo_pattern_destroy(hood);
  SetColour(cr, Rgb(255, 255, 255, 0.08));
  // A bright line one unit high marks the hood's upper edge.
  cairo_rectangle(cr, 0, kHoodTop, kW, 1);
  cairo_fill(cr);
  SetColour(cr, kLabel);
  DrawText(cr, fonts.Medium(), 9.0, "GAIN REDUCTION  dB", kW / 2, kHoodTop + 15,
           Align::Centre, 1.2);
}

void DrawGlass(cairo_t* cr) {
  // The recess: a dark rim and a faint reflection across the upper half.
  cairo_set_line_width(cr, 2.0);
  SetColour(cr, kPanelStroke);
  // The line is 2 wide and centred 1 inside the edge, so the rim covers exactly the outer 2 units
  // and the clip cuts nothing off.
  cairo_rectangle(cr, 1, 1, kW - 2, kH - 2);
  cairo_stroke(cr);
  cairo_pattern_t* glare = cairo_pattern_create_linear(0, 0, 0, kHoodTop);
  cairo_pattern_add_color_stop_rgba(glare, 0, 1, 1, 1, 0.035);
  cairo_pattern_add_color_stop_rgba(glare, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, glare);
  // Starts inside the rim and ends at the hood's top, where the gradient has faded to nothing, so
  // no lower edge shows.
  cairo_rectangle(cr, 2, 2, kW - 4, kHoodTop - 2);
  cairo_fill(cr);
  cairo_pattern_destroy(glare);
}

}  // namespace

double MeterFrameLevel(int frame) {
  // Frame 2 gives 12 * 2 / 45 = 0.53 dB and frame 45 gives 12 dB. The full scale is a double and
  // comes first, so the division is not cut to whole numbers.
  return frame <= 1 ? 0.0 : kMeterFullScale * frame / kFilmstripFrames;
}

void DrawMeter(cairo_t* cr, const Fonts& fonts, double level) {
  DrawFace(cr);
  DrawScale(cr, fonts, level);
  DrawNeedle(cr, level);
  DrawHood(cr, fonts);
  DrawGlass(cr);
}

}  // namespace artwork
