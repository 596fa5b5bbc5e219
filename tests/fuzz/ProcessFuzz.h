#pragma once

#include <cstddef>
#include <cstdint>

// Runs one fuzz input through a fresh plug-in object; aborts, saying why,
// when the plug-in breaks one of its promises to the host.
int ProcessFuzzOne(const uint8_t* data, size_t size);
