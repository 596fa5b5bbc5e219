/*
 * Allocates the Linux graphics context and returns it through the platform-neutral base type.
 */
#include "IGraphics.h"
#include "platform/IGraphicsLinux.h"

namespace iplug::igraphics {

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps,
                        float scale) {
  return new IGraphicsLinux(dlg, w, h, fps, scale);
}

}  // namespace iplug::igraphics
