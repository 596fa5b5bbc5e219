#pragma once

#include "FUnknown.h"

#include <travesty/edit_controller.h>
#include <travesty/view.h>

namespace Steinberg {
namespace Vst {

// The host's context menus, which travesty does not declare. Only what the
// editor uses is typed; the menu's item calls are never made.
static constexpr const v3_tuid kComponentHandler3IID =
    V3_ID(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

struct ContextMenuEntries {
  int32(V3_API* get_item_count)(void* self);
  tresult(V3_API* get_item)(void* self, int32 index, void* item, void** target);
  tresult(V3_API* add_item)(void* self, const void* item, void* target);
  tresult(V3_API* remove_item)(void* self, const void* item, void* target);
  tresult(V3_API* popup)(void* self, int32 x, int32 y);
};
struct ContextMenuVtbl : v3_funknown {
  ContextMenuEntries menu;
};

struct ComponentHandler3Entries {
  ContextMenuVtbl**(V3_API* create_context_menu)(void* self, v3_plugin_view** view,
                                                 const ParamID* paramId);
};
struct ComponentHandler3Vtbl : v3_funknown {
  ComponentHandler3Entries handler3;
};

// Asks the host for its menu for the parameter and opens it at the view
// point (x, y), in pixels. False when the host offers no menu.
bool PopupHostContextMenu(v3_component_handler** handler, v3_plugin_view** view,
                          ParamID paramId, int32 x, int32 y);

}  // namespace Vst
}  // namespace Steinberg
