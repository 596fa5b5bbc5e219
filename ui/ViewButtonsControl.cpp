#include "ViewButtonsControl.h"

#include "IGraphics.h"

using namespace iplug::igraphics;

namespace {

// The zone bounds as fractions of the width: deliberately these decimals,
// not thirds, so the bounds of the 216-pixel switch fall at 463.9928 and
// 535.9856.
constexpr double kFirstBound = 0.3333;
constexpr double kSecondBound = 0.6666;
constexpr double kFrameFactor = 3.0;
constexpr double kFrameOffset = 2.0;

}  // namespace

ViewButtonsControl::ViewButtonsControl(const IRECT& bounds,
                                       const IBitmap& bitmap, int paramIdx)
    : IControl(bounds, paramIdx, nullptr), bitmap(bitmap) {}

void ViewButtonsControl::OnMouseDown(float x, float, const IMouseMod&) {
  const float w = mRECT.R - mRECT.L;
  const double l = mRECT.L;
  const double b1 = l + kFirstBound * static_cast<double>(w);
  const double b2 = l + kSecondBound * static_cast<double>(w);
  const double px = x;
  double v = 0.5;
  if (b1 > px)
    v = 0.0;
  else if (px > b2)
    v = 1.0;
  SetValue(v, 0);
  SetDirty(true, kNoValIdx);
}

void ViewButtonsControl::Draw(IGraphics& g) {
  const double s = GetValue(0) * kFrameFactor + kFrameOffset;
  g.DrawBitmap(bitmap, mRECT, static_cast<int>(s));
}
