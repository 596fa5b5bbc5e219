#include "Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace artwork {
namespace {

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Fonts::Fonts(const std::string& regularPath, const std::string& mediumPath) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0)
    throw std::runtime_error("FreeType did not start");
  library = lib;
  regular = Load(regularPath);
  medium = Load(mediumPath);
}

Fonts::~Fonts() {
  cairo_font_face_destroy(medium);
  cairo_font_face_destroy(regular);
  // Cairo may still hold scaled fonts of these faces in its caches; resetting
  // them lets the faces go before the library they belong to.
  cairo_debug_reset_static_data();
  FT_Done_FreeType(static_cast<FT_Library>(library));
}

cairo_font_face_t* Fonts::Load(const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library), path.c_str(), 0, &face) != 0)
    throw std::runtime_error("cannot read font " + path);
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The FreeType face must outlive every use cairo makes of it, so cairo
  // closes it when it drops its last reference.
  if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, DoneFace) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(face);
    throw std::runtime_error("cannot attach font " + path);
  }
  return cairoFace;
}

}  // namespace artwork
