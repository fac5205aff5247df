#pragma once

struct lua_State;

namespace GUI {

/// Registers the script classes "HUD", "Control", "Button", "Form" and
/// "NRectangle", in this order, then the library "GUI".
void RegisterScriptClasses(lua_State* L);

} // namespace GUI
