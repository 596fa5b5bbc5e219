#include "IGraphicsHeadless.h"

namespace iplug::igraphics {

IGraphicsHeadless::~IGraphicsHeadless() { CloseView(); }

void* IGraphicsHeadless::OpenPlatformView(void*) {
  ++mViewsOpened;
  // No view exists; the context stands for it.
  return this;
}

}  // namespace iplug::igraphics
