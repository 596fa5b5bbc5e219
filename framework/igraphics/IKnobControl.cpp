/*
 * Turns pointer movement and wheel steps into a normalized value and draws it as a filmstrip
 * frame. A press captures the value and the position; drags then accumulate on that captured
 * value, and the release uses the position to restore the pointer. The wheel starts from the
 * control's current value instead.
 */
#include "IKnobControl.h"

#include "IGraphics.h"
#include "iplug/IParam.h"

#include <algorithm>

namespace iplug::igraphics {

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx,
                                   EDirection direction, double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing) {}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod&) {
  mMouseDragValue = GetValue();
  mPressX = x;
  mPressY = y;
  GetUI()->HideMouseCursor(true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&) {
  GetUI()->MoveMouseCursor(mPressX, mPressY);
  GetUI()->HideMouseCursor(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY,
                                   const IMouseMod& mod) {
  const double gearing = IsFineControl(mod) ? mGearing * 10.0 : mGearing;
  // Upward movement has a negative dY, hence the sign. On a vertical knob 50 high with gearing 4,
  // dY = -20 adds 20 / (50 * 4) = 0.1.
  const double delta =
      mDirection == EDirection::Vertical
          ? -static_cast<double>(dY) / (static_cast<double>(mRECT.H()) * gearing)
          : static_cast<double>(dX) / (static_cast<double>(mRECT.W()) * gearing);
  mMouseDragValue = std::clamp(mMouseDragValue + delta, 0.0, 1.0);

  // Only this copy is rounded; the unrounded sum is kept, so that movements smaller than a step
  // still add up to one.
  double v = mMouseDragValue;
  const IParam* p = GetParam();
  if (p && p->GetStepped()) v = p->ToNormalized(p->FromNormalized(v));
  SetValue(v);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod,
                                    float d) {
  const double gearing = IsFineControl(mod) ? 0.001 : 0.01;
  double v = GetValue() + static_cast<double>(d) * gearing;
  const IParam* p = GetParam();
  if (p && p->GetStepped()) {
    // The sign of d alone picks the direction of a whole step, which fine mode does not shrink.
    const double step = d > 0.f ? p->GetStep() : d < 0.f ? -p->GetStep() : 0.0;
    const double plain = std::clamp(p->FromNormalized(v) + step, p->GetMin(),
                                    p->GetMax());
    v = p->ToNormalized(plain);
  }
  SetValue(v);
  SetDirty(true);
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap,
                             int paramIdx, EDirection direction, double gearing)
    : IKnobControlBase(bounds.GetCentredInside(bitmap), paramIdx, direction,
                       gearing),
      IBitmapBase(bitmap) {}

void IBKnobControl::Draw(IGraphics& g) {
  IBitmapBase::DrawBitmap(g, mRECT, GetValue());
}

}  // namespace iplug::igraphics
