#include "IGraphics.h"
#include "IGraphicsHeadless.h"

namespace iplug::igraphics {

// Until the X11 view exists the editor draws headless.
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps,
                        float scale) {
  return new IGraphicsHeadless(dlg, w, h, fps, scale);
}

}  // namespace iplug::igraphics
