#include "PlugView.h"

#include "IPlugAPIBase.h"
#include "igraphics/platform/IGraphicsLinux.h"
#include "vst3/PlugViewContextMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace iplug {

using namespace Steinberg;

namespace {

// An X window is 1 to 32767 pixels each way; the server refuses other sizes
// or wraps them around to some other size.
constexpr int64_t kMaxWindowSide = 32767;

// Sides of a rectangle from the host, whose corners may lie anywhere.
int64_t Width(const v3_view_rect& r) { return int64_t{r.right} - r.left; }
int64_t Height(const v3_view_rect& r) { return int64_t{r.bottom} - r.top; }

bool FitsAWindow(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

// The content scales that a screen can have. Outside them pointer positions
// and image sizes stop being numbers the editor can work with (a scale of
// 1e-38 turns every position into infinity).
constexpr float kMinContentScale = 0.5f;
constexpr float kMaxContentScale = 4.f;

bool IsContentScale(float scale) {
  return scale >= kMinContentScale && scale <= kMaxContentScale;  // false for NaN
}

// A side at an accepted content scale, whole pixels rounded up.
int64_t Scaled(int size, float scale) {
  return static_cast<int64_t>(std::ceil(static_cast<float>(size) * scale));
}

igraphics::IGraphicsLinux* LinuxGraphics(IPlugAPIBase& plug) {
  return dynamic_cast<igraphics::IGraphicsLinux*>(plug.GetUI());
}

}  // namespace

PlugView::PlugView(IPlugAPIBase& plug, FUnknown& owner,
                   std::function<void()> onDestroyed)
    : mPlug(plug), mOwner(owner), mOnDestroyed(std::move(onDestroyed)) {
  mOwner.addRef();
  const Config& config = mPlug.GetConfig();
  mSize = {0, 0, config.plugWidth, config.plugHeight};
}

PlugView::~PlugView() {
  // A host that releases an attached view has not called removed().
  removed();
  setFrame(nullptr);
  if (mOnDestroyed) mOnDestroyed();
  mOwner.release();
}

tresult PlugView::queryInterface(const uint8_t* iid, void** obj) {
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_view_iid))
    return Answer(mViewSlot, obj);
  if (v3_tuid_match(iid, v3_plugin_view_content_scale_iid)) return Answer(mScaleSlot, obj);
  *obj = nullptr;
  return kNoInterface;
}

uint32 PlugView::release() {
  const uint32 left = mRefCount.Release();
  if (left == 0) delete this;
  return left;
}

tresult PlugView::isPlatformTypeSupported(const char* type) {
  return type && std::strcmp(type, V3_VIEW_PLATFORM_TYPE_X11) == 0 ? kResultTrue : kResultFalse;
}

tresult PlugView::attached(void* parent, const char* type) {
  if (mAttached || !parent || isPlatformTypeSupported(type) != kResultTrue || !mRunLoop)
    return kResultFalse;
  // The idle timer reaches the editor (meter messages): from before the
  // editor exists until after it is gone, it runs here on the UI thread only.
  Timer* idle = mPlug.GetIdleTimer();
  if (idle) {
    idle->HandOver();
    mIdleTicks = mRunLoop->RepeatEvery(static_cast<int>(idle->GetInterval()), [idle] { idle->Tick(); });
    if (!mIdleTicks) {
      idle->TakeBack();
      return kResultFalse;
    }
  }
  igraphics::XEmbedParent embed;
  embed.window = reinterpret_cast<uintptr_t>(parent);
  embed.eventLoop = mRunLoop.get();
  embed.scale = mScale;
  if (!mPlug.OpenWindow(&embed)) {
    mPlug.CloseWindow();
    ReleaseIdleTimer();
    return kResultFalse;
  }
  mAttached = true;
  // A size the host set before attaching applies to the new window.
  if (auto* g = LinuxGraphics(mPlug)) g->SetWindowSize(mSize.right - mSize.left, mSize.bottom - mSize.top);
  return kResultOk;
}

tresult PlugView::removed() {
  if (!mAttached) return kResultOk;
  mAttached = false;
  mPlug.CloseWindow();
  ReleaseIdleTimer();
  return kResultOk;
}

