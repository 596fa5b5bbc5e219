#pragma once

#include <cairo.h>

namespace iplug::igraphics {

// A new image surface, or nullptr when it cannot be had. The pixels of a
// large one lie on transparent huge pages where the system offers them: an
// editor at high density decodes and draws hundreds of megabytes of fresh
// pixels as it opens, and faulting them in page by page costs more than
// filling them. The memory is released with the surface.
cairo_surface_t* CreateImageSurface(cairo_format_t format, int width, int height);

}  // namespace iplug::igraphics
