/*
 * Paints the editor's static artwork with cairo. DrawBackground runs the helpers from back to
 * front, and each paints over what is already there, so their order decides what stays visible.
 * Card widths follow from the knob positions, so moving a knob can resize its card, while card
 * heights and title baselines are fixed here.
 */
#include "Background.h"

#include "EditorLayout.h"
#include "Painter.h"

#include <algorithm>

namespace artwork {
namespace {

constexpr double kCardTop = 8.0;
constexpr double kCardBottom = kEditorHeight - 8.0;
// Space between a knob's frame and the edge of its group's card.
constexpr double kCardMargin = 8.0;
constexpr double kTitleBaseline = 27.0;
// From a knob's centre to its label's baseline: below the ring, well clear of
// the value bubble, which opens level with the knob's centre.
constexpr double kLabelDrop = 46.0;
// The meter's centre line, on a whole pixel.
constexpr int kMeterCentreX = kMeterBox.x + kMeterBox.w / 2;

void DrawPanel(cairo_t* cr) {
  SetColour(cr, kPanelFill);
  // Opaque and unbounded, so it would wipe out anything drawn earlier.
  cairo_paint(cr);
  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, kEditorHeight);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.025);
  cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);
  cairo_set_line_width(cr, 2.0);
  SetColour(cr, kPanelStroke);
  // A 2-wide line centred 1 in from the edge covers exactly the outermost 2 pixels.
  cairo_rectangle(cr, 1, 1, kEditorWidth - 2, kEditorHeight - 2);
  cairo_stroke(cr);
}

void DrawGroup(cairo_t* cr, const Fonts& fonts, const Group& group,
               double left, double right) {
  RoundedRect(cr, left + 0.5, kCardTop + 0.5, right - left - 1,
              kCardBottom - kCardTop - 1, 6.0);
  SetColour(cr, kGroupFill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kPanelStroke);
  cairo_stroke(cr);
  // A faint top edge lifts the card off the panel.
  SetColour(cr, Rgb(255, 255, 255, 0.05));
  cairo_rectangle(cr, left + 6, kCardTop + 1, right - left - 12, 1);
  cairo_fill(cr);

  // Must use the same face, size and tracking as the DrawText call below, or the gap between the
  // rules would not fit the title.
  const double titleWidth = TextWidth(cr, fonts.Medium(), 13.0, group.title, 0.6);
  SetColour(cr, kText);
  DrawText(cr, fonts.Medium(), 13.0, group.title, group.centreX, kTitleBaseline,
           Align::Centre, 0.6);
  const double ruleY = kTitleBaseline - 4.5;
  SetColour(cr, Rgb(255, 255, 255, 0.09));
  // For Comp 1 (card 52 to 364, centre 208) the rules run from 68 to 196 and from 220 to 348, each
  // shortened by half the title's width.
  cairo_rectangle(cr, left + 16, ruleY, group.centreX - titleWidth / 2 - 12 - (left + 16), 1);
  cairo_rectangle(cr, group.centreX + titleWidth / 2 + 12, ruleY,
                  right - 16 - (group.centreX + titleWidth / 2 + 12), 1);
  cairo_fill(cr);
}

void DrawGroups(cairo_t* cr, const Fonts& fonts) {
  const double half = kKnobSize / 2.0 + kCardMargin;
  const double splitX = kMeterCentreX;
  for (const Group& group : kGroups) {
    // Inverted start values, so the first matching knob replaces both.
    double left = kEditorWidth, right = 0;
    for (const KnobSpot& knob : kKnobs) {
      // A knob belongs to the group on its side of x = 499. Comp 1's knobs span 88 to 328, so with
      // half = 36 its card runs from 52 to 364.
      if ((knob.x < splitX) != (group.centreX < splitX)) continue;
      left = std::min(left, knob.x - half);
      right = std::max(right, knob.x + half);
    }
    DrawGroup(cr, fonts, group, left, right);
  }
}

void DrawKnobLabels(cairo_t* cr, const Fonts& fonts) {
  SetColour(cr, kLabel);
  for (const KnobSpot& knob : kKnobs)
    DrawText(cr, fonts.Regular(), 11.5, knob.label, knob.x, knob.y + kLabelDrop,
             Align::Centre, 0.3);
}

void DrawMeterRecess(cairo_t* cr) {
  constexpr double kBezel = 4.0;
  RoundedRect(cr, kMeterBox.x - kBezel, kMeterBox.y - kBezel,
              kMeterBox.w + 2 * kBezel, kMeterBox.h + 2 * kBezel, 6.0);
  SetColour(cr, kRecess);
  cairo_fill(cr);
  // Light catches the lower lip of the recess.
  SetColour(cr, Rgb(255, 255, 255, 0.06));
  // The recess ends at y = 39 + 144 + 4 = 187, so this line lies just below it.
  cairo_rectangle(cr, kMeterBox.x, kMeterBox.y + kMeterBox.h + kBezel, kMeterBox.w, 1);
  cairo_fill(cr);
}

void DrawName(cairo_t* cr, const Fonts& fonts) {
  SetColour(cr, kText);
  DrawText(cr, fonts.Medium(), 15.0, "Brivane", kMeterCentreX,
           kTitleBaseline, Align::Centre, 2.0);
}

}  // namespace

void DrawBackground(cairo_t* cr, const Fonts& fonts) {
  DrawPanel(cr);
  DrawGroups(cr, fonts);
  DrawKnobLabels(cr, fonts);
  DrawMeterRecess(cr);
  DrawName(cr, fonts);
}

}  // namespace artwork
