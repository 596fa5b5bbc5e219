#pragma once

// A plug-in delegate with the thirteen parameters of the plug-in, whose
// editor is the real layout on a headless context, and which records what
// the editor sends towards the host.

#include "IGEditorDelegate.h"

#include <vector>

namespace editortest {

namespace ig = iplug::igraphics;

// What the editor sent towards the host, in order.
struct HostEvent {
  enum Kind { Begin, Value, End, Menu };
  Kind kind;
  int param;
  double value;  // the normalised value for Value, else 0
  bool operator==(const HostEvent&) const = default;
};

class FakePlug : public ig::IGEditorDelegate {
public:
  FakePlug();

  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  void PopupHostContextMenuForParam(int paramIdx, float x, float y) override;

  std::vector<HostEvent> events;
  std::vector<int> changedParams;  // the plug-in's OnParamChange, in order
  float screenScale = 1.f;         // taken by each new context's view
  double nowMs = 0.0;              // every context's clock

private:
  void OnParamChange(int paramIdx) override { changedParams.push_back(paramIdx); }
};

}  // namespace editortest
