#pragma once

// The plug-in's thirteen parameter definitions on a bare delegate, with every
// notification recorded, so the framework's classes can be tested without the
// plug-in class.

#include "BrivaneParams.h"
#include "iplug/IEditorDelegate.h"
#include "iplug/IPluginBase.h"

#include <vector>

namespace brivane_test {

struct Notification {
  enum Kind { kChange, kChangeUI, kSendValue } kind;
  int paramIdx;
  iplug::EParamSource source;  // kChangeUI only
  double value;                // kSendValue only
  bool normalized;             // kSendValue only
  bool operator==(const Notification&) const = default;
};

class TestPlug : public iplug::IEditorDelegate, public iplug::IPluginBase {
public:
  TestPlug() : IEditorDelegate(kParamCount) { DefineParameters(*this); }

  std::vector<int> changes;  // indices handed to OnParamChange(int)
  std::vector<Notification> log;

  void OnParamChange(int paramIdx) override {
    changes.push_back(paramIdx);
    log.push_back({Notification::kChange, paramIdx, iplug::kUnknown, 0, false});
  }
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override {
    log.push_back({Notification::kChangeUI, paramIdx, source, 0, false});
  }
  void SendParameterValueFromDelegate(int paramIdx, double value,
                                      bool normalized) override {
    log.push_back(
        {Notification::kSendValue, paramIdx, iplug::kUnknown, value, normalized});
  }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}

  double Value(int idx) const { return GetParam(idx)->Value(); }
  std::vector<double> Values() const {
    std::vector<double> values;
    values.reserve(NParams());
    for (int i = 0; i < NParams(); ++i) values.push_back(Value(i));
    return values;
  }

protected:
  iplug::IEditorDelegate& ParamDelegate() override { return *this; }
};

}  // namespace brivane_test
