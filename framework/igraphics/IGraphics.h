#pragma once

#include "IBitmap.h"
#include "IGraphicsStructs.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// cairo's own tag, declared here so that the graphics interface need not include cairo.
typedef struct _cairo cairo_t;  // NOLINT(bugprone-reserved-identifier)

namespace iplug::igraphics {

class IBubbleControl;
class IControl;
class IGEditorDelegate;

using IRECTList = std::vector<IRECT>;

// One editor's graphics context: its controls (the background first), its
// value bubbles, control tags, mouse dispatch, the frame cycle and drawing
// into a cairo image that the platform shows. The platform's view (window,
// pointer, screen scale, presenting pixels) is the subclass's part. Everything
// runs on the UI thread; only the image and font caches are shared between
// contexts, under their own mutex.
class IGraphics {
public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60,
            float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate* GetDelegate() const { return &mDelegate; }

  // Opens the view in `pParent`: removes an earlier view with all controls,
  // bubbles and tags, creates the platform view, takes the screen's scale,
  // lays out the editor and sends every parameter's value to the controls.
  void* OpenWindow(void* pParent);
  // Closes the view; the gestures of a control still held by the mouse and
  // of a run of wheel movements are ended.
  void CloseWindow();
  bool WindowIsOpen() const { return mViewOpen; }

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  // The scale at which images are loaded: the screen's, rounded up.
  int GetRoundedScreenScale() const;
  void Resize(int w, int h, float scale);
  void SetScreenScale(float scale);

  void SetBundleID(const char* id) { mBundleID = id ? id : ""; }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  void SetSharedResourcesSubPath(const char* p) { mSubPath = p ? p : ""; }
  const char* GetSharedResourcesSubPath() const { return mSubPath.c_str(); }

  // Controls. The context owns everything attached to it.
  IControl* AttachBackground(const char* fileName);
  IControl* AttachControl(IControl* pControl, int ctrlTag = kNoTag,
                          const char* group = "");
  void AttachBubbleControl(IBubbleControl* pBubble);
  void RemoveAllControls();
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const { return mControls.at(idx).get(); }
  IControl* GetControlWithTag(int ctrlTag) const;
  int NBubbles() const { return static_cast<int>(mBubbles.size()); }
  IBubbleControl* GetBubbleControl(int idx = 0) const;
  // Brings every other control bound to the caller's parameter to its value.
  void UpdatePeers(IControl* pCaller, int callerValIdx);

  bool PlatformSupportsMultiTouch() const { return false; }
  void EnableMultiTouch(bool enable) { mMultiTouch = enable; }
  bool MultiTouchEnabled() const { return mMultiTouch; }
  // Shows the context's first bubble for `pCaller`, pointing horizontally at
  // (x, y); the one bubble serves every control, multi-touch or not, as the
  // platform delivers one pointer.
  void ShowBubbleControl(IControl* pCaller, float x, float y, const char* str,
                         const IRECT& minimumContentBounds);

  // Mouse input from the platform, in editor coordinates. A press without a
  // click count goes to OnMouseButtonDown, which counts the run of clicks;
  // odd presses become OnMouseDown and even ones OnMouseDblClick. A control
  // hit by a press is held until the release of the button that pressed it
  // (a release's L and R name the button released), and presses meanwhile
  // are ignored. Every change that reaches the host lies inside an edit
  // gesture: a hold's lasts from press to release, a double-click's around
  // its one change, and a run of wheel movements on one control shares one
  // that ends kWheelGestureMs after the last movement, at a press, at a
  // movement over another control or when the view closes.
  void OnMouseButtonDown(float x, float y, const IMouseMod& mod);
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  IControl* GetCapturedControl() const { return mCapturedControl; }
  // The control whose run of wheel movements holds an open gesture, if any.
  IControl* GetWheelControl() const { return mWheelControl; }
  static constexpr double kWheelGestureMs = 300.0;
  // Asks the host for its menu for the parameter at the point.
  void PopupHostContextMenuForParam(IControl* pControl, int paramIdx, float x,
                                    float y);

  // Pointer, for controls that drag with it hidden.
  virtual void HideMouseCursor(bool hide) = 0;
  virtual void MoveMouseCursor(float x, float y) = 0;

  // Frame cycle, run by the platform's timer at FPS(): ends a wheel gesture
  // that has waited long enough, animates the bubbles, collects the dirty
  // regions, sets every control clean, redraws the regions and presents them.
  void OnFrameTimer();
  bool IsDirty(IRECTList& rects);
  void SetAllControlsClean();
  void SetAllControlsDirty();
  void Draw(const IRECTList& rects);

  // Milliseconds on a steady clock; replaceable so that timing can be tested.
  double GetTimeMs() const;
  void SetClock(std::function<double()> clock) { mClock = std::move(clock); }

  // Resources. Images come from the process-wide cache or from the files that
  // LocateResource finds; fonts are registered under their name.
  IBitmap LoadBitmap(const char* name, int nStates = 1,
                     bool framesAreHorizontal = false, int targetScale = 0);
  bool LoadFont(const char* fontID, const char* fileName);

  // Drawing, in editor coordinates, during Draw.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame,
                  const IBlend* pBlend = nullptr);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float radius,
                     const IBlend* pBlend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float radius,
                     const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2,
                    float y2, float x3, float y3,
                    const IBlend* pBlend = nullptr);
  void DrawText(const IText& text, const char* str, const IRECT& bounds,
                const IBlend* pBlend = nullptr);
  // Width and height that `str` takes in the style `text`.
  IRECT MeasureText(const IText& text, const char* str);

  // The drawn image: Width() x Height() at the draw and screen scales.
  cairo_surface_t* GetDrawnSurface() const { return mSurface; }

protected:
  // Closes the view without a word to the delegate, which may be in its own
  // destruction: for the platforms' destructors.
  void CloseView();

  // The platform's view.
  virtual void* OpenPlatformView(void* pParent) = 0;
  virtual void ClosePlatformView() = 0;
  virtual float PlatformScreenScale() const = 0;
  // The view's size follows Width(), Height() and the scales.
  virtual void PlatformResize() = 0;
  // The regions of the drawn image that changed in this frame.
  virtual void PresentRegions(const IRECTList& rects) = 0;

private:
  IControl* GetMouseControl(float x, float y) const;
  bool HoldsParam(int paramIdx) const;
  void EndWheelGesture();
  void CreateSurface();
  void DestroySurface();
  // The registered face of the style's font, or a fallback face.
  void SelectFont(cairo_t* cr, const IText& text) const;
  void SetSourceColor(const IColor& color, const IBlend* pBlend);
  void PathRoundRect(const IRECT& bounds, float radius);

  IGEditorDelegate& mDelegate;
  int mWidth, mHeight, mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  std::string mBundleID, mSubPath;
  bool mViewOpen = false;
  bool mMultiTouch = false;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::vector<std::unique_ptr<IBubbleControl>> mBubbles;
  std::map<int, IControl*> mCtrlTags;
  IControl* mCapturedControl = nullptr;
  // Which button began the hold of mCapturedControl.
  bool mHeldByRight = false;
  IControl* mWheelControl = nullptr;
  double mLastWheelMs = 0.0;

  // The run of clicks that the last left press belongs to.
  int mClickCount = 0;
  double mLastPressMs = 0.0;
  float mLastPressX = 0.f, mLastPressY = 0.f;

  std::function<double()> mClock;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;  // set only during Draw
};

// The platform's graphics context for the delegate.
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60,
                        float scale = 1.f);

}  // namespace iplug::igraphics
