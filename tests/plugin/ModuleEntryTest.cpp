#include "vst3/ModuleEntry.h"

#include <gtest/gtest.h>

namespace {
int gInits = 0;
int gDeinits = 0;
}  // namespace

bool InitModule() { return ++gInits > 0; }
bool DeinitModule() { return ++gDeinits > 0; }

namespace {

// Entries and exits through either pair of entry points share one count:
// InitModule runs on the first entry, DeinitModule on the exit that matches
// the last open one. An exit without an open entry is refused.
TEST(ModuleEntry, CountsEntriesInPairs) {
  const struct {
    bool (*call)();
    bool result;
    int inits, deinits;
  } steps[] = {
      {[] { return bundleEntry(nullptr); }, true, 1, 0},
      {[] { return bundleEntry(nullptr); }, true, 1, 0},
      {[] { return ModuleEntry(nullptr); }, true, 1, 0},
      {&bundleExit, true, 1, 0},
      {&ModuleExit, true, 1, 0},
      {&bundleExit, true, 1, 1},
      {&bundleExit, false, 1, 1},
      {&ModuleExit, false, 1, 1},
      {[] { return ModuleEntry(nullptr); }, true, 2, 1},
      {&ModuleExit, true, 2, 2},
  };
  int n = 0;
  for (const auto& step : steps) {
    EXPECT_EQ(step.call(), step.result) << "step " << n;
    EXPECT_EQ(gInits, step.inits) << "step " << n;
    EXPECT_EQ(gDeinits, step.deinits) << "step " << n;
    ++n;
  }
}

}  // namespace
