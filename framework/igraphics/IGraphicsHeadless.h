#pragma once

#include "IGraphics.h"

#include <vector>

namespace iplug::igraphics {

// A graphics context without a window: it draws into its image only, and
// records what a platform would have done with the pointer and the view.
// Serves tests and benchmarks.
class IGraphicsHeadless : public IGraphics {
public:
  struct PointerMove {
    float x, y;
  };

  using IGraphics::IGraphics;
  ~IGraphicsHeadless() override;

  void HideMouseCursor(bool hide) override { mCursorHidden = hide; }
  void MoveMouseCursor(float x, float y) override { mMoves.push_back({x, y}); }

  // The scale that the next opening takes as the screen's.
  void SetPlatformScreenScale(float scale) { mPlatformScale = scale; }

  bool CursorHidden() const { return mCursorHidden; }
  const std::vector<PointerMove>& PointerMoves() const { return mMoves; }
  int ViewsOpened() const { return mViewsOpened; }
  int FramesPresented() const { return mFramesPresented; }

protected:
  void* OpenPlatformView(void* pParent) override;
  void ClosePlatformView() override {}
  float PlatformScreenScale() const override { return mPlatformScale; }
  void PlatformResize() override {}
  void PresentRegions(const IRECTList&) override { ++mFramesPresented; }

private:
  float mPlatformScale = 1.f;
  bool mCursorHidden = false;
  std::vector<PointerMove> mMoves;
  int mViewsOpened = 0;
  int mFramesPresented = 0;
};

}  // namespace iplug::igraphics
