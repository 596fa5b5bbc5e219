/*
 * Renders a strip of frames onto one in-memory cairo image and hands it to WritePng, so drawing is
 * finished and checked before the file is opened.
 */
#include "Filmstrip.h"

#include "Painter.h"
#include "PngFile.h"

#include <memory>
#include <stdexcept>

namespace artwork {

void WriteFilmstrip(const std::string& path, int width, int height, int frames,
                    int scale, const FrameDrawer& draw) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale,
                                 height * frames * scale),
      cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(
      cairo_create(surface.get()), cairo_destroy);
  cairo_t* cr = context.get();
  cairo_scale(cr, scale, scale);
  UseUnhintedText(cr);
  for (int frame = 0; frame < frames; ++frame) {
    // Clips can only shrink, so without this save and restore the second frame would be clipped to
    // nothing. The scale and text settings made before the loop stay in force.
    cairo_save(cr);
    cairo_translate(cr, 0, static_cast<double>(frame) * height);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    draw(cr, frame);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error, so one check after the loop covers every frame.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("drawing ") + path + " failed: " +
                             cairo_status_to_string(cairo_status(cr)));
  WritePng(surface.get(), path);
}

std::string ScaledName(const std::string& stem, int scale) {
  return scale == 1 ? stem + ".png"
                    : stem + "@" + std::to_string(scale) + "x.png";
}

}  // namespace artwork
