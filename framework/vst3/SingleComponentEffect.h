#pragma once

#include "IAudioProcessor.h"
#include "IComponent.h"
#include "IEditController.h"
#include "IUnitInfo.h"

namespace Steinberg {
namespace Vst {

// One object that is a VST3 component, its edit controller and its audio
// processor at once, with the controller's unit information. It is reference
// counted from one, for its creator, and destroyed by the release that drops
// the count to zero; OnLastRelease runs just before, while the object is
// still whole.
class SingleComponentEffect : public IComponent,
                              public IAudioProcessor,
                              public IEditController,
                              public IProcessContextRequirements,
                              public IUnitInfo {
public:
  SingleComponentEffect(const SingleComponentEffect&) = delete;
  SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

  // FUnknown, IPluginBase, IComponent, IAudioProcessor, IEditController,
  // IProcessContextRequirements and IUnitInfo; kNoInterface otherwise.
  tresult queryInterface(const uint8_t* iid, void** obj) override;
  uint32 addRef() override { return mRefCount.AddRef(); }
  uint32 release() override;

  // The audio processor interface, without adding a reference.
  v3_funknown** AudioProcessorInterface() { return mProcessorSlot.Host<v3_funknown>(); }

protected:
  SingleComponentEffect() = default;
  virtual ~SingleComponentEffect() = default;

  virtual void OnLastRelease() {}

private:
  RefCount mRefCount;
  InterfaceSlot<IComponent> mComponentSlot{this};
  InterfaceSlot<IAudioProcessor> mProcessorSlot{this};
  InterfaceSlot<IEditController> mControllerSlot{this};
  InterfaceSlot<IProcessContextRequirements> mRequirementsSlot{this};
  InterfaceSlot<IUnitInfo> mUnitInfoSlot{this};
};

}  // namespace Vst
}  // namespace Steinberg
