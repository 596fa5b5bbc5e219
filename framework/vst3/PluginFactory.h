#pragma once

#include "IPluginFactory.h"

#include <mutex>
#include <vector>

namespace Steinberg {

// The factory information record, texts zero-terminated and zero-padded.
struct PFactoryInfo : v3_factory_info {
  enum FactoryFlags { kNoFlags = 0, kClassesDiscardable = 1, kLicenseCheck = 2, kComponentNonDiscardable = 8, kUnicode = 16 };

  PFactoryInfo(const char* vendor, const char* url, const char* email, int32 flags);
};

// The information record of one class; texts that are null stay all zero.
struct PClassInfo2 : v3_class_info_2 {
  enum { kManyInstances = 0x7FFFFFFF };

  PClassInfo2(const uint8_t* cid, int32 cardinality, const char* category, const char* name, int32 classFlags,
              const char* subCategories, const char* vendor, const char* version, const char* sdkVersion);
};

// The module's factory: the classes registered with it and their create
// functions. A host reaches it as IPluginFactory, 2 and 3.
class CPluginFactory final : public IPluginFactory3 {
public:
  // Returns a new object that carries one reference, or null.
  using CreateFunc = v3_funknown** (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // False, registering nothing, when the class table cannot grow.
  bool registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context = nullptr);

  // Adds a reference unless the last one is already gone (the factory is
  // being destroyed).
  bool TryAddRef() { return mRefCount.TryAddRef(); }
  v3_plugin_factory** HostInterface() { return mSlot.Host<v3_plugin_factory>(); }

  tresult queryInterface(const uint8_t* iid, void** obj) override;
  uint32 addRef() override { return mRefCount.AddRef(); }
  uint32 release() override;

  tresult getFactoryInfo(v3_factory_info* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, v3_class_info* info) override;
  // Builds an object of the class `cid` and hands the caller its interface
  // `iid`: a null object and kNoInterface for an unknown class, an object
  // without that interface or a create function that returns null. A create
  // function that throws leaves no object behind; the failure passes on.
  tresult createInstance(const uint8_t* cid, const uint8_t* iid, void** obj) override;
  tresult getClassInfo2(int32 index, v3_class_info_2* info) override;
  tresult getClassInfoUnicode(int32 index, v3_class_info_3* info) override;
  tresult setHostContext(v3_funknown** context) override;

private:
  struct ClassEntry {
    v3_class_info_2 info;
    CreateFunc createFunc;
    void* context;
  };

  ~CPluginFactory();
  const ClassEntry* Entry(int32 index) const;

  const v3_factory_info mFactoryInfo;
  std::vector<ClassEntry> mClasses;
  RefCount mRefCount;
  InterfaceSlot<IPluginFactory3> mSlot{this};
};

// The live factory, null while there is none. It holds no reference: the
// factory's destructor sets it back to null. Read and written only while
// gPluginFactoryMutex is held.
extern CPluginFactory* gPluginFactory;
extern std::mutex gPluginFactoryMutex;

}  // namespace Steinberg
