#pragma once

#include "IControl.h"

// The editor's level meter: shows the level drop that the plug-in's meter
// records carry, smoothed in two steps per draw, as one frame of a 45-frame
// filmstrip for 0 to 12 dB. It redraws itself on every frame, is bound to no
// parameter and takes no mouse input. UI thread only.
class VUMeter : public iplug::igraphics::IControl {
public:
  VUMeter(const iplug::igraphics::IRECT& bounds,
          const iplug::igraphics::IBitmap& bitmap);
  ~VUMeter() override = default;

  // Message tag 0 with at least 16 bytes: the float at byte 12 becomes the
  // target. Fewer bytes set the target to 0; values that are not finite are
  // ignored, as the smoothing could not recover from them, and finite ones
  // beyond +-1e6 dB are held at that bound, where they still show as the
  // scale's ends but cannot drive the smoothing out of float's range.
  void OnMsgFromDelegate(int msgTag, int dataSize, const void* pData) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  float TargetLevel() const { return targetLevel; }
  float ShownLevel() const { return shownLevel; }

private:
  iplug::igraphics::IBitmap bitmap;
  float targetLevel = 0.f;
  float fastLevel = 0.f;
  float shownLevel = 0.f;
};
