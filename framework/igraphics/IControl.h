#pragma once

#include "IBitmap.h"
#include "IGraphicsStructs.h"

#include <functional>
#include <string>

namespace iplug {
class IParam;
}

namespace iplug::igraphics {

class IControl;
class IGEditorDelegate;
class IGraphics;

using IActionFunction = std::function<void(IControl*)>;

// The base of every control: a rectangle, one value (the normalised value of
// the bound parameter, if any), dirty and disabled state, and the mouse and
// message handlers that the graphics context calls. Controls carry a single
// value, so every value index names it. Runs on the UI thread only.
class IControl {
public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter,
           IActionFunction actionFunc = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  virtual void OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/,
                           const IMouseMod& /*mod*/) {}
  // Sets the bound parameter's default.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/,
                            float /*d*/) {}
  virtual void OnMsgFromDelegate(int /*msgTag*/, int /*dataSize*/,
                                 const void* /*pData*/) {}
  virtual bool IsHit(float x, float y) const { return mRECT.Contains(x, y); }

  // A value from the plug-in side: ignored while the control is held by the
  // mouse, when it equals the stored one, or when it is not a number (the
  // parameter itself never takes one); otherwise stored and redrawn, with
  // nothing sent back.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // The bound parameter's default, sent as a user change.
  virtual void SetValueToDefault(int valIdx = kNoValIdx);
  // Clamps the value to 0..1 and marks the control for redrawing. With
  // `triggerAction` the value goes to the plug-in and the host, to the other
  // controls of the same parameter, and then to the action function.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  virtual bool IsDirty() { return mDirty; }
  void SetClean() { mDirty = false; }

  // Stores the value and does nothing else.
  void SetValue(double value, int /*valIdx*/ = 0) { mValue = value; }
  double GetValue(int /*valIdx*/ = 0) const { return mValue; }
  int GetParamIdx(int /*valIdx*/ = 0) const { return mParamIdx; }
  // The bound parameter, or nullptr when unbound or not yet attached.
  const IParam* GetParam() const;

  void SetActionFunction(IActionFunction f) { mActionFunc = std::move(f); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }

  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  void SetDisabled(bool disabled) { mDisabled = disabled; }
  bool IsDisabled() const { return mDisabled; }
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }

  // Set when the control is attached to a context.
  void OnAttached(IGraphics& g, int tag, const char* group);
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;

protected:
  IRECT mRECT;

private:
  int mParamIdx;
  double mValue = 0.0;
  IActionFunction mActionFunc;
  bool mDirty = true;
  bool mDisabled = false;
  int mTag = kNoTag;
  std::string mGroup;
  IGraphics* mGraphics = nullptr;
};

// A control's filmstrip and the frame that a value selects.
class IBitmapBase {
public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}

  // 1-based frame for a value 0..1: (N - 1) x value + 0.5 truncated, plus 1,
  // within 1..N. A one-frame strip always shows frame 1.
  int FrameForValue(double value) const;
  // Draws the frame for `value` centred in `bounds`.
  void DrawBitmap(IGraphics& g, const IRECT& bounds, double value,
                  const IBlend* pBlend = nullptr) const;

protected:
  IBitmap mBitmap;
};

// An image drawn at its own size from (x, y), one frame per value.
class IBitmapControl : public IControl, public IBitmapBase {
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap,
                 int paramIdx = kNoParameter, IBlend blend = {});

  void Draw(IGraphics& g) override;

private:
  IBlend mBlend;
};

}  // namespace iplug::igraphics
