/*
 * Paints one knob frame in three layers: the value ring, the shaded cap over its shadow, and the
 * pointer on top of the cap. Ring and pointer turn the value into an angle with the same start and
 * sweep, so the arc's end and the pointer stay in line; a change to that mapping has to reach
 * both. The value is used as given, so callers keep it within 0 to 1.
 */
#include "Knob.h"

#include "Painter.h"

#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;
// The pointer sweeps 270 degrees, from lower left through the top to lower
// right (cairo's angles run clockwise from the positive x axis).
constexpr double kStartAngle = 0.75 * kPi;
// Value 0 lies at 135 degrees, 0.5 at 270 (straight up, as y grows downwards) and 1 at 405.
constexpr double kSweep = 1.5 * kPi;
constexpr double kRingRadius = 24.0;
constexpr double kRingWidth = 3.5;
constexpr double kBodyRadius = 18.0;

void DrawRing(cairo_t* cr, double c, double value, ArcOrigin origin) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kRingWidth);
  SetColour(cr, kTrack);
  cairo_arc(cr, c, c, kRingRadius, kStartAngle, kStartAngle + kSweep);
  cairo_stroke(cr);

  const double from =
      kStartAngle + (origin == ArcOrigin::Centre ? 0.5 : 0.0) * kSweep;
  const double to = kStartAngle + value * kSweep;
  // With round caps even an arc of no length would leave a dot, so a value at the origin draws no
  // accent.
  if (std::fabs(to - from) < 1e-9) return;
  SetColour(cr, kAccent);
  // cairo_arc runs towards growing angles and adds full turns to an end below its start. With a
  // centre origin and value 0.25 the ends are 270 and 202.5 degrees; unsorted, the arc would go
  // the long way round.
  cairo_arc(cr, c, c, kRingRadius, std::fmin(from, to), std::fmax(from, to));
  cairo_stroke(cr);
}

void DrawBody(cairo_t* cr, double c) {
  // Soft shadow under the cap, then the cap lit from above.
  cairo_pattern_t* shadow = cairo_pattern_create_radial(
      c, c + 2, kBodyRadius - 2, c, c + 2, kBodyRadius + 3);
  cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
  cairo_set_source(cr, shadow);
  cairo_arc(cr, c, c + 2, kBodyRadius + 3, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to its source, so the pattern can be released here.
  cairo_pattern_destroy(shadow);

  cairo_pattern_t* face =
      cairo_pattern_create_linear(0, c - kBodyRadius, 0, c + kBodyRadius);
  cairo_pattern_add_color_stop_rgb(face, 0, 66 / 255.0, 66 / 255.0, 66 / 255.0);
  cairo_pattern_add_color_stop_rgb(face, 1, 34 / 255.0, 34 / 255.0, 34 / 255.0);
  cairo_set_source(cr, face);
  cairo_arc(cr, c, c, kBodyRadius, 0, 2 * kPi);
  // Keeps the circle as the current path, so the stroke below outlines the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kPanelStroke);
  cairo_stroke(cr);

  // A thin highlight along the upper rim gives the cap its edge.
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, Rgb(255, 255, 255, 0.10));
  cairo_arc(cr, c, c, kBodyRadius - 1.0, 1.1 * kPi, 1.9 * kPi);
  cairo_stroke(cr);
}

void DrawPointer(cairo_t* cr, double c, double value) {
  const double angle = kStartAngle + value * kSweep;
  const double dx = std::cos(angle), dy = std::sin(angle);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.5);
  SetColour(cr, kText);
  // The pointer runs from radius 6 to 14; at value 0.5 it stands upright above the centre.
  cairo_move_to(cr, c + dx * 6.0, c + dy * 6.0);
  cairo_line_to(cr, c + dx * (kBodyRadius - 4.0), c + dy * (kBodyRadius - 4.0));
  cairo_stroke(cr);
}

}  // namespace

void DrawKnob(cairo_t* cr, double value, ArcOrigin origin) {
  const double c = kKnobSize / 2.0;
  DrawRing(cr, c, value, origin);
  DrawBody(cr, c);
  DrawPointer(cr, c, value);
}

}  // namespace artwork
