// ListBox: the script class "ListBox".
#include "Gui_ListBox.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"

#include <cmath>

#include <lua.hpp>

namespace GUI {

namespace {

// A list item argument, else null.
ListItem* ToListItem(lua_State* L, int index) { return dynamic_cast<ListItem*>(Script::ToCoreObject(L, index)); }

// Null pushes nothing, so the script gets no value back.
int PushObject(lua_State* L, Core::Object* object) { return object != nullptr ? object->PushToScript(L) : 0; }

} // namespace

const char* const ListBox::ScriptClassName = "ListBox";

// Scripts look methods up by name, and the null pair ends the table.
const Script::MethodEntry<ListBox> ListBox::ScriptMethods[] = {
    {"SetVisible", &ListBox::ScriptSetVisible},
    {"AddItem", &ListBox::ScriptAddItem},
    {"RemoveItem", &ListBox::ScriptRemoveItem},
    {"ClearItems", &ListBox::ScriptClearItems},
    {"GetItem", &ListBox::ScriptGetItem},
    {"GetItemsCount", &ListBox::ScriptGetItemsCount},
    {"GetSelectedString", &ListBox::ScriptGetSelectedString},
    {"GetSelectedData", &ListBox::ScriptGetSelectedData},
    {"GetSelectedIndex", &ListBox::ScriptGetSelectedIndex},
    {"SetPosition", &ListBox::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(ListBox),
    {"SetModulationColor", &ListBox::ScriptSetModulationColor},
    {"SetOpacity", &ListBox::ScriptSetOpacity},
    {"SetEnabled", &ListBox::ScriptSetEnabled},
    {"UpdatePosition", &ListBox::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int ListBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

int ListBox::ScriptAddItem(lua_State* L)
{
    // With no argument nothing happens. An argument that is not a list item becomes null, and
    // AddItem ignores null.
    if (lua_gettop(L) >= 1)
        AddItem(ToListItem(L, 1));
    return 0;
}

int ListBox::ScriptRemoveItem(lua_State* L)
{
    // An argument that is not an item erases nothing, but the bar is still recomputed.
    if (lua_gettop(L) >= 1)
        RemoveItem(ToListItem(L, 1));
    return 0;
}

int ListBox::ScriptClearItems(lua_State*)
{
    ClearItems();
    return 0;
}

int ListBox::ScriptGetItem(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // luaL_checknumber raises a Lua error for a non-number. The index is 0-based and truncated, so
    // 2.9 gives item 2.
    const lua_Number index = std::trunc(luaL_checknumber(L, 1));
    // A negative index, NaN or an index past the end returns no value.
    if (!(index >= 0 && index < static_cast<lua_Number>(items_.size())))
        return 0;
    return PushObject(L, GetItem(static_cast<size_t>(index)));
}

int ListBox::ScriptGetItemsCount(lua_State* L) { return Script::PushNumber(L, static_cast<double>(items_.size())); }

int ListBox::ScriptGetSelectedString(lua_State* L)
{
    const Core::String text = GetSelectedString();
    // The pushed length keeps any zero bytes. With no selected item the script gets "".
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int ListBox::ScriptGetSelectedData(lua_State* L) { return PushObject(L, GetSelectedData()); }
// The index may be at or past the end of the items.
int ListBox::ScriptGetSelectedIndex(lua_State* L) { return Script::PushNumber(L, selectedIndex_); }

} // namespace GUI
