#pragma once

// The module's exported entry points. GetPluginFactory hands out the
// module's factory with one reference for the caller. The other four are
// what a host calls after loading the module and before unloading it,
// counted in pairs: the first entry calls InitModule, the exit that matches
// the last open entry calls DeinitModule. An exit without an open entry is
// refused and changes nothing.

#include <travesty/factory.h>

#define VST3_EXPORT extern "C" __attribute__((visibility("default")))

// Defined by the plug-in module.
bool InitModule();
bool DeinitModule();
VST3_EXPORT v3_plugin_factory** GetPluginFactory();

VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
VST3_EXPORT bool ModuleExit();
VST3_EXPORT bool bundleEntry(void* bundle);
VST3_EXPORT bool bundleExit();
