/*
 * Declares four interfaces that the editor offers to the host, with a table for each. The view and
 * scale calls come from the host's user interface, while its run loop calls the two Linux handlers
 * when a file descriptor is ready or a timer fires. One object can offer several of them, but each
 * needs its own InterfaceSlot, since a Thunk casts the host's pointer to the slot type of its
 * interface.
 */
#pragma once

#include "FUnknown.h"

#include <travesty/view.h>

// The editor's side of the view interfaces, and the Linux run loop's handler
// interfaces that the editor implements for the host to call.
namespace Steinberg {

class IPlugView : public FUnknown {
public:
  using Vtbl = v3_plugin_view_cpp;

  virtual tresult isPlatformTypeSupported(const char* type) = 0;
  virtual tresult attached(void* parent, const char* type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(int16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(int16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(v3_view_rect* size) = 0;
  virtual tresult onSize(v3_view_rect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(v3_plugin_frame** frame) = 0;
  virtual tresult canResize() = 0;
  // The rectangle goes both ways: the host proposes a size and the editor may write back one that
  // it accepts.
  virtual tresult checkSizeConstraint(v3_view_rect* rect) = 0;

protected:
  ~IPlugView() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
  using Vtbl = v3_plugin_view_content_scale_cpp;

  virtual tresult setContentScaleFactor(float factor) = 0;

protected:
  ~IPlugViewContentScaleSupport() = default;
};

namespace Linux {

class IEventHandler : public FUnknown {
public:
  using Vtbl = v3_event_handler_cpp;

  // There is no result to return, so an exception thrown here ends in the Thunk and the host does
  // not learn of it.
  virtual void onFDIsSet(int fd) = 0;

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
  using Vtbl = v3_timer_handler_cpp;

  virtual void onTimer() = 0;

protected:
  ~ITimerHandler() = default;
};

}  // namespace Linux

template <>
struct VTable<IPlugView> {
  using I = IPlugView;
  // getSize, onSize and checkSizeConstraint share one type, as do onKeyDown and onKeyUp, so the
  // compiler would not notice them in each other's places.
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::isPlatformTypeSupported>::Call, &Thunk<I, &I::attached>::Call,
       &Thunk<I, &I::removed>::Call, &Thunk<I, &I::onWheel>::Call,
       &Thunk<I, &I::onKeyDown>::Call, &Thunk<I, &I::onKeyUp>::Call,
       &Thunk<I, &I::getSize>::Call, &Thunk<I, &I::onSize>::Call,
       &Thunk<I, &I::onFocus>::Call, &Thunk<I, &I::setFrame>::Call,
       &Thunk<I, &I::canResize>::Call, &Thunk<I, &I::checkSizeConstraint>::Call}};
};

template <>
struct VTable<IPlugViewContentScaleSupport> {
  using I = IPlugViewContentScaleSupport;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(),
                                    {&Thunk<I, &I::setContentScaleFactor>::Call}};
};

template <>
struct VTable<Linux::IEventHandler> {
  using I = Linux::IEventHandler;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), {&Thunk<I, &I::onFDIsSet>::Call}};
};

template <>
struct VTable<Linux::ITimerHandler> {
  using I = Linux::ITimerHandler;
  // The FUnknown entries are built for this interface too; those of another table would read the
  // slot as the wrong type.
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), {&Thunk<I, &I::onTimer>::Call}};
};

}  // namespace Steinberg
