/*
 * Routes pointer input to the controls, brackets their parameter changes in host gestures and
 * repaints on a timer what has changed. A press goes to the topmost control under it; a change
 * made there reaches the delegate and the peers through SetDirty, which leaves a dirty flag that
 * the next OnFrameTimer turns into regions to draw. mCapturedControl and mWheelControl are raw
 * pointers into mControls and also record which gesture is open, so a gesture must be ended before
 * its pointer is cleared.
 */
#include "IGraphics.h"

#include "IBubbleControl.h"
#include "IControl.h"
#include "IGEditorDelegate.h"
#include "ResourceCache.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace iplug::igraphics {
namespace {

// X11 reports presses without a click count; a press continues a run of
// clicks when it comes this soon after the previous one and this near it.
constexpr double kDoubleClickMs = 400.0;
constexpr float kDoubleClickDistance = 5.f;

void AddRegion(IRECTList& rects, const IRECT& r, const IRECT& bounds) {
  IRECT c = r.Intersect(bounds);
  if (c.Empty()) return;
  // Whole pixels, so that half-pixel controls leave no seams.
  rects.push_back({std::floor(c.L), std::floor(c.T), std::ceil(c.R),
                   std::ceil(c.B)});
}

// Joins overlapping regions so that each control is drawn once per frame.
void MergeOverlapping(IRECTList& rects) {
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      if (rects[i].Intersects(rects[j])) {
        rects[i] = rects[i].Union(rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        // The union may now reach regions already passed over, so the scan restarts at i + 1. For
        // the spans 0..10, 20..30 and 5..25, the first joins the third to 0..25, and only the
        // restart finds that 20..30 overlaps it.
        j = i;
      }
    }
  }
}

}  // namespace

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : mDelegate(dlg), mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale) {
  ResourceCache::Instance().AddUser();
  CreateSurface();
}

IGraphics::~IGraphics() {
  // The controls go first: their bitmap handles point to images that the cache owns, and
  // RemoveUser gives up this context's claim on the cache.
  RemoveAllControls();
  DestroySurface();
  ResourceCache::Instance().RemoveUser();
}

void* IGraphics::OpenWindow(void* pParent) {
  // Closing comes before the removal, since the open gestures can be ended only while the held
  // controls still exist.
  CloseWindow();
  RemoveAllControls();
  void* view = OpenPlatformView(pParent);
  if (!view) return nullptr;
  mViewOpen = true;
  // The scale is set before the layout because images are loaded at the rounded screen scale. The
  // values are sent after it because only then are there controls to receive them.
  SetScreenScale(PlatformScreenScale());
  mDelegate.LayoutUI(this);
  mDelegate.OnUIOpen();
  return view;
}

