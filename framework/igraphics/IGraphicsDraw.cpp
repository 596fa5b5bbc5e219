// Drawing of IGraphics: the cairo image that the controls draw into, and the
// primitives they use.
#include "IGraphics.h"

#include "IBubbleControl.h"
#include "IControl.h"
#include "ResourceCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

// The face that text falls back to when its font is not registered.
constexpr const char* kFallbackFontFamily = "sans-serif";

double Channel(int c) { return static_cast<double>(c) / 255.0; }

// A null blend counts as full weight.
float Weight(const IBlend* pBlend) { return pBlend ? pBlend->mWeight : 1.f; }

}  // namespace

// Sizes the image in device pixels and rounds up, so that a fractional last column or row is kept:
// a width of 101 at a total scale of 1.5 gives 152 pixels.
void IGraphics::CreateSurface() {
  DestroySurface();
  const float s = mDrawScale * mScreenScale;
  mSurface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32,
      static_cast<int>(std::ceil(static_cast<float>(mWidth) * s)),
      static_cast<int>(std::ceil(static_cast<float>(mHeight) * s)));
}

void IGraphics::DestroySurface() {
  if (mSurface) cairo_surface_destroy(mSurface);
  mSurface = nullptr;
}

// Sets mContext for the length of the call; DrawBitmap, DrawText and the shape methods do nothing
// while it is null. Each rectangle is repainted by itself, so a control that meets two of them is
// drawn twice, clipped differently each time.
void IGraphics::Draw(const IRECTList& rects) {
  mContext = cairo_create(mSurface);
  const double s = static_cast<double>(mDrawScale * mScreenScale);
  cairo_scale(mContext, s, s);
  for (const IRECT& r : rects) {
    cairo_save(mContext);
    cairo_rectangle(mContext, r.L, r.T, r.W(), r.H());
    cairo_clip(mContext);
    // Wipes the clipped area to transparent, so that translucent drawing does not build up over
    // the previous frame. OVER must be back before the controls draw.
    cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mContext);
    cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
    for (auto& c : mControls)
      if (c->GetRECT().Intersects(r)) c->Draw(*this);
    for (auto& b : mBubbles)
      if (b->GetRECT().Intersects(r)) b->Draw(*this);
    cairo_restore(mContext);
  }
  cairo_destroy(mContext);
  mContext = nullptr;
  cairo_surface_flush(mSurface);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds,
                           int frame, const IBlend* pBlend) {
  if (!mContext || !bitmap.IsValid()) return;
  const APIBitmap& image = *bitmap.GetAPIBitmap();
  const int n = bitmap.N();
  // Frames count from 1, and numbers out of range stick to the ends: of 4 frames, 0 shows the
  // first and 9 the last.
  frame = std::clamp(frame, 1, n);
  double srcX = 0.0, srcY = 0.0;
  if (n > 1) {
    // Frames start on whole pixels at scale 1: the offset is an integer quotient.
    if (bitmap.GetFramesAreHorizontal()) {
      // Multiplying first loses less to rounding: with a width of 200 and 3 frames, frame 3 starts
      // at 400 / 3 = 133, not at 2 * 66 = 132.
      const int offset = (frame - 1) * bitmap.W() / n;
      srcX = offset;
    } else {
      const int offset = (frame - 1) * bitmap.H() / n;
      srcY = offset;
    }
  }
  cairo_save(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_clip(mContext);
  // Shifts the whole strip until the chosen frame's corner lies on that of bounds; the clip cuts
  // off what falls outside. This comes before the unscaling because srcX and srcY are in scale 1
  // units.
  cairo_translate(mContext, bounds.L - srcX, bounds.T - srcY);
  const double unscale = 1.0 / image.GetScale();
  cairo_scale(mContext, unscale, unscale);
  cairo_set_source_surface(mContext, image.GetSurface(), 0.0, 0.0);
  // Extend belongs to the current source pattern, so it has to be set after the source.
  cairo_pattern_set_extend(cairo_get_source(mContext), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(mContext, Weight(pBlend));
  cairo_restore(mContext);
}

void IGraphics::SetSourceColor(const IColor& color, const IBlend* pBlend) {
  cairo_set_source_rgba(mContext, Channel(color.R), Channel(color.G),
                        Channel(color.B), Channel(color.A) * Weight(pBlend));
}

void IGraphics::PathRoundRect(const IRECT& b, float radius) {
  // Half the shorter side is the limit, so that corners cannot overlap: a 20 x 10 box with radius
  // 8 gets 5.
  const double r = std::min({static_cast<double>(radius), b.W() * 0.5,
                             b.H() * 0.5});
  constexpr double kQuarter = M_PI * 0.5;
  // cairo_show_text leaves a current point that cairo_restore does not drop; without a new
  // sub-path a line would join it to the first arc.
  cairo_new_sub_path(mContext);
  // With y pointing down, angles grow clockwise: the arcs run from the top right corner round to
  // the top left, and cairo links them with the straight sides.
  cairo_arc(mContext, b.R - r, b.T + r, r, -kQuarter, 0.0);
  cairo_arc(mContext, b.R - r, b.B - r, r, 0.0, kQuarter);
  cairo_arc(mContext, b.L + r, b.B - r, r, kQuarter, 2.0 * kQuarter);
  cairo_arc(mContext, b.L + r, b.T + r, r, 2.0 * kQuarter, 3.0 * kQuarter);
  cairo_close_path(mContext);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds,
                              float radius, const IBlend* pBlend) {
  if (!mContext) return;
  PathRoundRect(bounds, radius);
  SetSourceColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds,
                              float radius, const IBlend* pBlend,
                              float thickness) {
  if (!mContext) return;
  PathRoundRect(bounds, radius);
  SetSourceColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  // The stroke is centred on the path, so half the thickness falls outside bounds.
  cairo_stroke(mContext);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2,
                             float y2, float x3, float y3,
                             const IBlend* pBlend) {
  if (!mContext) return;
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  SetSourceColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::SelectFont(cairo_t* cr, const IText& text) const {
  ResourceCache& cache = ResourceCache::Instance();
  cairo_font_face_t* face = nullptr;
  {
    std::lock_guard<std::mutex> lock(cache.Mutex());
    face = cache.FindFont(text.mFont);
    // The cache keeps its faces while this context lives; the reference
    // taken here keeps the face for the call.
    if (face) cairo_font_face_reference(face);
  }
  if (!face)
    face = cairo_toy_font_face_create(kFallbackFontFamily,
                                      CAIRO_FONT_SLANT_NORMAL,
                                      CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_face(cr, face);
  // The context holds its own reference by now; this returns the one taken at the lookup or by
  // creating the fallback.
  cairo_font_face_destroy(face);
  cairo_set_font_size(cr, text.mSize);
}

// Measures in a context of its own, so it does not depend on mContext, and leaves that unscaled,
// so the result is in editor units. The width is the advance rather than the ink, and the height
// depends on the font alone.
IRECT IGraphics::MeasureText(const IText& text, const char* str) {
  cairo_t* cr = cairo_create(mSurface);
  SelectFont(cr, text);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, str, &ext);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  return {0.f, 0.f, static_cast<float>(ext.x_advance),
          static_cast<float>(font.ascent + font.descent)};
}

void IGraphics::DrawText(const IText& text, const char* str,
                         const IRECT& bounds, const IBlend* pBlend) {
  if (!mContext) return;
  cairo_save(mContext);
  SelectFont(mContext, text);
  cairo_text_extents_t ext;
  cairo_text_extents(mContext, str, &ext);
  cairo_font_extents_t font;
  cairo_font_extents(mContext, &font);

  double x = bounds.L;
  if (text.mAlign == EAlign::Center)
    x = bounds.MW() - ext.x_advance * 0.5;
  else if (text.mAlign == EAlign::Far)
    x = bounds.R - ext.x_advance;
  const double h = font.ascent + font.descent;
  double top = bounds.T;
  if (text.mVAlign == EVAlign::Middle)
    top = bounds.MH() - h * 0.5;
  else if (text.mVAlign == EVAlign::Bottom)
    top = bounds.B - h;

  // The origin becomes the left end of the baseline, so a rotation turns the text about that point
  // and not about the middle of bounds.
  cairo_translate(mContext, x, top + font.ascent);
  if (text.mAngle != 0.f) cairo_rotate(mContext, text.mAngle * M_PI / 180.0);
  cairo_move_to(mContext, 0.0, 0.0);
  SetSourceColor(text.mFGColor, pBlend);
  cairo_show_text(mContext, str);
  cairo_restore(mContext);
}

}  // namespace iplug::igraphics
