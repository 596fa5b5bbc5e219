#pragma once

#include <cairo.h>

#include <string>

namespace artwork {

// Writes an image surface as a PNG that decodes quickly: every opening of the
// editor with a cold cache decodes all images, and inflating dominates it.
// Rows are stored unfiltered and deflated at a fast level, whose long, greedy
// matches inflate about twice as fast as the default's, for files of about
// the same size. An image without transparency is stored as RGB. Throws when
// the file cannot be written.
void WritePng(cairo_surface_t* surface, const std::string& path);

}  // namespace artwork
