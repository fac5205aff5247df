// ScrollBar: the script class "ScrollBar".
#include "Gui_ScrollBar.h"

#include "Gui_ScriptArguments.h"
#include "Lua_ScriptValues.h"

namespace GUI {

// The metatable name that PushToScript attaches, so Lua code sees the bar as a "ScrollBar" object.
const char* const ScrollBar::ScriptClassName = "ScrollBar";

// Lookup table from Lua method names to member functions, closed by the null pair that marks its
// end. Script "SetPosition" reaches ScriptSetPositionFromVector. The macro adds the methods shared
// by every control.
const Script::MethodEntry<ScrollBar> ScrollBar::ScriptMethods[] = {
    {"SetSmallChange", &ScrollBar::ScriptSetSmallChange},
    {"GetSmallChange", &ScrollBar::ScriptGetSmallChange},
    {"SetLargeChange", &ScrollBar::ScriptSetLargeChange},
    {"GetLargeChange", &ScrollBar::ScriptGetLargeChange},
    {"SetMinimum", &ScrollBar::ScriptSetMinimum},
    {"GetMinimum", &ScrollBar::ScriptGetMinimum},
    {"SetMaximum", &ScrollBar::ScriptSetMaximum},
    {"GetMaximum", &ScrollBar::ScriptGetMaximum},
    {"SetValue", &ScrollBar::ScriptSetValue},
    {"GetValue", &ScrollBar::ScriptGetValue},
    {"SetModulationColor", &ScrollBar::ScriptSetModulationColor},
    {"SetPosition", &ScrollBar::ScriptSetPositionFromVector},
    {"SetOpacity", &ScrollBar::ScriptSetOpacity},
    {"SetVisible", &ScrollBar::ScriptSetVisible},
    {"SetEnabled", &ScrollBar::ScriptSetEnabled},
    GUI_CONTROL_SCRIPT_METHODS(ScrollBar),
    {"UpdatePosition", &ScrollBar::ScriptUpdatePosition},
    {nullptr, nullptr},
};

// Pushes the bar with the metatable named ScriptClassName, so the methods listed above are
// callable on it.
int ScrollBar::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

// Each Set method reads one number argument and calls the C++ setter, so script values get the
// same clamping and finite-number checks as C++ callers.
int ScrollBar::ScriptSetSmallChange(lua_State* L) { return CallWithNumber(L, *this, &ScrollBar::SetSmallChange); }
// Each Get method pushes the stored field, after any clamping the setters did.
int ScrollBar::ScriptGetSmallChange(lua_State* L) { return Script::PushNumber(L, smallChange_); }
int ScrollBar::ScriptSetLargeChange(lua_State* L) { return CallWithNumber(L, *this, &ScrollBar::SetLargeChange); }
int ScrollBar::ScriptGetLargeChange(lua_State* L) { return Script::PushNumber(L, largeChange_); }
int ScrollBar::ScriptSetMinimum(lua_State* L) { return CallWithNumber(L, *this, &ScrollBar::SetMinimum); }
int ScrollBar::ScriptGetMinimum(lua_State* L) { return Script::PushNumber(L, minimum_); }
int ScrollBar::ScriptSetMaximum(lua_State* L) { return CallWithNumber(L, *this, &ScrollBar::SetMaximum); }
int ScrollBar::ScriptGetMaximum(lua_State* L) { return Script::PushNumber(L, maximum_); }
// A script's change is the user's: it fires ValueChanged.
int ScrollBar::ScriptSetValue(lua_State* L) { return CallWithNumber(L, *this, &ScrollBar::ChangeValue); }
// Returns the clamped value; it can differ from the number the script passed to SetValue.
int ScrollBar::ScriptGetValue(lua_State* L) { return Script::PushNumber(L, value_); }

} // namespace GUI