void IGraphics::CloseWindow() {
  if (!mViewOpen) return;
  EndWheelGesture();
  // A view that goes while a control is held still ends the host's gesture.
  if (mCapturedControl && mCapturedControl->GetParamIdx() > kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(mCapturedControl->GetParamIdx());
  CloseView();
}

// ClosePlatformView is virtual, so a subclass must call this from its own destructor; once
// ~IGraphics runs, the override can no longer be reached.
void IGraphics::CloseView() {
  if (!mViewOpen) return;
  mCapturedControl = nullptr;
  mWheelControl = nullptr;
  ClosePlatformView();
  mViewOpen = false;
}

void IGraphics::Resize(int w, int h, float scale) {
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  CreateSurface();
  PlatformResize();
  SetAllControlsDirty();
}

void IGraphics::SetScreenScale(float scale) {
  mScreenScale = scale;
  CreateSurface();
  PlatformResize();
  SetAllControlsDirty();
}

IControl* IGraphics::AttachBackground(const char* fileName) {
  auto bg = std::make_unique<IBitmapControl>(0.f, 0.f,
                                             LoadBitmap(fileName, 1, false, 0));
  bg->OnAttached(*this, kNoTag, "");
  // At the front, the background is the last control that GetMouseControl tries. Controls attached
  // earlier move up by one index.
  mControls.insert(mControls.begin(), std::move(bg));
  return mControls.front().get();
}

IControl* IGraphics::AttachControl(IControl* pControl, int ctrlTag,
                                   const char* group) {
  std::unique_ptr<IControl> owned(pControl);
  owned->OnAttached(*this, ctrlTag, group);
  mControls.push_back(std::move(owned));
  // emplace keeps an existing entry, so when two controls share a tag, the first one attached is
  // found.
  if (ctrlTag > kNoTag) mCtrlTags.emplace(ctrlTag, pControl);
  return pControl;
}

void IGraphics::AttachBubbleControl(IBubbleControl* pBubble) {
  std::unique_ptr<IBubbleControl> owned(pBubble);
  owned->OnAttached(*this, kNoTag, "");
  mBubbles.push_back(std::move(owned));
}

// Clears the raw pointers before the controls they point to are destroyed. It tells the host
// nothing, so a gesture still open here would stay open.
void IGraphics::RemoveAllControls() {
  mCapturedControl = nullptr;
  mWheelControl = nullptr;
  mCtrlTags.clear();
  mBubbles.clear();
  mControls.clear();
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const {
  const auto it = mCtrlTags.find(ctrlTag);
  return it == mCtrlTags.end() ? nullptr : it->second;
}

IBubbleControl* IGraphics::GetBubbleControl(int idx) const {
  return idx >= 0 && idx < NBubbles() ? mBubbles[idx].get() : nullptr;
}

// The caller must be bound, as SetDirty checks: with kNoParameter, every unbound control would
// count as a peer. SetDirty(false) keeps a peer from sending the value again and calling back into
// this method.
void IGraphics::UpdatePeers(IControl* pCaller, int /*callerValIdx*/) {
  for (auto& c : mControls) {
    if (c.get() == pCaller || c->GetParamIdx() != pCaller->GetParamIdx())
      continue;
    c->SetValue(pCaller->GetValue());
    c->SetDirty(false);
  }
}

void IGraphics::ShowBubbleControl(IControl* pCaller, float x, float y,
                                  const char* str,
                                  const IRECT& minimumContentBounds) {
  if (mBubbles.empty()) return;
  mBubbles.front()->ShowBubble(pCaller, x, y, str, minimumContentBounds);
}

IControl* IGraphics::GetMouseControl(float x, float y) const {
  // Runs backwards so that the control attached last wins where several overlap. A disabled
  // control is passed over, and one beneath it may take the press.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl* c = it->get();
    if (!c->IsDisabled() && c->IsHit(x, y)) return c;
  }
  return nullptr;
}

void IGraphics::OnMouseButtonDown(float x, float y, const IMouseMod& mod) {
  if (!mod.L || mod.R) {
    mClickCount = 0;
    OnMouseDown(x, y, mod);
    return;
  }
  const double now = GetTimeMs();
  // Time and distance are measured from the previous press, not from the first of the run. Presses
  // at 0, 300 and 600 ms on one spot count 1, 2, 3 and become a press, a double-click and a press.
  const bool continuesRun = mClickCount > 0 &&
                            now - mLastPressMs <= kDoubleClickMs &&
                            std::fabs(x - mLastPressX) <= kDoubleClickDistance &&
                            std::fabs(y - mLastPressY) <= kDoubleClickDistance;
  mClickCount = continuesRun ? mClickCount + 1 : 1;
  mLastPressMs = now;
  mLastPressX = x;
  mLastPressY = y;
  if (mClickCount % 2 == 1)
    OnMouseDown(x, y, mod);
  else
    OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  // The gesture that this press may open must be its parameter's only one.
  EndWheelGesture();
  // Another button pressed while a control is held belongs to that hold: the
  // gesture that it opened must end with its release, not be replaced.
  if (mCapturedControl) return;
  IControl* c = GetMouseControl(x, y);
  if (!c) return;
  const int paramIdx = c->GetParamIdx();
  // The host's menu opens without a hold or a gesture, so the release that follows finds nothing
  // to end. On an unbound control a right press begins an ordinary hold.
  if (mod.R && paramIdx > kNoParameter) {
    mCapturedControl = nullptr;
    PopupHostContextMenuForParam(c, paramIdx, x, y);
    return;
  }
  mCapturedControl = c;
  mHeldByRight = mod.R;
  // The gesture opens before the control sees the press, because its handler may change the value
  // at once.
  if (paramIdx > kNoParameter)
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
  c->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  IControl* c = mCapturedControl;
  if (!c) return;
  // The other button's release belongs to the hold as its press did.
  if (mHeldByRight ? !mod.R : !mod.L) return;
  c->OnMouseUp(x, y, mod);
  if (c->GetParamIdx() > kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(c->GetParamIdx());
  // Cleared last, so that while the handler and the end of the gesture run, SetValueFromDelegate
  // still ignores values for this control.
  mCapturedControl = nullptr;
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY,
                            const IMouseMod& mod) {
  if (mCapturedControl) mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

// Opens and closes its gesture within the call and captures nothing, so the button's release is
// ignored by OnMouseUp.
bool IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  EndWheelGesture();
  // As for any press, a hold keeps its control and its gesture.
  if (mCapturedControl) return false;
  IControl* c = GetMouseControl(x, y);
  if (!c) return false;
  const int paramIdx = c->GetParamIdx();
  if (paramIdx > kNoParameter)
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
  c->OnMouseDblClick(x, y, mod);
  if (paramIdx > kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
  return true;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  IControl* c = GetMouseControl(x, y);
  if (c != mWheelControl) EndWheelGesture();
  if (!c) return;
  const int paramIdx = c->GetParamIdx();
  // A parameter whose control is held changes inside the hold's gesture.
  if (!mWheelControl && paramIdx > kNoParameter && !HoldsParam(paramIdx)) {
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    mWheelControl = c;
  }
  mLastWheelMs = GetTimeMs();
  c->OnMouseWheel(x, y, mod, d);
}

bool IGraphics::HoldsParam(int paramIdx) const {
  return mCapturedControl && mCapturedControl->GetParamIdx() == paramIdx;
}

void IGraphics::EndWheelGesture() {
  // Only bound controls are stored in mWheelControl, so the index is valid. The pointer is cleared
  // before the host is told, so a nested call cannot end the same gesture twice.
  if (IControl* c = std::exchange(mWheelControl, nullptr))
    mDelegate.EndInformHostOfParamChangeFromUI(c->GetParamIdx());
}

void IGraphics::PopupHostContextMenuForParam(IControl*, int paramIdx, float x,
                                             float y) {
  mDelegate.PopupHostContextMenuForParam(paramIdx, x, y);
}

void IGraphics::OnFrameTimer() {
  const double now = GetTimeMs();
  if (mWheelControl && now - mLastWheelMs >= kWheelGestureMs) EndWheelGesture();
  // Animating comes before the dirty check, so that a fade step is painted in this same frame.
  for (auto& b : mBubbles) b->Animate(now);
  IRECTList rects;
  if (!IsDirty(rects)) return;
  // Flags are cleared before drawing, so a control that marks itself dirty while it draws is
  // painted again in the next frame.
  SetAllControlsClean();
  Draw(rects);
  PresentRegions(rects);
}

// Appends to `rects` without clearing it, so the caller passes an empty list. A dirty control
// wholly outside the editor adds no region.
bool IGraphics::IsDirty(IRECTList& rects) {
  const IRECT bounds(0.f, 0.f, static_cast<float>(mWidth),
                     static_cast<float>(mHeight));
  for (auto& c : mControls)
    if (c->IsDirty()) AddRegion(rects, c->GetRECT(), bounds);
  for (auto& b : mBubbles) {
    if (!b->IsDirty()) continue;
    AddRegion(rects, b->GetRECT(), bounds);
    // A bubble that has moved needs its old box repainted as well, or its former image would stay
    // on screen.
    AddRegion(rects, b->GetDrawnRECT(), bounds);
  }
  MergeOverlapping(rects);
  return !rects.empty();
}

void IGraphics::SetAllControlsClean() {
  for (auto& c : mControls) c->SetClean();
  for (auto& b : mBubbles) b->SetClean();
}

void IGraphics::SetAllControlsDirty() {
  for (auto& c : mControls) c->SetDirty(false);
  for (auto& b : mBubbles) b->SetDirty(false);
}

double IGraphics::GetTimeMs() const {
  if (mClock) return mClock();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace iplug::igraphics
