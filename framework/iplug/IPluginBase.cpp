/*
 * Turns the parameter values into consecutive 8-byte doubles and back; only the index ties a value
 * to its parameter.
 */
#include "IPluginBase.h"

namespace iplug {

bool IPluginBase::SerializeParams(IByteChunk& chunk) {
  IEditorDelegate& delegate = ParamDelegate();
  for (int i = 0; i < delegate.NParams(); ++i) {
    const double v = delegate.GetParam(i)->Value();
    chunk.Put(&v);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos) {
  IEditorDelegate& delegate = ParamDelegate();
  int pos = startPos;
  for (int i = 0; i < delegate.NParams(); ++i) {
    double v = 0.0;
    // Get returns the next position: from 0, two parameters end at 16.
    pos = chunk.Get(&v, pos);
    delegate.GetParam(i)->Set(v);
    if (pos < 0) return kIncomplete;
  }
  return pos;
}

}  // namespace iplug
