#pragma once

#include "Palette.h"

#include <cairo.h>

#include <string>

// Small drawing helpers shared by every image, so that all of them use the
// same text rendering and the same shapes.
namespace artwork {

enum class Align { Left, Centre, Right };

void SetColour(cairo_t* cr, Colour c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Grey-scale anti-aliasing without hinting: glyphs then scale exactly with the
// drawing scale, so the @2x images are the same design at twice the size.
void UseUnhintedText(cairo_t* cr);

// Draws text with its baseline at y; tracking adds space after each character.
void DrawText(cairo_t* cr, cairo_font_face_t* face, double size,
              const std::string& text, double x, double y, Align align,
              double tracking = 0.0);
double TextWidth(cairo_t* cr, cairo_font_face_t* face, double size,
                 const std::string& text, double tracking = 0.0);

}  // namespace artwork
