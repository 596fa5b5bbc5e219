#pragma once

#include "IControl.h"

#include <string>

namespace iplug::igraphics {

// A value bubble: a rounded box with an arrow that points at its anchor and a
// line of text. A hidden bubble that is shown fades in over 200 ms to its
// opacity, stays 1000 ms, and longer while the control that showed it is held
// (tested every 200 ms), then fades out over 200 ms. Showing it while it is
// visible only replaces its text and position. Time comes from the context's
// clock, advanced by the frame cycle through Animate.
class IBubbleControl : public IControl {
public:
  static constexpr double kFadeMs = 200.0;
  static constexpr double kHoldMs = 1000.0;
  static constexpr double kHeldTestMs = 200.0;

  explicit IBubbleControl(const IText& text = IText(),
                          const IColor& fillColor = COLOR_WHITE,
                          const IColor& strokeColor = COLOR_BLACK,
                          float roundness = 5.f);

  // Shows `str` in a box to the right of (x, y) with the arrow pointing at
  // it, or left of the caller when the editor's right edge is too near.
  void ShowBubble(IControl* pCaller, float x, float y, const char* str,
                  const IRECT& minimumContentBounds);
  // Moves the fades and the hold on to the time `nowMs`.
  void Animate(double nowMs);
  void Draw(IGraphics& g) override;

  bool IsShown() const { return mPhase != Phase::Hidden; }
  float GetOpacity() const { return mOpacity; }
  const std::string& GetText() const { return mText; }
  IControl* GetCaller() const { return mCaller; }
  // Where the arrow points.
  float AnchorX() const { return mAnchorX; }
  float AnchorY() const { return mAnchorY; }
  // The last drawn box, which a change must redraw too.
  const IRECT& GetDrawnRECT() const { return mDrawnRECT; }

  const IText& GetTextStyle() const { return mTextStyle; }
  const IColor& GetFillColor() const { return mFillColor; }
  const IColor& GetStrokeColor() const { return mStrokeColor; }
  float GetRoundness() const { return mRoundness; }
  float GetStrokeThickness() const { return mStrokeThickness; }
  float GetArrowSize() const { return mArrowSize; }
  float GetMaxOpacity() const { return mMaxOpacity; }

private:
  enum class Phase { Hidden, FadingIn, Holding, FadingOut };

  void Place(float x, float y, const IRECT& minimumContentBounds);

  IText mTextStyle;
  IColor mFillColor, mStrokeColor;
  float mRoundness;
  float mStrokeThickness = 2.f;
  float mArrowSize = 10.f;
  float mMaxOpacity = 0.95f;

  Phase mPhase = Phase::Hidden;
  double mPhaseStartMs = 0.0;
  double mPhaseLengthMs = 0.0;
  float mOpacity = 0.f;
  IControl* mCaller = nullptr;
  std::string mText;
  float mAnchorX = 0.f, mAnchorY = 0.f;
  bool mArrowOnLeft = true;
  IRECT mDrawnRECT;
};

// The action function of a knob that shows its parameter's value with label
// in the context's bubble, anchored at the knob's right edge and middle.
void ShowBubbleHorizontalActionFunc(IControl* pCaller);

}  // namespace iplug::igraphics
