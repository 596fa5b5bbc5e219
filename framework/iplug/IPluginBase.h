#pragma once

#include "IByteChunk.h"
#include "IEditorDelegate.h"

namespace iplug {

// The plug-in state as a byte record: every parameter's plain value as one
// double, in index order. Reading a record bounds every value like any other
// write (lists rounded, clamped, NaN ignored) and notifies nothing; the caller
// follows it with IEditorDelegate::OnParamReset.
class IPluginBase {
public:
  // What UnserializeParams returns when the record ends before the last value.
  static constexpr int kIncomplete = -1;

  virtual ~IPluginBase() = default;

  // Appends the values; returns true.
  bool SerializeParams(IByteChunk& chunk);
  // Reads one value per parameter from startPos on. At the first value with
  // fewer than 8 bytes left, that parameter is set to 0 (clamped), the rest
  // keep theirs, and the result is kIncomplete; otherwise it is the position
  // after the last value.
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  virtual bool SerializeState(IByteChunk& chunk) {
    return SerializeParams(chunk);
  }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) {
    return UnserializeParams(chunk, startPos);
  }

protected:
  // The delegate that owns the parameters (as a rule the plug-in itself). It
  // is asked for on every call, so it need not exist while this base is built.
  virtual IEditorDelegate& ParamDelegate() = 0;
};

}  // namespace iplug
