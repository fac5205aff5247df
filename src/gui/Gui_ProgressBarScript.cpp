// ProgressBar: the script class "ProgressBar".
#include "Gui_ProgressBar.h"

#include "Gui_ScriptArguments.h"
#include "Lua_ScriptValues.h"

namespace GUI {

// The name scripts use for the class; PushToScript pushes the bar with the metatable registered
// under this name.
const char* const ProgressBar::ScriptClassName = "ProgressBar";

// Read up to the null entry. Besides the bar's own range methods it lists control methods, some
// named here and the rest through GUI_CONTROL_SCRIPT_METHODS.
const Script::MethodEntry<ProgressBar> ProgressBar::ScriptMethods[] = {
    {"SetMinimum", &ProgressBar::ScriptSetMinimum},
    {"GetMinimum", &ProgressBar::ScriptGetMinimum},
    {"SetMaximum", &ProgressBar::ScriptSetMaximum},
    {"GetMaximum", &ProgressBar::ScriptGetMaximum},
    {"SetValue", &ProgressBar::ScriptSetValue},
    {"GetValue", &ProgressBar::ScriptGetValue},
    {"SetPosition", &ProgressBar::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(ProgressBar),
    {"SetVisible", &ProgressBar::ScriptSetVisible},
    {"SetModulationColor", &ProgressBar::ScriptSetModulationColor},
    {"SetOpacity", &ProgressBar::ScriptSetOpacity},
    {"SetEnabled", &ProgressBar::ScriptSetEnabled},
    {"UpdatePosition", &ProgressBar::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int ProgressBar::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

// With no argument the setter is not called. A non-number argument raises a script error in
// luaL_checknumber. The setter itself then ignores NaN or infinity.
int ProgressBar::ScriptSetMinimum(lua_State* L) { return CallWithNumber(L, *this, &ProgressBar::SetMinimum); }
// The getters push the stored fields as they are: ScriptGetValue returns value_, which SetValue
// kept within the range when it was set.
int ProgressBar::ScriptGetMinimum(lua_State* L) { return Script::PushNumber(L, minimum_); }
int ProgressBar::ScriptSetMaximum(lua_State* L) { return CallWithNumber(L, *this, &ProgressBar::SetMaximum); }
int ProgressBar::ScriptGetMaximum(lua_State* L) { return Script::PushNumber(L, maximum_); }
int ProgressBar::ScriptSetValue(lua_State* L) { return CallWithNumber(L, *this, &ProgressBar::SetValue); }
int ProgressBar::ScriptGetValue(lua_State* L) { return Script::PushNumber(L, value_); }

} // namespace GUI
