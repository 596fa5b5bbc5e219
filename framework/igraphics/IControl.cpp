/*
 * Carries a control's single value between the user, the plug-in and the screen, and picks the
 * filmstrip frame that shows it. A user's change is stored with SetValue and then passed on by
 * SetDirty(true); a value from the plug-in ends in SetDirty(false), which marks the redraw without
 * sending, so it is not echoed back. The context and the delegate are reached through mGraphics,
 * which is null until OnAttached runs.
 */
#include "IControl.h"

#include "IGEditorDelegate.h"
#include "IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx,
                   IActionFunction actionFunc)
    : mRECT(bounds), mParamIdx(paramIdx), mActionFunc(std::move(actionFunc)) {}

void IControl::OnAttached(IGraphics& g, int tag, const char* group) {
  mGraphics = &g;
  mTag = tag;
  mGroup = group ? group : "";
}

IGEditorDelegate* IControl::GetDelegate() const {
  return mGraphics ? mGraphics->GetDelegate() : nullptr;
}

const IParam* IControl::GetParam() const {
  const IGEditorDelegate* dlg = GetDelegate();
  return dlg && mParamIdx > kNoParameter ? dlg->GetParam(mParamIdx) : nullptr;
}

void IControl::OnMouseDblClick(float, float, const IMouseMod&) {
  SetValueToDefault();
}

void IControl::SetValueFromDelegate(double value, int valIdx) {
  if (mGraphics && mGraphics->GetCapturedControl() == this) return;
  if (std::isnan(value) || value == GetValue(valIdx)) return;
  SetValue(value, valIdx);
  SetDirty(false, valIdx);
}

void IControl::SetValueToDefault(int valIdx) {
  // An unbound control has no default and keeps its value, yet SetDirty still runs its action
  // function.
  if (const IParam* p = GetParam()) SetValue(p->GetDefault(true));
  SetDirty(true, valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx) {
  SetValue(std::clamp(GetValue(), 0.0, 1.0));
  mDirty = true;
  if (!triggerAction) return;
  if (mParamIdx > kNoParameter && mGraphics) {
    mGraphics->GetDelegate()->SendParameterValueFromUI(mParamIdx, GetValue());
    mGraphics->UpdatePeers(this, valIdx);
  }
  if (mActionFunc) mActionFunc(this);
}

int IBitmapBase::FrameForValue(double value) const {
  const int n = mBitmap.N();
  if (n < 2) return 1;
  // Half-up rounding by this exact sum picks the frame; lround would pick
  // another one for the double just below each half-way point.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  const int t = static_cast<int>(static_cast<double>(n - 1) * value + 0.5);
  // With 5 frames, 0.5 gives 4 x 0.5 + 0.5 = 2.5, truncated to 2, so frame 3; 1.0 gives 4.5, so
  // frame 5. The clamp covers values outside 0..1, which SetValue stores unchecked.
  return std::clamp(t + 1, 1, n);
}

void IBitmapBase::DrawBitmap(IGraphics& g, const IRECT& bounds, double value,
                             const IBlend* pBlend) const {
  g.DrawBitmap(mBitmap, bounds.GetCentredInside(mBitmap), FrameForValue(value),
               pBlend);
}

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap,
                               int paramIdx, IBlend blend)
    : IControl(IRECT(x, y, bitmap), paramIdx), IBitmapBase(bitmap),
      mBlend(blend) {}

void IBitmapControl::Draw(IGraphics& g) {
  IBitmapBase::DrawBitmap(g, mRECT, GetValue(), &mBlend);
}

}  // namespace iplug::igraphics
