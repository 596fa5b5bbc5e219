/*
 * Keeps the table of classes a module offers and builds objects from it. registerClass copies a
 * class record with its create function and context; the host reads the records by index through
 * the getClassInfo methods, in three layouts, then passes a class id to createInstance. Results go
 * out through pointers, which are checked for null before they are written. The table has no lock,
 * so registration has to be finished before other threads use the factory.
 */
#include "PluginFactory.h"

#include "Strings.h"

#include <cstring>

namespace Steinberg {

namespace {

// A field filled to its last byte has no terminator, so the length stops at N: in a field of 4,
// "ab" plus two zeros gives 2 characters and "abcd" gives 4.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

CPluginFactory* gPluginFactory = nullptr;
std::mutex gPluginFactoryMutex;

PFactoryInfo::PFactoryInfo(const char* vendorText, const char* urlText, const char* emailText, int32 factoryFlags)
    : v3_factory_info{} {
  CopyText(vendor, vendorText);
  CopyText(url, urlText);
  CopyText(email, emailText);
  flags = factoryFlags;
}

PClassInfo2::PClassInfo2(const uint8_t* cid, int32 classCardinality, const char* categoryText, const char* nameText,
                         int32 classFlags, const char* subCategoriesText, const char* vendorText,
                         const char* versionText, const char* sdkVersionText)
    : v3_class_info_2{} {
  std::memcpy(class_id, cid, sizeof class_id);
  cardinality = classCardinality;
  CopyText(category, categoryText);
  CopyText(name, nameText);
  class_flags = static_cast<uint32_t>(classFlags);
  CopyText(sub_categories, subCategoriesText);
  CopyText(vendor, vendorText);
  CopyText(version, versionText);
  CopyText(sdk_version, sdkVersionText);
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mFactoryInfo(info) {}

CPluginFactory::~CPluginFactory() {
  std::lock_guard lock(gPluginFactoryMutex);
  // Compared first, because the global may be null or name another factory. This body runs before
  // the members are destroyed, so a TryAddRef under the same mutex still finds a valid count.
  if (gPluginFactory == this) gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context) {
  if (!info || !createFunc) return false;
  try {
    // Ids are not compared: a second class with the same id is listed too, but createInstance uses
    // the first.
    mClasses.push_back({*info, createFunc, context});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

tresult CPluginFactory::queryInterface(const uint8_t* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!iid) return kInvalidArgument;
  for (const uint8_t* known : {v3_funknown_iid, v3_plugin_factory_iid, v3_plugin_factory_2_iid,
                               v3_plugin_factory_3_iid}) {
    // One slot answers all four ids, since the newest table begins with the entries of the older
    // ones.
    if (v3_tuid_match(iid, known)) return Answer(mSlot, obj);
  }
  return kNoInterface;
}

uint32 CPluginFactory::release() {
  const uint32 left = mRefCount.Release();
  if (left == 0) delete this;
  return left;
}

tresult CPluginFactory::getFactoryInfo(v3_factory_info* info) {
  if (!info) return kInvalidArgument;
  *info = mFactoryInfo;
  return kResultOk;
}

int32 CPluginFactory::countClasses() { return static_cast<int32>(mClasses.size()); }

const CPluginFactory::ClassEntry* CPluginFactory::Entry(int32 index) const {
  // With two classes, 0 and 1 yield an entry, while -1 and 2 yield null.
  return index >= 0 && index < static_cast<int32>(mClasses.size()) ? &mClasses[index] : nullptr;
}

tresult CPluginFactory::getClassInfo(int32 index, v3_class_info* info) {
  const ClassEntry* entry = Entry(index);
  if (!entry || !info) return kInvalidArgument;
  *info = {};
  std::memcpy(info->class_id, entry->info.class_id, sizeof info->class_id);
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof info->category);
  std::memcpy(info->name, entry->info.name, sizeof info->name);
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, v3_class_info_2* info) {
  const ClassEntry* entry = Entry(index);
  if (!entry || !info) return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, v3_class_info_3* info) {
  const ClassEntry* entry = Entry(index);
  if (!entry || !info) return kInvalidArgument;
  const v3_class_info_2& source = entry->info;
  *info = {};
  std::memcpy(info->class_id, source.class_id, sizeof info->class_id);
  info->cardinality = source.cardinality;
  std::memcpy(info->category, source.category, sizeof info->category);
  // Name, vendor, version and SDK version are wide texts in this layout and need converting;
  // category and sub_categories stay bytes and are copied.
  ToUTF16(info->name, FieldText(source.name));
  info->class_flags = source.class_flags;
  std::memcpy(info->sub_categories, source.sub_categories, sizeof info->sub_categories);
  ToUTF16(info->vendor, FieldText(source.vendor));
  ToUTF16(info->version, FieldText(source.version));
  ToUTF16(info->sdk_version, FieldText(source.sdk_version));
  return kResultOk;
}

tresult CPluginFactory::createInstance(const uint8_t* cid, const uint8_t* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  for (const ClassEntry& entry : mClasses) {
    if (!v3_tuid_match(cid, entry.info.class_id)) continue;
    v3_funknown** instance = entry.createFunc(entry.context);
    if (!instance) return kNoInterface;
    // The query adds the caller's reference and the unref drops the one from createFunc. On
    // success the caller's is left; on failure the object goes away unless something else holds
    // it.
    const tresult result = (*instance)->query_interface(instance, iid, obj);
    (*instance)->unref(instance);
    if (result == kResultOk) return kResultOk;
    *obj = nullptr;
    return kNoInterface;
  }
  return kNoInterface;
}

tresult CPluginFactory::setHostContext(v3_funknown** /*context*/) { return kNotImplemented; }

}  // namespace Steinberg
