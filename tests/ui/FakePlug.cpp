/*
 * Gives the real layout a context whose clock and screen scale are fields of this object, and
 * records calls towards the host in events. A value from the editor is also stored in its
 * parameter and reported as a change, so a test can compare knob, parameter and host.
 */
#include "FakePlug.h"

#include "BrivaneParams.h"
#include "EditorLayout.h"
#include "IGraphicsHeadless.h"
#include "iplug/IParam.h"

namespace editortest {

FakePlug::FakePlug() : IGEditorDelegate(kParamCount) {
  DefineParameters(*this);

  // The editor's own settings, on a context without a window.
  mMakeGraphicsFunc = [this] {
    auto* g = new ig::IGraphicsHeadless(*this, 1000, 224, 60, 1.f);
    g->SetBundleID("com.TRALVEX_AUDIO.vst3.Brivane");
    g->SetSharedResourcesSubPath("Brivane");
    // The scale is read once per context, whereas the clock reads nowMs at each call, so a test
    // can move time on under an open editor.
    g->SetPlatformScreenScale(screenScale);
    g->SetClock([this] { return nowMs; });
    return g;
  };
  mLayoutFunc = LayoutEditor;
}

void FakePlug::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::Begin, paramIdx, 0.0});
}

void FakePlug::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  events.push_back({HostEvent::Value, paramIdx, normalizedValue});
  // The call is qualified because the override with one argument hides this overload.
  IEditorDelegate::OnParamChange(paramIdx, iplug::kUI);
}

void FakePlug::EndInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::End, paramIdx, 0.0});
}

void FakePlug::PopupHostContextMenuForParam(int paramIdx, float, float) {
  events.push_back({HostEvent::Menu, paramIdx, 0.0});
}

}  // namespace editortest
