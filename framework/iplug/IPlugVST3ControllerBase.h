#pragma once

#include "IEditorDelegate.h"
#include "IPlugVST3Parameter.h"

#include <memory>
#include <vector>

namespace iplug {

// The parameters as the host sees them: the framework's Bypass first (for an
// effect), then one per framework parameter with the parameter's index as
// its id, all in the one unit "Root". Built by Initialize and cleared by
// Clear, on the host's calling thread; the normalised values may be read and
// set from any thread in between.
class IPlugVST3ControllerBase {
public:
  static constexpr int32_t kRootUnitID = 0;
  static constexpr const char* kRootUnitName = "Root";

  explicit IPlugVST3ControllerBase(IEditorDelegate& delegate);
  ~IPlugVST3ControllerBase();

  void Initialize(bool addBypass);
  void Clear();

  int NHostParameters() const { return static_cast<int>(mParameters.size()); }
  IPlugVST3Parameter* GetHostParameterAt(int index);
  IPlugVST3Parameter* GetHostParameter(v3_param_id id);

  // The host sets a value on the controller: the framework parameter takes
  // it too and the editor shows it; the plug-in is not notified. False for
  // an unknown id or a value that is not a number.
  bool SetParamNormalized(v3_param_id id, double normalized);
  // Every host-visible value from its parameter's current value.
  void UpdateParams();
  void SetBypassNormalized(double normalized);

private:
  IEditorDelegate& mDelegate;
  std::vector<std::unique_ptr<IPlugVST3Parameter>> mParameters;
  IPlugVST3BypassParameter* mBypass = nullptr;
};

}  // namespace iplug
