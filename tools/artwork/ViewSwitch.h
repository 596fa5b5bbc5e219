#pragma once

#include "Fonts.h"

#include <cairo.h>

namespace artwork {

// One frame of the view switch: the segments "Comp 1", "Both" and "Comp 2"
// side by side, the one at index lit (0 to 2) lit, or none for -1.
void DrawViewSwitch(cairo_t* cr, const Fonts& fonts, int lit);

}  // namespace artwork
