#pragma once

#include "IGraphicsStructs.h"

#include <new>
#include <string>

// cairo's own tag, declared here so that users of a bitmap need not include cairo.
typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier)

namespace iplug::igraphics {

// A decoded image at one pixel density. Owns its cairo surface; the bitmap
// cache owns the APIBitmap itself.
class APIBitmap {
public:
  APIBitmap(cairo_surface_t* surface, int scale);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* GetSurface() const { return mSurface; }
  int GetScale() const { return mScale; }
  int PixelWidth() const;
  int PixelHeight() const;

private:
  cairo_surface_t* mSurface;
  int mScale;
};

// A handle to a filmstrip in the bitmap cache: the image, its size at scale 1,
// the number of frames and how they are laid out, and the name it was loaded
// under. Copies share the image and carry their own copy of the name. A
// handle without an image (a file that was not found or not decodable) has
// no size and draws nothing.
class IBitmap {
public:
  IBitmap() = default;
  IBitmap(APIBitmap* pAPIBitmap, int n, bool framesAreHorizontal,
          const char* name);
  IBitmap(const IBitmap& other) { *this = other; }
  IBitmap& operator=(const IBitmap& other);

  APIBitmap* GetAPIBitmap() const { return mAPIBitmap; }
  bool IsValid() const { return mAPIBitmap != nullptr; }
  // Width and height of the whole image at scale 1.
  int W() const { return mW; }
  int H() const { return mH; }
  // Size of one frame at scale 1 (integer division).
  int FW() const { return mFramesAreHorizontal ? mW / mN : mW; }
  int FH() const { return mFramesAreHorizontal ? mH : mH / mN; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  const std::string& GetResourceName() const { return mResourceName; }

private:
  APIBitmap* mAPIBitmap = nullptr;
  int mW = 0, mH = 0;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  std::string mResourceName;
};

inline IBitmap& IBitmap::operator=(const IBitmap& other) {
  if (this == &other) return *this;
  mAPIBitmap = other.mAPIBitmap;
  mW = other.mW;
  mH = other.mH;
  mN = other.mN;
  mFramesAreHorizontal = other.mFramesAreHorizontal;
  // Drawing never reads the name, so a handle whose name could not be copied
  // is still a working handle.
  try {
    mResourceName = other.mResourceName;
  } catch (const std::bad_alloc&) {
    mResourceName.clear();
  }
  return *this;
}

inline IRECT::IRECT(float x, float y, const IBitmap& bitmap)
    : L(x), T(y), R(x + static_cast<float>(bitmap.FW())),
      B(y + static_cast<float>(bitmap.FH())) {}

inline IRECT IRECT::GetCentredInside(const IBitmap& bitmap) const {
  return GetCentredInside(static_cast<float>(bitmap.FW()),
                          static_cast<float>(bitmap.FH()));
}

}  // namespace iplug::igraphics
