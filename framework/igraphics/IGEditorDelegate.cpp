/*
 * Holds at most one graphics context, made in OpenWindow and destroyed in CloseWindow, and passes
 * the plug-in's values and messages to its controls. While opening, the context calls back into
 * LayoutUI, so mLayoutFunc runs with mGraphics already set. Size and scale are kept here,
 * outliving the context, so a reopened editor returns as it was left.
 */
#include "IGEditorDelegate.h"

#include "IControl.h"
#include "IGraphics.h"

namespace iplug::igraphics {

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

// Defined here because unique_ptr needs the complete IGraphics type to delete it.
IGEditorDelegate::~IGEditorDelegate() = default;

void* IGEditorDelegate::OpenWindow(void* pParent) {
  if (!mGraphics) mGraphics.reset(CreateGraphics());
  if (!mGraphics) return nullptr;
  // Before the first close these are zero, and the callback's own size stands.
  if (mLastWidth != 0 && mLastHeight != 0 && mLastScale != 0.f)
    mGraphics->Resize(mLastWidth, mLastHeight, mLastScale);
  return mGraphics->OpenWindow(pParent);
}

void IGEditorDelegate::CloseWindow() {
  if (!mGraphics) return;
  mLastWidth = mGraphics->Width();
  mLastHeight = mGraphics->Height();
  mLastScale = mGraphics->GetDrawScale();
  mGraphics->CloseWindow();
  mGraphics.reset();
}

IGraphics* IGEditorDelegate::CreateGraphics() {
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

void IGEditorDelegate::LayoutUI(IGraphics* pGraphics) {
  if (mLayoutFunc) mLayoutFunc(pGraphics);
}

void IGEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag,
                                                  int dataSize,
                                                  const void* pData) {
  if (!mGraphics) return;
  if (IControl* c = mGraphics->GetControlWithTag(ctrlTag))
    c->OnMsgFromDelegate(msgTag, dataSize, pData);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx,
                                                      double value,
                                                      bool normalized) {
  if (!mGraphics) return;
  // Controls take normalized values, so a plain value whose parameter is not found is dropped.
  if (!normalized) {
    const IParam* p = GetParam(paramIdx);
    if (!p) return;
    value = p->ToNormalized(value);
  }
  for (int i = 0; i < mGraphics->NControls(); ++i) {
    IControl* c = mGraphics->GetControl(i);
    if (c->GetParamIdx() == paramIdx) c->SetValueFromDelegate(value);
  }
}

}  // namespace iplug::igraphics
