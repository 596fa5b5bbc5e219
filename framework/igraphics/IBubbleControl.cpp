/*
 * Places, times and draws a value bubble. ShowBubble stores the text, computes the geometry and
 * starts the fade if the bubble was hidden; Animate then moves the phase and opacity along with
 * the clock, and Draw paints from that state. The bubble must be attached to a context before it
 * is shown, since placing it measures text and reads the editor's size.
 */
#include "IBubbleControl.h"

#include "IGraphics.h"
#include "iplug/IParam.h"

#include <algorithm>

namespace iplug::igraphics {
namespace {

// Room around the text inside the box.
constexpr float kTextPadding = 8.f;

}  // namespace

IBubbleControl::IBubbleControl(const IText& text, const IColor& fillColor,
                               const IColor& strokeColor, float roundness)
    : IControl(IRECT()), mTextStyle(text), mFillColor(fillColor),
      mStrokeColor(strokeColor), mRoundness(roundness) {}

void IBubbleControl::ShowBubble(IControl* pCaller, float x, float y,
                                const char* str,
                                const IRECT& minimumContentBounds) {
  mCaller = pCaller;
  mText = str ? str : "";
  Place(x, y, minimumContentBounds);
  // A visible bubble keeps its phase and start time, so repeated calls during a drag don't restart
  // the fade.
  if (mPhase == Phase::Hidden) {
    mPhase = Phase::FadingIn;
    mPhaseStartMs = GetUI()->GetTimeMs();
    mPhaseLengthMs = kFadeMs;
    mOpacity = 0.f;
  }
  SetDirty(false);
}

void IBubbleControl::Place(float x, float y,
                           const IRECT& minimumContentBounds) {
  const IGraphics& g = *GetUI();
  const IRECT textSize = GetUI()->MeasureText(mTextStyle, mText.c_str());
  // The text gets 8 units on each side but only 4 above and below. Text 20 wide needs 36, so a
  // minimum of 50 wins.
  const float w = std::max(minimumContentBounds.W(), textSize.W() + 2.f * kTextPadding);
  const float h = std::max(minimumContentBounds.H(), textSize.H() + kTextPadding);
  const float total = w + mArrowSize;

  // In an editor 400 wide with a total of 60, x = 340 still fits and x = 341 flips the box to the
  // caller's left edge. Without a caller there is no edge to flip to, so the box stays on the
  // right.
  mArrowOnLeft = x + total <= static_cast<float>(g.Width()) || !mCaller;
  mAnchorX = mArrowOnLeft ? x : mCaller->GetRECT().L;
  const float l = mArrowOnLeft ? mAnchorX : mAnchorX - total;
  // The inner max keeps the upper bound from falling below 0 when the box is taller than the
  // editor; such a box starts at the top.
  const float t = std::clamp(y - h * 0.5f, 0.f,
                             std::max(0.f, static_cast<float>(g.Height()) - h));
  // Keeps the arrow off the rounded corners: with t = 0, h = 30 and roundness 5, y = 0 becomes 5.
  // The bounds are in order only if h is at least twice the roundness.
  mAnchorY = std::clamp(y, t + mRoundness, t + h - mRoundness);
  mRECT = {l, t, l + total, t + h};
}

void IBubbleControl::Animate(double nowMs) {
  if (mPhase == Phase::Hidden) return;
  // Several phases may end between two frames.
  while (mPhase != Phase::Hidden && nowMs - mPhaseStartMs >= mPhaseLengthMs) {
    // Advancing by the phase length instead of jumping to nowMs carries lateness over. Shown at 0
    // and next animated at 1250 with the caller released, the bubble is 50 ms into its fade-out,
    // at three quarters of full opacity.
    mPhaseStartMs += mPhaseLengthMs;
    switch (mPhase) {
      case Phase::FadingIn:
        mPhase = Phase::Holding;
        mPhaseLengthMs = kHoldMs;
        break;
      case Phase::Holding:
        // The caller is only compared here, not dereferenced. While it is captured, the hold is
        // extended in short steps.
        if (mCaller && GetUI()->GetCapturedControl() == mCaller) {
          mPhaseLengthMs = kHeldTestMs;
        } else {
          mPhase = Phase::FadingOut;
          mPhaseLengthMs = kFadeMs;
        }
        break;
      case Phase::FadingOut:
        mPhase = Phase::Hidden;
        mCaller = nullptr;
        break;
      case Phase::Hidden:
        break;
    }
  }
  const double progress = (nowMs - mPhaseStartMs) / mPhaseLengthMs;
  switch (mPhase) {
    case Phase::FadingIn:
      mOpacity = static_cast<float>(mMaxOpacity * progress);
      break;
    case Phase::Holding:
      mOpacity = mMaxOpacity;
      break;
    case Phase::FadingOut:
      mOpacity = static_cast<float>(mMaxOpacity * (1.0 - progress));
      break;
    case Phase::Hidden:
      mOpacity = 0.f;
      break;
  }
  SetDirty(false);
}

void IBubbleControl::Draw(IGraphics& g) {
  if (mPhase == Phase::Hidden) {
    mDrawnRECT = IRECT();
    return;
  }
  mDrawnRECT = mRECT;
  const IBlend blend{mOpacity};
  IRECT box = mRECT;
  if (mArrowOnLeft) {
    box.L += mArrowSize;
    // The base reaches 1 unit into the box, which is where the inner fill starts with a stroke 2
    // thick, so no gap shows.
    g.FillTriangle(mFillColor, mAnchorX, mAnchorY, box.L + 1.f,
                   mAnchorY - mArrowSize * 0.5f, box.L + 1.f,
                   mAnchorY + mArrowSize * 0.5f, &blend);
  } else {
    box.R -= mArrowSize;
    g.FillTriangle(mFillColor, mAnchorX, mAnchorY, box.R - 1.f,
                   mAnchorY - mArrowSize * 0.5f, box.R - 1.f,
                   mAnchorY + mArrowSize * 0.5f, &blend);
  }
  const float inset = mStrokeThickness * 0.5f;
  const IRECT inner{box.L + inset, box.T + inset, box.R - inset, box.B - inset};
  g.FillRoundRect(mFillColor, inner, mRoundness, &blend);
  g.DrawRoundRect(mStrokeColor, inner, mRoundness, &blend, mStrokeThickness);
  g.DrawText(mTextStyle, mText.c_str(), box, &blend);
}

void ShowBubbleHorizontalActionFunc(IControl* pCaller) {
  const IParam* p = pCaller->GetParam();
  // A non-null parameter also proves that the caller is attached, so GetUI can be dereferenced
  // below.
  if (!p) return;
  std::string display;
  p->GetDisplayWithLabel(display);
  const IRECT& r = pCaller->GetRECT();
  pCaller->GetUI()->ShowBubbleControl(pCaller, r.R, r.MH(), display.c_str(),
                                      IRECT(0.f, 0.f, 50.f, 30.f));
}

}  // namespace iplug::igraphics
