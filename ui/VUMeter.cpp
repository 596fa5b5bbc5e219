#include "VUMeter.h"

#include "IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace iplug::igraphics;

namespace {

constexpr float kWeight = 0.6f;
constexpr float kStepFactor = 0.5f;
constexpr float kFullScaleDb = 12.f;
constexpr float kSteps = 45.f;
constexpr int kValueOffset = 12;
constexpr int kRecordSize = 16;
// Far beyond any level that the plug-in measures (about +-1,700 dB), and far
// enough inside float's range that the smoothing's sums cannot overflow for
// targets held within it.
constexpr float kLevelBound = 1.0e6f;

}  // namespace

VUMeter::VUMeter(const IRECT& bounds, const IBitmap& bitmap)
    : IControl(bounds, kNoParameter, nullptr), bitmap(bitmap) {}

void VUMeter::OnMsgFromDelegate(int msgTag, int dataSize, const void* pData) {
  if (msgTag != 0 || IsDisabled()) return;
  if (dataSize < kRecordSize) {
    targetLevel = 0.f;
    return;
  }
  float value;
  std::memcpy(&value, static_cast<const char*>(pData) + kValueOffset,
              sizeof value);
  if (std::isfinite(value))
    targetLevel = std::clamp(value, -kLevelBound, kLevelBound);
}

void VUMeter::Draw(IGraphics& g) {
  const float a = fastLevel, b = shownLevel, x = targetLevel;
  // From rest with target 6, the first draw gives a1 = 3 and b1 = 1.5, the second 4.95 and 3.225.
  const float a1 = (((a - b) * kWeight) + (x - a)) * kStepFactor + a;
  const float b1 = (a1 - b) * kStepFactor + b;
  fastLevel = a1;
  shownLevel = b1;

  // The smoothing can swing slightly past its target, below 0 too, so only the drawn value is
  // clamped.
  const float c = b1 < 0.f ? 0.f : b1;
  const float v = c > kFullScaleDb ? kFullScaleDb : c;
  // 6 dB gives 22.5, cut to frame 22.
  const int s = static_cast<int>((v / kFullScaleDb) * kSteps);
  g.DrawBitmap(bitmap, mRECT, s);
  // Asks for another draw, so the smoothing goes on without new messages.
  SetDirty(false, kNoValIdx);
}
