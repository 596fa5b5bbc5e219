#pragma once

#include "Fonts.h"

#include <cairo.h>

namespace artwork {

// The editor's panel, kEditorWidth x kEditorHeight: the two stage groups with
// their titles and knob labels, the product name and the meter's recess.
void DrawBackground(cairo_t* cr, const Fonts& fonts);

}  // namespace artwork
