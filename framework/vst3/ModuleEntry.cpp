/*
 * Routes both pairs of exported names into one count guarded by one mutex, so a ModuleEntry may be
 * matched by a bundleExit.
 */
#include "ModuleEntry.h"

#include <mutex>

namespace {

std::mutex gModuleMutex;
int gModuleEntries = 0;

bool Enter() {
  std::lock_guard lock(gModuleMutex);
  if (gModuleEntries > 0) {
    ++gModuleEntries;
    return true;
  }
  // The count is still zero here, so after a failure the next entry tries InitModule again.
  if (!InitModule()) return false;
  gModuleEntries = 1;
  return true;
}

bool Exit() {
  std::lock_guard lock(gModuleMutex);
  if (gModuleEntries == 0) return false;
  if (--gModuleEntries == 0) DeinitModule();
  return true;
}

}  // namespace

VST3_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) { return Enter(); }
VST3_EXPORT bool ModuleExit() { return Exit(); }
VST3_EXPORT bool bundleEntry(void* /*bundle*/) { return Enter(); }
VST3_EXPORT bool bundleExit() { return Exit(); }
