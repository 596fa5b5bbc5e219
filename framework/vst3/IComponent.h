/*
 * Declares the component interface on top of a base with initialize and terminate, and the vtable
 * through which the host reaches it. The base names no Vtbl of its own: its two calls are entries
 * in the table of the derived interface.
 */
#pragma once

#include "FUnknown.h"

#include <travesty/component.h>

namespace Steinberg {

// Not the iplug class of the same name, which serialises parameters. The inheritance is not
// virtual, so an object that is both component and edit controller holds this base twice, and one
// initialize overrides both.
class IPluginBase : public FUnknown {
public:
  virtual tresult initialize(v3_funknown** context) = 0;
  virtual tresult terminate() = 0;

protected:
  ~IPluginBase() = default;
};

namespace Vst {

class IComponent : public IPluginBase {
public:
  using Vtbl = v3_component_cpp;

  virtual tresult getControllerClassId(uint8_t* classId) = 0;
  virtual tresult setIoMode(int32 mode) = 0;
  virtual int32 getBusCount(int32 type, int32 dir) = 0;
  virtual tresult getBusInfo(int32 type, int32 dir, int32 index, v3_bus_info* bus) = 0;
  virtual tresult getRoutingInfo(v3_routing_info* inInfo, v3_routing_info* outInfo) = 0;
  virtual tresult activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(v3_bstream** state) = 0;
  virtual tresult getState(v3_bstream** state) = 0;

protected:
  ~IComponent() = default;
};

}  // namespace Vst

template <>
struct VTable<Vst::IComponent> {
  using I = Vst::IComponent;
  // The groups follow the inheritance: FUnknown, IPluginBase, IComponent.
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::initialize>::Call, &Thunk<I, &I::terminate>::Call},
      {&Thunk<I, &I::getControllerClassId>::Call, &Thunk<I, &I::setIoMode>::Call,
       &Thunk<I, &I::getBusCount>::Call, &Thunk<I, &I::getBusInfo>::Call,
       &Thunk<I, &I::getRoutingInfo>::Call, &Thunk<I, &I::activateBus>::Call,
       &Thunk<I, &I::setActive>::Call, &Thunk<I, &I::setState>::Call,
       &Thunk<I, &I::getState>::Call}};
};

}  // namespace Steinberg
