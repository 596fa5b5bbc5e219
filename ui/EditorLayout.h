#pragma once

namespace iplug::igraphics {
class IGEditorDelegate;
class IGraphics;
}  // namespace iplug::igraphics

// The editor's two callbacks, which the plug-in installs in its delegate:
// the 1000 x 224 graphics context at 60 frames per second, and its layout of
// background, font, value bubble, twelve knobs, meter and view switch.
iplug::igraphics::IGraphics* MakeEditorGraphics(
    iplug::igraphics::IGEditorDelegate& plug);
void LayoutEditor(iplug::igraphics::IGraphics* pGraphics);
