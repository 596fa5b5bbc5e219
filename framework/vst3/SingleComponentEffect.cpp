/*
 * Hands out the object's interfaces and ends its life: the five interfaces have a slot each, while
 * all share one reference count.
 */
#include "SingleComponentEffect.h"

namespace Steinberg {
namespace Vst {

tresult SingleComponentEffect::queryInterface(const uint8_t* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!iid) return kInvalidArgument;
  // Component and controller both derive from IPluginBase, so one has to be chosen; FUnknown gets
  // the same slot to keep identity a single pointer.
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_base_iid) ||
      v3_tuid_match(iid, v3_component_iid))
    return Answer(mComponentSlot, obj);
  if (v3_tuid_match(iid, v3_audio_processor_iid)) return Answer(mProcessorSlot, obj);
  if (v3_tuid_match(iid, v3_edit_controller_iid)) return Answer(mControllerSlot, obj);
  if (v3_tuid_match(iid, v3_process_context_requirements_iid)) return Answer(mRequirementsSlot, obj);
  if (v3_tuid_match(iid, v3_unit_information_iid)) return Answer(mUnitInfoSlot, obj);
  return kNoInterface;
}

uint32 SingleComponentEffect::release() {
  const uint32 left = mRefCount.Release();
  if (left == 0) {
    // Called here because from the base destructor a derived class's override would no longer be
    // reached.
    OnLastRelease();
    delete this;
  }
  return left;
}

}  // namespace Vst
}  // namespace Steinberg
