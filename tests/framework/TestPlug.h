#pragma once

// The plug-in's thirteen parameter definitions on a bare delegate, with every
// notification recorded, so the framework's classes can be tested without the
// plug-in class.

#include "iplug/IEditorDelegate.h"
#include "iplug/IPluginBase.h"

#include <vector>

namespace brivane_test {

enum EParams {
  kComp1Input,
  kComp1Output,
  kComp1Threshold,
  kComp1Ratio,
  kComp1Attack,
  kComp1Release,
  kComp2Input,
  kComp2Output,
  kComp2Threshold,
  kComp2Ratio,
  kComp2Attack,
  kComp2Release,
  kVUMeterView,
  kParamCount
};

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
  TestPlug() : IEditorDelegate(kParamCount) {
    using iplug::IParam;
    const IParam::ShapeLinear linear;
    const IParam::ShapePowCurve ratioCurve(2.3), timeCurve(2.5);
    auto define = [this](int idx, const char* name, double def, double min,
                         double max, double step, const char* label,
                         const IParam::Shape& shape) {
      GetParam(idx)->InitDouble(name, def, min, max, step, label, 0, "", shape,
                                IParam::kUnitCustom, nullptr);
    };
    define(kComp1Input, "Comp 1 Input", 0, -10, 10, 0.01, "db", linear);
    define(kComp1Output, "Comp 1 Output", 0, -10, 10, 0.01, "db", linear);
    define(kComp1Threshold, "Comp 1 Threshold", 0, -20, 0, 0.01, "db", linear);
    define(kComp1Ratio, "Comp 1 Ratio", 2, 1, 10, 0.1, "", ratioCurve);
    define(kComp1Attack, "Comp 1 Attack", 20, 1, 200, 0.01, "ms", timeCurve);
    define(kComp1Release, "Comp 1 Release", 20, 1, 200, 0.01, "ms", timeCurve);
    define(kComp2Input, "Comp 2 Input", 0, -10, 10, 0.01, "db", linear);
    define(kComp2Output, "Comp 2 Output", 0, -10, 10, 0.01, "db", linear);
    define(kComp2Threshold, "Comp 2 Threshold", 0, -20, 0, 0.01, "db", linear);
    GetParam(kComp2Ratio)->InitEnum("Comp 2 Ratio", 0,
                                    {"1.3", "1.6", "2", "2.5", "3", "4", "5"});
    define(kComp2Attack, "Comp 2 Attack", 20, 1, 200, 0.01, "ms", timeCurve);
    define(kComp2Release, "Comp 2 Release", 100, 1, 2000, 0.01, "ms", timeCurve);
    GetParam(kVUMeterView)->InitEnum("VU Meter View", 1,
                                     {"Comp 1", "Both", "Comp 2"});
  }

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
    for (int i = 0; i < NParams(); ++i) values.push_back(Value(i));
    return values;
  }

protected:
  iplug::IEditorDelegate& ParamDelegate() override { return *this; }
};

}  // namespace brivane_test
