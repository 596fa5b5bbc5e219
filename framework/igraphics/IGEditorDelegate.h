#pragma once

#include "../iplug/IEditorDelegate.h"

#include <functional>
#include <memory>

namespace iplug::igraphics {

class IGraphics;

// The editor delegate with a graphics context: creates the context through
// the plug-in's callbacks when a view opens, destroys it when the view closes,
// and forwards values and messages from the plug-in to the controls. Runs on
// the UI thread.
class IGEditorDelegate : public IEditorDelegate {
public:
  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  // Installed by the plug-in's constructor.
  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;

  // Called by the view when the host shows / hides the editor.
  void* OpenWindow(void* pParent);
  void CloseWindow();

  IGraphics* GetUI() { return mGraphics.get(); }
  IGraphics* CreateGraphics();
  void LayoutUI(IGraphics* pGraphics);

  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize,
                                  const void* pData) override;
  void SendParameterValueFromDelegate(int paramIdx, double value,
                                      bool normalized) override;

  // Opens the host's context menu for the parameter at the editor point;
  // the plug-in API layer overrides it where the host offers one.
  virtual void PopupHostContextMenuForParam(int /*paramIdx*/, float /*x*/,
                                            float /*y*/) {}

private:
  std::unique_ptr<IGraphics> mGraphics;
  int mLastWidth = 0, mLastHeight = 0;
  float mLastScale = 0.0f;
};

}  // namespace iplug::igraphics
