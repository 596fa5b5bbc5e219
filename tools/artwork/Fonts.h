#pragma once

#include <cairo.h>

#include <string>

namespace artwork {

// The two Roboto faces the artwork is set in, loaded straight from their files
// through FreeType so that no system font configuration can change a glyph.
class Fonts {
public:
  Fonts(const std::string& regularPath, const std::string& mediumPath);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_font_face_t* Regular() const { return regular; }
  cairo_font_face_t* Medium() const { return medium; }

private:
  cairo_font_face_t* Load(const std::string& path);

  void* library = nullptr;  // FT_Library, kept opaque to spare users the header
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* medium = nullptr;
};

}  // namespace artwork
