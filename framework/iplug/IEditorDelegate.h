#pragma once

#include "IParam.h"

#include <memory>
#include <vector>

namespace iplug {

enum EParamSource {
  kReset = 0,
  kHost = 1,
  kPresetRecall = 2,
  kUI = 3,
  kDelegate = 4,
  kRecompile = 5,
  kUnknown = 6
};

// The plug-in's side of the editor boundary: owns the parameters and turns
// changes from every path into the plug-in's notifications. Editor-facing
// operations are virtual so that the graphics delegate can forward them to
// its controls; here they do nothing.
class IEditorDelegate {
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) {
    return paramIdx >= 0 && paramIdx < NParams() ? mParams[paramIdx].get()
                                                 : nullptr;
  }
  const IParam* GetParam(int paramIdx) const {
    return paramIdx >= 0 && paramIdx < NParams() ? mParams[paramIdx].get()
                                                 : nullptr;
  }

  // Plug-in notifications. The three-argument form hands the index on.
  virtual void OnParamChange(int paramIdx, EParamSource source,
                             int sampleOffset = -1);
  virtual void OnParamChange(int /*paramIdx*/) {}
  virtual void OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/) {}
  // OnParamChange and OnParamChangeUI for every parameter in index order.
  void OnParamReset(EParamSource source);

  // Sends every parameter's normalised value to the editor's controls.
  virtual void OnUIOpen();
  virtual void OnRestoreState();

  // Plug-in -> editor.
  virtual void SendParameterValueFromDelegate(int /*paramIdx*/,
                                              double /*value*/,
                                              bool /*normalized*/) {}
  virtual void SendControlMsgFromDelegate(int /*ctrlTag*/, int /*msgTag*/,
                                          int /*dataSize*/,
                                          const void* /*pData*/) {}

  // Editor -> plug-in and host (implemented by the plug-in API layer).
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;

private:
  std::vector<std::unique_ptr<IParam>> mParams;
};

}  // namespace iplug
