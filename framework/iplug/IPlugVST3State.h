#pragma once

#include <travesty/bstream.h>

#include <cstdint>

namespace iplug {

class IPlugVST3;

// The plug-in state in the host's stream: the serialised parameter values,
// then the audio path's bypass switch as a 32-bit integer.
struct IPlugVST3State {
  // Reading stops after this many bytes: the record is far shorter, and a
  // stream that never ends must not use up memory.
  static constexpr int kMaxStateBytes = 64 * 1024;
  static constexpr int kReadSize = 128;

  // Result codes of the host's state calls.
  static int32_t GetState(IPlugVST3& plug, v3_bstream** stream);
  // Applies what the stream holds (see IPluginBase::UnserializeParams),
  // notifies every parameter, and after a complete parameter record reads
  // the bypass: only when that read succeeds are the host-visible values
  // refreshed, the Bypass set and the result kResultOk.
  static int32_t SetState(IPlugVST3& plug, v3_bstream** stream);
};

}  // namespace iplug
