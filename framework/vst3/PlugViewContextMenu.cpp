/*
 * Queries the component handler for its newer interface, has that create a menu for the parameter,
 * shows it and drops each reference gained on the way.
 */
#include "PlugViewContextMenu.h"

namespace Steinberg {
namespace Vst {

bool PopupHostContextMenu(v3_component_handler** handler, v3_plugin_view** view,
                          ParamID paramId, int32 x, int32 y) {
  if (!handler) return false;
  ComponentHandler3Vtbl** handler3 = nullptr;
  if (v3_cpp_obj_query_interface(handler, kComponentHandler3IID, &handler3) != kResultOk ||
      !handler3)
    return false;
  // The menu comes with a reference of its own, so handler3 can go before the menu is shown.
  ContextMenuVtbl** menu = (*handler3)->handler3.create_context_menu(handler3, view, &paramId);
  (*handler3)->unref(handler3);
  if (!menu) return false;
  const bool shown = (*menu)->menu.popup(menu, x, y) == kResultOk;
  (*menu)->unref(menu);
  return shown;
}

}  // namespace Vst
}  // namespace Steinberg
