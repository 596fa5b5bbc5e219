#include "Brivane.h"
#include "vst3/FUID.h"
#include "vst3/ModuleEntry.h"
#include "vst3/PluginFactory.h"

#include <memory>
#include <mutex>

namespace {

// The class id's first two words; the last two are the maker's and the
// plug-in's four-character codes.
constexpr uint32_t kClassWord1 = 0xF2AEE70D;
constexpr uint32_t kClassWord2 = 0x00DE4F4E;

v3_funknown** createInstance(void* /*context*/) {
  return iplug::MakePlug(iplug::InstanceInfo())->AudioProcessorInterface();
}

}  // namespace

namespace iplug {

// Plug-in objects are built one at a time across the process. A failure
// frees what was built and releases the lock before it passes on.
IPlugVST3* MakePlug(const InstanceInfo& info) {
  static std::recursive_mutex sMutex;
  std::unique_ptr<Brivane> plug;
  {
    std::lock_guard lock(sMutex);
    plug = std::make_unique<Brivane>(info);
  }
  // The object is the caller's only once its idle ticks could be started.
  plug->StartIdleTimer();
  return plug.release();
}

}  // namespace iplug

// Two threads that ask at once get the one factory. A factory that cannot be
// built is reported as none, and the next call tries again.
VST3_EXPORT v3_plugin_factory** GetPluginFactory() {
  using namespace Steinberg;
  try {
    std::lock_guard lock(gPluginFactoryMutex);
    if (gPluginFactory && gPluginFactory->TryAddRef()) return gPluginFactory->HostInterface();

    static const PFactoryInfo factoryInfo("TRALVEX_AUDIO", "https://tralvex-audio.example",
                                          "support@tralvex-audio.example", PFactoryInfo::kUnicode);
    auto* factory = new CPluginFactory(factoryInfo);
    gPluginFactory = factory;
    uint8_t classID[16];
    FUID(kClassWord1, kClassWord2, static_cast<uint32_t>(kMfrID), static_cast<uint32_t>(kUniqueID)).toTUID(classID);
    static const PClassInfo2 componentClass(classID, PClassInfo2::kManyInstances, "Audio Module Class", "Brivane",
                                            V3_SIMPLE_MODE, "Fx", nullptr, "1.0.0", "VST 3.7.2");
    factory->registerClass(&componentClass, createInstance);
    return factory->HostInterface();
  } catch (...) {
    return nullptr;
  }
}