void PlugView::ReleaseIdleTimer() {
  if (!mIdleTicks) return;
  mIdleTicks.reset();
  mPlug.GetIdleTimer()->TakeBack();
}

// The window gets the pointer and keys straight from the X server.
tresult PlugView::onWheel(float) { return kResultFalse; }
tresult PlugView::onKeyDown(int16, int16, int16) { return kResultFalse; }
tresult PlugView::onKeyUp(int16, int16, int16) { return kResultFalse; }
tresult PlugView::onFocus(TBool) { return kResultFalse; }

tresult PlugView::getSize(v3_view_rect* size) {
  if (!size) return kInvalidArgument;
  *size = mSize;
  return kResultOk;
}

tresult PlugView::onSize(v3_view_rect* newSize) {
  if (!newSize || !FitsAWindow(Width(*newSize), Height(*newSize))) return kInvalidArgument;
  mSize = *newSize;
  if (auto* g = LinuxGraphics(mPlug)) g->SetWindowSize(mSize.right - mSize.left, mSize.bottom - mSize.top);
  return kResultOk;
}

tresult PlugView::setFrame(v3_plugin_frame** frame) {
  mRunLoop.reset();
  if (mFrame) v3_cpp_obj_unref(mFrame);
  mFrame = frame;
  if (!mFrame) return kResultOk;
  v3_cpp_obj_ref(mFrame);
  mRunLoop = PlugViewRunLoop::FromFrame(mFrame);
  return kResultOk;
}

tresult PlugView::canResize() { return kResultFalse; }

tresult PlugView::checkSizeConstraint(v3_view_rect* rect) {
  if (!rect) return kInvalidArgument;
  // The configured limits are in editor points; the host counts pixels.
  const Config& config = mPlug.GetConfig();
  const int64_t w = std::clamp(Width(*rect), Scaled(config.plugMinWidth, mScale),
                               Scaled(config.plugMaxWidth, mScale));
  const int64_t h = std::clamp(Height(*rect), Scaled(config.plugMinHeight, mScale),
                               Scaled(config.plugMaxHeight, mScale));
  // A corner so far out that the other one would not be a coordinate moves in.
  rect->left = static_cast<int32_t>(std::min<int64_t>(rect->left, INT32_MAX - w));
  rect->top = static_cast<int32_t>(std::min<int64_t>(rect->top, INT32_MAX - h));
  rect->right = static_cast<int32_t>(rect->left + w);
  rect->bottom = static_cast<int32_t>(rect->top + h);
  return kResultTrue;
}

tresult PlugView::setContentScaleFactor(float factor) {
  if (!IsContentScale(factor)) return kInvalidArgument;
  const Config& config = mPlug.GetConfig();
  const int64_t w = Scaled(config.plugWidth, factor), h = Scaled(config.plugHeight, factor);
  if (!FitsAWindow(w, h)) return kInvalidArgument;
  mScale = factor;
  SetSize(static_cast<int>(w), static_cast<int>(h));
  if (auto* g = LinuxGraphics(mPlug)) g->SetContentScale(factor);
  return kResultOk;
}

void PlugView::SetSize(int w, int h) {
  v3_view_rect rect{0, 0, w, h};
  if (mSize.right - mSize.left == w && mSize.bottom - mSize.top == h) return;
  mSize = rect;
  // An attached view asks its frame; the host then answers with onSize.
  if (mAttached && mFrame) v3_cpp_obj(mFrame)->resize_view(mFrame, HostView(), &rect);
}

bool PlugView::PopupHostContextMenu(v3_component_handler** handler, int paramIdx, float x,
                                    float y) {
  if (!mAttached || paramIdx < 0) return false;
  const igraphics::IGraphics* g = mPlug.GetUI();
  const float s = g ? g->GetDrawScale() * g->GetScreenScale() : mScale;
  return Vst::PopupHostContextMenu(handler, HostView(), static_cast<ParamID>(paramIdx),
                                   static_cast<int32>(std::lround(x * s)),
                                   static_cast<int32>(std::lround(y * s)));
}

}  // namespace iplug
