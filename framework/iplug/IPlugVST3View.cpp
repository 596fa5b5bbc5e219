#include "IPlugVST3.h"
#include "PlugView.h"

#include <cstring>

namespace iplug {

// One editor view at a time; it keeps this object alive while the host
// holds it and tells it when it goes.
v3_plugin_view** IPlugVST3::createView(const char* name) {
  if (!name || std::strcmp(name, "editor") != 0 || !GetConfig().plugHasUI || mView) return nullptr;
  mView = new PlugView(*this, static_cast<Steinberg::Vst::IEditController&>(*this), [this] { mView = nullptr; });
  return mView->HostView();
}

void IPlugVST3::PopupHostContextMenuForParam(int paramIdx, float x, float y) {
  if (mView) mView->PopupHostContextMenu(mComponentHandler, paramIdx, x, y);
}

}  // namespace iplug
