#pragma once

#include "IControl.h"

// The meter's view switch: a press in the left, middle or right zone of its
// rectangle selects "Comp 1", "Both" or "Comp 2" (the normalised values 0,
// 0.5 and 1 of its list parameter) and sends it, also when it is the current
// view; it shows the view as frame 2, 3 or 4 of a four-frame filmstrip.
class ViewButtonsControl : public iplug::igraphics::IControl {
public:
  ViewButtonsControl(const iplug::igraphics::IRECT& bounds,
                     const iplug::igraphics::IBitmap& bitmap, int paramIdx);
  ~ViewButtonsControl() override = default;

  void OnMouseDown(float x, float y,
                   const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

private:
  iplug::igraphics::IBitmap bitmap;
};
