#pragma once

// The plug-in's parameter indices, which are also the host-visible parameter
// ids, their definitions, and the control tag under which the meter records
// reach the editor.

namespace iplug {
class IEditorDelegate;
}

enum EParams {
  kComp1Input = 0,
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

constexpr int kMeterTag = 0;

// Gives the delegate's kParamCount parameters their names, ranges, defaults,
// shapes and units.
void DefineParameters(iplug::IEditorDelegate& delegate);
