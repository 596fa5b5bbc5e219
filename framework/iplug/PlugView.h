#pragma once

#include "PlugViewRunLoop.h"
#include "vst3/IPlugView.h"

#include <travesty/edit_controller.h>

#include <functional>
#include <memory>

namespace iplug {

class IPlugAPIBase;

// The editor's view as the host sees it: an X11 child window
// ("X11EmbedWindowID") of the configured size, fixed unless the host resizes
// it, drawn at the host's content scale (0.5 to 4; the size and its limits
// are pixels at that scale). While attached, the editor's frame
// timer, its X connection and the plug-in's idle timer run on the host's run
// loop from the plug frame; removed() undoes all of it. Every call on the
// host's UI thread. Holds a reference to its owner, the controller object
// that made it, for its whole life.
class PlugView final : public Steinberg::IPlugView,
                       public Steinberg::IPlugViewContentScaleSupport {
public:
  // onDestroyed runs when the last reference is released.
  PlugView(IPlugAPIBase& plug, Steinberg::FUnknown& owner,
           std::function<void()> onDestroyed);
  PlugView(const PlugView&) = delete;
  PlugView& operator=(const PlugView&) = delete;

  Steinberg::tresult queryInterface(const uint8_t* iid, void** obj) override;
  Steinberg::uint32 addRef() override { return mRefCount.AddRef(); }
  Steinberg::uint32 release() override;

  Steinberg::tresult isPlatformTypeSupported(const char* type) override;
  Steinberg::tresult attached(void* parent, const char* type) override;
  Steinberg::tresult removed() override;
  Steinberg::tresult onWheel(float distance) override;
  Steinberg::tresult onKeyDown(Steinberg::int16 key, Steinberg::int16 keyCode,
                               Steinberg::int16 modifiers) override;
  Steinberg::tresult onKeyUp(Steinberg::int16 key, Steinberg::int16 keyCode,
                             Steinberg::int16 modifiers) override;
  Steinberg::tresult getSize(v3_view_rect* size) override;
  Steinberg::tresult onSize(v3_view_rect* newSize) override;
  Steinberg::tresult onFocus(Steinberg::TBool state) override;
  Steinberg::tresult setFrame(v3_plugin_frame** frame) override;
  Steinberg::tresult canResize() override;
  Steinberg::tresult checkSizeConstraint(v3_view_rect* rect) override;

  Steinberg::tresult setContentScaleFactor(float factor) override;

  // The interface pointer the host holds, without adding a reference.
  v3_plugin_view** HostView() { return mViewSlot.Host<v3_plugin_view>(); }
  // Opens the host's menu for the parameter at an editor point; false when
  // the view is not attached or the host has no menu.
  bool PopupHostContextMenu(v3_component_handler** handler, int paramIdx,
                            float x, float y);

private:
  ~PlugView();
  void SetSize(int w, int h);
  void ReleaseIdleTimer();

  IPlugAPIBase& mPlug;
  Steinberg::FUnknown& mOwner;
  const std::function<void()> mOnDestroyed;
  Steinberg::RefCount mRefCount;
  Steinberg::InterfaceSlot<Steinberg::IPlugView> mViewSlot{this};
  Steinberg::InterfaceSlot<Steinberg::IPlugViewContentScaleSupport> mScaleSlot{this};

  v3_plugin_frame** mFrame = nullptr;  // referenced
  std::unique_ptr<PlugViewRunLoop> mRunLoop;
  iplug::igraphics::IEventLoop::Registration mIdleTicks;
  v3_view_rect mSize{};
  float mScale = 1.f;
  bool mAttached = false;
};

}  // namespace iplug
