/*
 * Declares the plug-in factory as three interfaces that extend one another, and builds the C
 * function table through which a host calls them. Each factory entry in the table is the Thunk of
 * one virtual method.
 */
#pragma once

#include "FUnknown.h"

#include <travesty/factory.h>

namespace Steinberg {

class IPluginFactory : public FUnknown {
public:
  virtual tresult getFactoryInfo(v3_factory_info* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, v3_class_info* info) = 0;
  virtual tresult createInstance(const uint8_t* cid, const uint8_t* iid, void** obj) = 0;

protected:
  // Protected, so a factory can't be deleted through this interface; its life ends with release().
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult getClassInfo2(int32 index, v3_class_info_2* info) = 0;

protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
  using Vtbl = v3_plugin_factory_cpp;

  virtual tresult getClassInfoUnicode(int32 index, v3_class_info_3* info) = 0;
  virtual tresult setHostContext(v3_funknown** context) = 0;

protected:
  ~IPluginFactory3() = default;
};

template <>
struct VTable<IPluginFactory3> {
  using I = IPluginFactory3;
  // Filled by position: the groups follow the inheritance chain, so the entries of an older
  // interface keep their offsets and one table serves all three versions.
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::getFactoryInfo>::Call, &Thunk<I, &I::countClasses>::Call,
       &Thunk<I, &I::getClassInfo>::Call, &Thunk<I, &I::createInstance>::Call},
      {&Thunk<I, &I::getClassInfo2>::Call},
      {&Thunk<I, &I::getClassInfoUnicode>::Call, &Thunk<I, &I::setHostContext>::Call}};
};

}  // namespace Steinberg
