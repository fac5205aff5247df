// HUD: the script class "HUD".
#include "Gui_Control.h"
#include "Gui_HUD.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"

#include <lua.hpp>

namespace GUI {

// Name of the metatable that PushToScript passes to Core::PushScriptHandle.
const char* const HUD::ScriptClassName = "HUD";

// The null pair marks the end of the table.
const Script::MethodEntry<HUD> HUD::ScriptMethods[] = {
    {"ShowCursor", &HUD::ScriptShowCursor},
    {"IsCursorVisible", &HUD::ScriptIsCursorVisible},
    {"AddForm", &HUD::ScriptAddForm},
    {"GetForm", &HUD::ScriptGetForm},
    {"IsLoading", &HUD::ScriptIsLoading},
    {nullptr, nullptr},
};

int HUD::ScriptShowCursor(lua_State* L)
{
    // With no argument the visibility is unchanged; any value except false or nil shows the
    // cursor.
    if (lua_gettop(L) >= 1)
        cursorVisible_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int HUD::ScriptIsCursorVisible(lua_State* L) { return Script::PushBoolean(L, cursorVisible_); }

int HUD::ScriptAddForm(lua_State* L)
{
    // An argument that is not a Control reaches AddForm as null, which it ignores.
    if (lua_gettop(L) >= 1)
        AddForm(dynamic_cast<Control*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int HUD::ScriptGetForm(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    Control* form = nullptr;
    // A number is a back-to-front position counted from 0, a string is a name; negatives, misses
    // and other types push nothing.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        const int64_t index = Math::TruncateToInt64(lua_tonumber(L, 1));
        if (index >= 0)
            form = GetForm(static_cast<size_t>(index));
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        form = GetForm(lua_tostring(L, 1));
    }
    // Zero results when no form matched, so the script receives nil.
    return form != nullptr ? form->PushToScript(L) : 0;
}

int HUD::ScriptIsLoading(lua_State* L) { return Script::PushBoolean(L, loading_); }

} // namespace GUI
