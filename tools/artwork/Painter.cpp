/*
 * Wraps the cairo calls for colours, rounded boxes and text that the images share. The helpers
 * work through the state of the context passed in: RoundedRect only adds a path that the caller
 * then fills, strokes or clips, and the text functions leave their font face and size set.
 */
#include "Painter.h"

#include <numbers>

namespace artwork {

void SetColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h,
                 double r) {
  const double pi = std::numbers::pi;
  // Starts afresh, since cairo_arc would otherwise draw a line from any current point to the first
  // corner. The arcs go clockwise from the top right, and cairo joins each to the next with a
  // straight edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void UseUnhintedText(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Unrounded advances keep text widths in proportion between scales.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, cairo_font_face_t* face, double size,
                 const std::string& text, double tracking) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Tracking goes between characters, not after the last one.
  const double gaps = text.empty() ? 0.0 : static_cast<double>(text.size() - 1);
  return extents.x_advance + tracking * gaps;
}

void DrawText(cairo_t* cr, cairo_font_face_t* face, double size,
              const std::string& text, double x, double y, Align align,
              double tracking) {
  // This call also selects the face and size that the drawing below uses.
  const double width = TextWidth(cr, face, size, text, tracking);
  double pen = x;
  if (align == Align::Centre) pen -= width / 2;
  if (align == Align::Right) pen -= width;
  if (tracking == 0.0) {
    cairo_move_to(cr, pen, y);
    cairo_show_text(cr, text.c_str());
    return;
  }
  // The artwork's texts are ASCII, so one byte is one character.
  for (char ch : text) {
    const char glyph[2] = {ch, '\0'};
    // Showing a glyph moves cairo's point by its advance alone, so the pen is tracked here and set
    // anew to include the tracking.
    cairo_move_to(cr, pen, y);
    cairo_show_text(cr, glyph);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, glyph, &extents);
    pen += extents.x_advance + tracking;
  }
}

}  // namespace artwork
