/*
 * Paints the three-segment switch in layers: the rounded box, the lit segment, the outline with
 * its dividers, then the captions. Filling, clipping and stroking each use up the path, so the
 * outline is built again for each step.
 */
#include "ViewSwitch.h"

#include "EditorLayout.h"
#include "Painter.h"

#include <array>

namespace artwork {

void DrawViewSwitch(cairo_t* cr, const Fonts& fonts, int lit) {
  constexpr std::array<const char*, 3> kNames{"Comp 1", "Both", "Comp 2"};
  constexpr double kW = kSwitchBox.w, kH = kSwitchBox.h;
  constexpr double kSegment = kW / kNames.size();
  constexpr double kRadius = 4.0;

  // The half-unit inset lets the outline's 1-wide line fall on whole pixels.
  RoundedRect(cr, 0.5, 0.5, kW - 1, kH - 1, kRadius);
  SetColour(cr, kGroupFill);
  cairo_fill(cr);
  if (lit >= 0) {
    cairo_save(cr);
    RoundedRect(cr, 0.5, 0.5, kW - 1, kH - 1, kRadius);
    // Without this clip the first and last segments would fill the box's rounded corners.
    cairo_clip(cr);
    cairo_rectangle(cr, lit * kSegment, 0, kSegment, kH);
    SetColour(cr, kAccent);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  RoundedRect(cr, 0.5, 0.5, kW - 1, kH - 1, kRadius);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kPanelStroke);
  cairo_stroke(cr);

  for (int i = 1; i < static_cast<int>(kNames.size()); ++i) {
    // Dividers are centred on the segment borders and take the colour still set for the outline.
    cairo_rectangle(cr, i * kSegment - 0.5, 1, 1, kH - 2);
    cairo_fill(cr);
  }
  for (int i = 0; i < static_cast<int>(kNames.size()); ++i) {
    SetColour(cr, i == lit ? kPanelFill : kLabel);
    // Each caption is centred on its segment: in a box 216 wide the centres are 36, 108 and 180.
    DrawText(cr, fonts.Medium(), 11.5, kNames[i], (i + 0.5) * kSegment,
             kH / 2 + 4.0, Align::Centre);
  }
}

}  // namespace artwork
