#pragma once

#include "FUnknown.h"

#include <travesty/message.h>

namespace Steinberg {
namespace Vst {
namespace ChannelContext {

// The host tells the controller about the channel the plug-in sits on.
struct InfoListenerEntries {
  v3_result(V3_API* set_channel_context_infos)(void* self, v3_attribute_list** list);
};
struct InfoListenerVtbl : v3_funknown {
  InfoListenerEntries listener;
};

static constexpr const v3_tuid kInfoListenerIID = V3_ID(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);

class IInfoListener : public FUnknown {
public:
  using Vtbl = InfoListenerVtbl;

  virtual tresult setChannelContextInfos(v3_attribute_list** list) = 0;

protected:
  ~IInfoListener() = default;
};

}  // namespace ChannelContext
}  // namespace Vst

template <>
struct VTable<Vst::ChannelContext::IInfoListener> {
  using I = Vst::ChannelContext::IInfoListener;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), {&Thunk<I, &I::setChannelContextInfos>::Call}};
};

}  // namespace Steinberg
