/*
 * Ties a cairo image surface to its pixel density and derives from both the scale-1 size that
 * bitmap handles carry.
 */
#include "IBitmap.h"

#include <cairo.h>

namespace iplug::igraphics {

APIBitmap::APIBitmap(cairo_surface_t* surface, int scale)
    : mSurface(surface), mScale(scale) {}

// Gives up the reference that the constructor took over without adding one.
APIBitmap::~APIBitmap() { cairo_surface_destroy(mSurface); }

int APIBitmap::PixelWidth() const {
  return cairo_image_surface_get_width(mSurface);
}

int APIBitmap::PixelHeight() const {
  return cairo_image_surface_get_height(mSurface);
}

// Raising n to at least 1 lets FW and FH divide by it.
IBitmap::IBitmap(APIBitmap* pAPIBitmap, int n, bool framesAreHorizontal,
                 const char* name)
    : mAPIBitmap(pAPIBitmap),
      mW(pAPIBitmap ? pAPIBitmap->PixelWidth() / pAPIBitmap->GetScale() : 0),
      mH(pAPIBitmap ? pAPIBitmap->PixelHeight() / pAPIBitmap->GetScale() : 0),
      mN(n < 1 ? 1 : n), mFramesAreHorizontal(framesAreHorizontal),
      mResourceName(name ? name : "") {}

}  // namespace iplug::igraphics
