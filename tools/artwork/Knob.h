#pragma once

#include "EditorLayout.h"

#include <cairo.h>

namespace artwork {

// One knob frame, kKnobSize square, showing value (0 = minimum, 1 = maximum)
// by the pointer's angle and by an arc from the origin to the pointer.
void DrawKnob(cairo_t* cr, double value, ArcOrigin origin);

}  // namespace artwork
