#pragma once

#include <cairo.h>

#include <string_view>

namespace iplug::igraphics {

// Decodes a PNG file's bytes into an image surface, or nullptr when they are
// not a PNG that libpng can read. The pixels are those of cairo's own PNG
// reader: premultiplied ARGB32 for an image with transparency (an alpha
// channel or a transparent colour), RGB24 otherwise, 16-bit channels cut to
// 8; gamma is not applied. Unlike cairo's reader it puts the pixels where
// CreateImageSurface does.
cairo_surface_t* DecodePng(std::string_view bytes);

}  // namespace iplug::igraphics
