#pragma once

struct lua_State;

namespace GUI {

/// Registers the GUI's script classes in their start-up order ("HUD",
/// "Control", "ListItem", "Button", "Form", "NRectangle", "ListBox", then
/// the other widgets), then the library "GUI".
void RegisterScriptClasses(lua_State* L);

} // namespace GUI
