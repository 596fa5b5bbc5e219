#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace artwork {

// Called once per frame with the context translated and clipped to that
// frame, in scale-1 coordinates; frame is 0-based.
using FrameDrawer = std::function<void(cairo_t* cr, int frame)>;

// Renders `frames` frames of width x height (scale-1 pixels), stacked
// vertically, at the given whole-number scale and writes them as one PNG.
// Throws when the file cannot be written.
void WriteFilmstrip(const std::string& path, int width, int height, int frames,
                    int scale, const FrameDrawer& draw);

// The file name of an image at a scale: "knob1.png", "knob1@2x.png".
std::string ScaledName(const std::string& stem, int scale);

}  // namespace artwork
