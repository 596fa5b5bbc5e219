#pragma once

#include "IControl.h"

namespace iplug::igraphics {

// A knob turned by dragging along its direction: four knob lengths sweep the
// whole range (forty with Shift or Control), the value of a stepped parameter
// moves from step to step, the wheel moves it by 0.01 (0.001), and the pointer
// is hidden while dragging and put back where the press began.
class IKnobControlBase : public IControl {
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter,
                   EDirection direction = EDirection::Vertical,
                   double gearing = DEFAULT_GEARING);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY,
                   const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

private:
  EDirection mDirection;
  double mGearing;
  // The value that dragging moves, before any rounding to steps.
  double mMouseDragValue = 0.0;
  float mPressX = 0.f, mPressY = 0.f;
};

// A filmstrip knob, one frame centred on the rectangle it is given.
class IBKnobControl : public IKnobControlBase, public IBitmapBase {
public:
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap,
                int paramIdx = kNoParameter,
                EDirection direction = EDirection::Vertical,
                double gearing = DEFAULT_GEARING);

  void Draw(IGraphics& g) override;
};

}  // namespace iplug::igraphics
