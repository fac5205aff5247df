// Label: the script class "Label".
#include "Gui_Label.h"

#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace GUI {

// The class name that PushToScript attaches as the metatable.
const char* const Label::ScriptClassName = "Label";

// The table ends with a null pair that marks its end.
const Script::MethodEntry<Label> Label::ScriptMethods[] = {
    {"SetPosition", &Label::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(Label),
    {"SetVisible", &Label::ScriptSetVisible},
    {"SetModulationColor", &Label::ScriptSetModulationColor},
    {"SetOpacity", &Label::ScriptSetOpacity},
    {"SetEnabled", &Label::ScriptSetEnabled},
    {"UpdatePosition", &Label::ScriptUpdatePosition},
    {"SetShowOnlyText", &Label::ScriptSetShowOnlyText},
    {"GetShowOnlyText", &Label::ScriptGetShowOnlyText},
    {nullptr, nullptr},
};

int Label::ScriptSetShowOnlyText(lua_State* L)
{
    // With no argument the flag stays as it is. Any Lua value other than nil and false turns it
    // on.
    if (lua_gettop(L) >= 1)
        showOnlyText_ = lua_toboolean(L, 1) != 0;
    // The setter returns no values to the script.
    return 0;
}

// The count that PushBoolean reports is the number of results.
int Label::ScriptGetShowOnlyText(lua_State* L) { return Script::PushBoolean(L, showOnlyText_); }

} // namespace GUI
