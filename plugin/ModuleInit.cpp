#include "vst3/ModuleEntry.h"

// The module keeps no state of its own to set up or tear down.
bool InitModule() { return true; }
bool DeinitModule() { return true; }
