// Control: the script class "Control" and the methods every widget repeats.
#include "Gui_Control.h"

#include "Core_ScriptHandle.h"
#include "Gui_SizeTable.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "PAL_Paths.h"

#include <lua.hpp>

namespace GUI {

using Script::PushBoolean;
using Script::PushNumber;

namespace {

// The explicit length keeps embedded zero bytes; returns 1, the count of values pushed.
int PushString(lua_State* L, const Core::String& text)
{
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// luaL_checknumber raises a Lua error for a non-number argument; the double is narrowed to float.
float CheckFloat(lua_State* L, int index) { return static_cast<float>(luaL_checknumber(L, index)); }

// A control argument: a handle of any control class, else null.
Control* ToControl(lua_State* L, int index)
{
    return dynamic_cast<Control*>(Script::ToCoreObject(L, index));
}

} // namespace

// Metatable name given to PushWithMetatable by PushToScript.
const char* const Control::ScriptClassName = "Control";

// Shared widget methods come from the macro, and Control adds its own entries; the null pair ends
// the table.
const Script::MethodEntry<Control> Control::ScriptMethods[] = {
    {"SetPosition", &Control::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(Control),
    {"SetVisible", &Control::ScriptSetVisible},
    {"SetModulationColor", &Control::ScriptSetModulationColor},
    {"SetOpacity", &Control::ScriptSetOpacity},
    {"SetEnabled", &Control::ScriptSetEnabled},
    {"UpdatePosition", &Control::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int Control::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

// Lets callers push this object under a metatable name other than "Control".
int Control::PushWithMetatable(lua_State* L, const char* name)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), name);
}

// Accepts two numbers as x and y, or one vector value; with no arguments it does nothing. Like the
// other setters, it returns 0 results.
int Control::ScriptSetPosition(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count >= 2)
        SetPosition(Math::Vector2D(CheckFloat(L, 1), CheckFloat(L, 2)));
    else if (count == 1)
        SetPosition(Script::ToVector2D(L, 1));
    return 0;
}

int Control::ScriptSetPositionFromVector(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPosition(Script::ToVector2D(L, 1));
    return 0;
}

int Control::ScriptSetPositionX(lua_State* L)
{
    // Keeps the current y; the setter below likewise keeps x.
    if (lua_gettop(L) >= 1)
        SetPosition(Math::Vector2D(CheckFloat(L, 1), Position.y));
    return 0;
}

int Control::ScriptSetPositionY(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPosition(Math::Vector2D(Position.x, CheckFloat(L, 1)));
    return 0;
}

int Control::ScriptGetPosition(lua_State* L) { return Script::PushPoint2D(L, Math::Point2D(Position.x, Position.y)); }
int Control::ScriptGetPositionX(lua_State* L) { return PushNumber(L, Position.x); }
int Control::ScriptGetPositionY(lua_State* L) { return PushNumber(L, Position.y); }

int Control::ScriptSetWidth(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetWidth(CheckFloat(L, 1));
    return 0;
}

int Control::ScriptGetWidth(lua_State* L) { return PushNumber(L, Width); }

int Control::ScriptSetHeight(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetHeight(CheckFloat(L, 1));
    return 0;
}

int Control::ScriptGetHeight(lua_State* L) { return PushNumber(L, Height); }

int Control::ScriptSetControlSize(lua_State* L)
{
    // The argument is read as a size table; the getter below pushes one built from Width and
    // Height.
    if (lua_gettop(L) >= 1)
        SetControlSize(ReadSizeTable(L, 1));
    return 0;
}

int Control::ScriptGetControlSize(lua_State* L) { return PushSizeTable(L, Width, Height); }

int Control::ScriptSetSkin(lua_State* L)
{
    // Paths are bounded by PAL::MaxPathBytes; the font setter uses the same bound.
    if (lua_gettop(L) >= 1)
        SetSkin(Script::CheckString(L, 1, PAL::MaxPathBytes));
    return 0;
}

int Control::ScriptGetSkin(lua_State* L) { return PushString(L, Skin); }

// One byte past the bound: every control cuts its text to what it may hold
// (see SetText), and a text box's leading line feed takes none of it.
int Control::ScriptSetText(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetText(Script::CheckString(L, 1, Script::MaxTextBytes + 1));
    return 0;
}

int Control::ScriptGetText(lua_State* L) { return PushString(L, GetText()); }

int Control::ScriptSetVisible(lua_State* L)
{
    // lua_toboolean makes only nil and false false, so 0 or an empty string turns visibility on.
    if (lua_gettop(L) >= 1)
        SetVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::ScriptGetVisible(lua_State* L) { return PushBoolean(L, IsVisible()); }

int Control::ScriptSetFont(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetFont(Script::CheckString(L, 1, PAL::MaxPathBytes));
    return 0;
}

int Control::ScriptGetFont(lua_State* L) { return PushString(L, FontName); }

int Control::ScriptSetModulationColor(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetModulationColor(Script::ToColor(L, 1));
    return 0;
}

int Control::ScriptGetModulationColor(lua_State* L) { return Script::PushColor(L, ModulationColor); }

int Control::ScriptSetTextModulationColor(lua_State* L)
{
    // Written straight to the field, with no setter call, unlike the modulation colour above.
    if (lua_gettop(L) >= 1)
        TextModulationColor = Script::ToColor(L, 1);
    return 0;
}

int Control::ScriptGetTextModulationColor(lua_State* L) { return Script::PushColor(L, TextModulationColor); }

int Control::ScriptSetOpacity(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetOpacity(CheckFloat(L, 1));
    return 0;
}

// Reads GetEffectiveOpacity, not the value last given to SetOpacity.
int Control::ScriptGetOpacity(lua_State* L) { return PushNumber(L, GetEffectiveOpacity()); }

int Control::ScriptSetEnabled(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetEnabled(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::ScriptGetEnabled(lua_State* L) { return PushBoolean(L, IsEnabled()); }

int Control::ScriptSetName(lua_State* L)
{
    // Unlike skin, font and text, the name has no length bound here.
    if (lua_gettop(L) >= 1)
        Name = Core::String(luaL_checkstring(L, 1));
    return 0;
}

int Control::ScriptGetName(lua_State* L) { return PushString(L, Name); }

int Control::ScriptSetTabStop(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetTabStop(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::ScriptGetTabStop(lua_State* L) { return PushBoolean(L, TabStop); }

int Control::ScriptSetTabIndex(lua_State* L)
{
    // Truncated toward zero, so 2.7 becomes 2; SelectInParent uses this as the position in the
    // parent's tab order.
    if (lua_gettop(L) >= 1)
        TabIndex = Math::TruncateToInt32(luaL_checknumber(L, 1));
    return 0;
}

int Control::ScriptGetTabIndex(lua_State* L) { return PushNumber(L, TabIndex); }

int Control::ScriptDestroy(lua_State*)
{
    Destroy();
    return 0;
}

// Both rectangle getters push copies, so changing them in script leaves the control unchanged.
int Control::ScriptGetRectangle(lua_State* L) { return PushRectangleCopy(L, Rectangle); }
int Control::ScriptGetClientRectangle(lua_State* L) { return PushRectangleCopy(L, ClientRectangle); }
int Control::ScriptGetFocused(lua_State* L) { return PushBoolean(L, Focused); }

int Control::ScriptSetUserData(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetUserData(Script::ToCoreObject(L, 1));
    return 0;
}

// Pushes nothing when no user data is set, so the script receives no value.
int Control::ScriptGetUserData(lua_State* L)
{
    Core::Object* object = GetUserData();
    return object != nullptr ? object->PushToScript(L) : 0;
}

int Control::ScriptAddControl(lua_State* L)
{
    // Arguments that are not control handles reach AddControl as null.
    if (lua_gettop(L) >= 1)
        AddControl(ToControl(L, 1));
    return 0;
}

// A number selects by position, with negative values ignored and 1.9 taken as 1; a string selects
// by name; any other type or a miss returns no value.
int Control::ScriptGetControl(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    Control* child = nullptr;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        const int64_t index = Math::TruncateToInt64(lua_tonumber(L, 1));
        if (index >= 0)
            child = GetControl(static_cast<size_t>(index));
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        child = GetControl(Core::String(lua_tostring(L, 1)));
    }
    return child != nullptr ? child->PushToScript(L) : 0;
}

int Control::ScriptGetParent(lua_State* L) { return Parent != nullptr ? Parent->PushToScript(L) : 0; }
int Control::ScriptGetControlsCount(lua_State* L) { return PushNumber(L, static_cast<double>(Controls.size())); }

int Control::ScriptUpdatePosition(lua_State*)
{
    UpdatePosition();
    return 0;
}

} // namespace GUI
