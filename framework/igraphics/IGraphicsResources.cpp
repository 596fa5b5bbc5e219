// Image and font loading of IGraphics: the scale search, the shared cache and
// decoding through libpng (PNG) and FreeType.
#include "IGraphics.h"
#include "ImageSurface.h"
#include "LocateResource.h"
#include "PngDecoder.h"
#include "ResourceCache.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <strings.h>

namespace iplug::igraphics {
namespace {

// The densest images that artwork comes in.
constexpr int kMaxImageScale = 3;

// The scale tried after `scale` when looking for an image wanted at `target`:
// the target, then 3, then downward, skipping what was tried. 0 ends it.
int NextSearchScale(int scale, int target) {
  if (scale == target && target != kMaxImageScale) return kMaxImageScale;
  if (scale == target + 1) return target - 1;
  return scale - 1;
}

// "name@2x.png" for "name.png" at scale 2; the name itself at scale 1.
std::string ScaledName(const std::string& name, int scale) {
  if (scale == 1) return name;
  const std::string ext = ResourceExtension(name);
  return ResourceStem(name) + "@" + std::to_string(scale) + "x" +
         (ext.empty() ? "" : "." + ext);
}

// The pixels of a file with the same bytes decoded before, or the file
// decoded. Pixels that the cache is to keep as they are (`keep`) are
// remembered for later files with these bytes; a source for rescaling is not.
std::unique_ptr<APIBitmap> DecodePNG(ResourceCache& cache, const std::string& path, int scale,
                                     bool keep) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  if (!in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return nullptr;
  cairo_surface_t* s = cache.FindDecoded(bytes);
  if (!s) {
    s = DecodePng(bytes);
    if (!s) return nullptr;
    if (keep) cache.StoreDecoded(std::move(bytes), s);
  }
  return std::make_unique<APIBitmap>(s, scale);
}

std::unique_ptr<APIBitmap> Rescale(const APIBitmap& src, int scale) {
  const int w = src.PixelWidth() * scale / src.GetScale();
  const int h = src.PixelHeight() * scale / src.GetScale();
  cairo_surface_t* s = CreateImageSurface(CAIRO_FORMAT_ARGB32, w, h);
  if (!s) return nullptr;
  cairo_t* cr = cairo_create(s);
  const double factor = static_cast<double>(scale) / src.GetScale();
  cairo_scale(cr, factor, factor);
  cairo_set_source_surface(cr, src.GetSurface(), 0, 0);
  // Padding keeps the image's edges from fading into transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::make_unique<APIBitmap>(s, scale);
}

// A font file opened by a FreeType library of its own. FreeType needs a lock
// around opening and closing faces of one library, and cairo closes a face
// whenever its last user lets go, on whichever thread that is: with a library
// per face nothing is shared that would need one.
struct FaceFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FaceFile() = default;
  FaceFile(const FaceFile&) = delete;
  FaceFile& operator=(const FaceFile&) = delete;
  ~FaceFile() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

void CloseFaceFile(void* file) { delete static_cast<FaceFile*>(file); }

// A cairo face for the font file, or nullptr.
cairo_font_face_t* CreateFontFace(const std::string& path) {
  auto file = std::make_unique<FaceFile>();
  if (FT_Init_FreeType(&file->library) != 0 ||
      FT_New_Face(file->library, path.c_str(), 0, &file->face) != 0)
    return nullptr;
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(file->face, 0);
  static cairo_user_data_key_t key;
  if (cairo_font_face_status(ff) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(ff, &key, file.get(), CloseFaceFile) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(ff);
    return nullptr;
  }
  static_cast<void>(file.release());  // cairo owns the file now
  return ff;
}

}  // namespace

int IGraphics::GetRoundedScreenScale() const {
  // Denser screens draw the densest images enlarged: rescaling every
  // filmstrip to 4x at the opening would take longer than a host waits.
  return std::min(static_cast<int>(std::ceil(mScreenScale)), kMaxImageScale);
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates,
                              bool framesAreHorizontal, int targetScale) {
  const std::string n = name ? name : "";
  if (targetScale == 0) targetScale = GetRoundedScreenScale();

  ResourceCache& cache = ResourceCache::Instance();
  std::lock_guard<std::mutex> lock(cache.Mutex());
  APIBitmap* image = cache.FindBitmap(n, targetScale);
  if (!image && strcasecmp(ResourceExtension(n).c_str(), "png") == 0) {
    const std::string ext = ResourceExtension(n);
    std::string path;
    int sourceScale = targetScale;
    while (sourceScale > 0 &&
           !LocateResource(ScaledName(n, sourceScale).c_str(), ext.c_str(),
                           path, GetBundleID(), GetSharedResourcesSubPath()))
      sourceScale = NextSearchScale(sourceScale, targetScale);

    if (sourceScale > 0) {
      const APIBitmap* source =
          sourceScale != targetScale ? cache.FindBitmap(n, sourceScale)
                                     : nullptr;
      std::unique_ptr<APIBitmap> decoded;
      if (!source) {
        decoded = DecodePNG(cache, path, sourceScale, sourceScale == targetScale);
        source = decoded.get();
      }
      if (source && sourceScale != targetScale)
        decoded = Rescale(*source, targetScale);
      if (decoded) image = cache.StoreBitmap(n, targetScale, std::move(decoded));
    }
  }
  return image ? IBitmap(image, nStates, framesAreHorizontal, n.c_str())
               : IBitmap();
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName) {
  const std::string file = fileName ? fileName : "";
  ResourceCache& cache = ResourceCache::Instance();
  std::lock_guard<std::mutex> lock(cache.Mutex());
  const std::string id = fontID ? fontID : "";
  if (cache.FindFont(id)) return true;
  std::string path;
  if (!LocateResource(file.c_str(), ResourceExtension(file).c_str(), path,
                      GetBundleID(), GetSharedResourcesSubPath()))
    return false;
  cairo_font_face_t* face = CreateFontFace(path);
  if (!face) return false;
  cache.StoreFont(id, face);
  return true;
}

}  // namespace iplug::igraphics
