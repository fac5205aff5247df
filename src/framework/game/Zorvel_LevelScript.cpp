// The script methods of Zorvel::Level.
#include "Zorvel_Level.h"

#include "Zorvel_GameObject.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Viewport.h"

#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"

#include <optional>
#include <vector>

#include <lua.hpp>

namespace Zorvel {

namespace {

// True when the argument at index is a number or a numeric string: an index
// rather than a name.
bool IsIndexArgument(lua_State* L, int index)
{
    // lua_type tells a real number from a string, and lua_isnumber then accepts only strings Lua
    // can convert, so "2" counts as an index and a digits-only name is never looked up by name.
    const int type = lua_type(L, index);
    return type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, index));
}

// The argument at index truncated toward zero as a 0-based index; none for
// negatives and values beyond every list.
std::optional<uint32_t> ToIndex(lua_State* L, int index)
{
    // lua_tonumber also converts numeric strings. Both bounds are exclusive, so the cast fits in
    // 32 bits and truncates toward zero: 3.9 gives 3 and -0.5 gives 0, while -1 and 4294967296
    // give none.
    const lua_Number number = lua_tonumber(L, index);
    if (number > -1.0 && number < 4294967296.0)
        return static_cast<uint32_t>(number);
    return std::nullopt;
}

} // namespace

const char* const Level::ScriptClassName = "Level";

// Maps each Lua method name to the member function that serves it; the closing pair of nulls ends
// the table.
const Script::MethodEntry<Level> Level::ScriptMethods[] = {
    {"ObjectFunction", &Level::ObjectFunction},
    {"AddManagedObject", &Level::AddManagedObjectMethod},
    {"SetName", &Level::SetNameMethod},
    {"GetName", &Level::GetNameMethod},
    {"AddLayer", &Level::AddLayerMethod},
    {"GetLayersCount", &Level::GetLayersCountMethod},
    {"GetLayer", &Level::GetLayerMethod},
    {"AddViewport", &Level::AddViewportMethod},
    {"RemoveViewport", &Level::RemoveViewportMethod},
    {"GetViewportsCount", &Level::GetViewportsCountMethod},
    {"GetViewport", &Level::GetViewportMethod},
    {"CreateJukeBox", &Level::CreateJukeBoxMethod},
    {"GetJukeBox", &Level::GetJukeBoxMethod},
    {"SetClearBackBuffer", &Level::SetClearBackBufferMethod},
    {"GetClearBackBuffer", &Level::GetClearBackBufferMethod},
    {"SetClearColor", &Level::SetClearColorMethod},
    {"GetClearColor", &Level::GetClearColorMethod},
    {"GetGameObjects", &Level::GetGameObjectsMethod},
    {"GetGameObjectsByName", &Level::GetGameObjectsByNameMethod},
    {"SetScript", &Level::SetScriptMethod},
    {"RunScript", &Level::RunScriptMethod},
    {nullptr, nullptr},
};

int Level::ObjectFunction(lua_State* L)
{
    return Script::CallObjectFunction(L, script_);
}

int Level::AddManagedObjectMethod(lua_State* L)
{
    // Returns no values unless there are two arguments with a userdata first; luaL_checkstring
    // then raises a Lua error when the second is neither a string nor a number.
    if (lua_gettop(L) < 2 || !lua_isuserdata(L, 1))
        return 0;
    luaL_checkstring(L, 2);
    Core::Object* object = Script::ToCoreObject(L, 1);
    // The result is true only when a core object was recovered from the userdata and
    // AddManagedObject accepted it.
    lua_pushboolean(L, object != nullptr && AddManagedObject(object));
    return 1;
}

int Level::SetNameMethod(lua_State* L)
{
    // Without an argument the name is left as it is; a number is accepted and turned into its
    // string form by luaL_checkstring.
    if (lua_gettop(L) >= 1)
        SetName(luaL_checkstring(L, 1));
    return 0;
}

int Level::GetNameMethod(lua_State* L)
{
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Level::AddLayerMethod(lua_State* L)
{
    // Only userdata is passed on; dynamic_cast gives null for an object that is not a Layer.
    if (lua_isuserdata(L, 1))
        AddLayer(dynamic_cast<Layer*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int Level::GetLayersCountMethod(lua_State* L)
{
    // Scripts address layers from 0 to this count minus 1, since ToIndex keeps indices 0-based.
    lua_pushinteger(L, static_cast<lua_Integer>(layers_.size()));
    return 1;
}

int Level::GetLayerMethod(lua_State* L)
{
    Layer* layer = nullptr;
    if (IsIndexArgument(L, 1)) {
        if (const std::optional<uint32_t> index = ToIndex(L, 1))
            layer = LayerAt(*index);
    } else {
        layer = LayerByName(luaL_checkstring(L, 1));
    }
    // Returning 0 when nothing matched gives the caller no value, which Lua reads as nil.
    return layer != nullptr ? layer->PushToScript(L) : 0;
}

int Level::CreateJukeBoxMethod(lua_State* L)
{
    // nil leaves the level without music; values that are not a JukeBox
    // are ignored.
    if (lua_gettop(L) < 1)
        return 0;
    if (lua_isnil(L, 1)) {
        SetJukeBox(nullptr);
    } else if (auto* jukeBox = dynamic_cast<JukeBox*>(Script::ToCoreObject(L, 1))) {
        SetJukeBox(jukeBox);
    }
    return 0;
}

int Level::GetJukeBoxMethod(lua_State* L)
{
    JukeBox* jukeBox = GetJukeBox();
    if (jukeBox == nullptr) {
        // Unlike GetLayer and GetViewport, a missing jukebox is returned as an explicit nil.
        lua_pushnil(L);
        return 1;
    }
    return jukeBox->PushToScript(L);
}

int Level::AddViewportMethod(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        AddViewport(dynamic_cast<Viewport*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int Level::RemoveViewportMethod(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        RemoveViewport(dynamic_cast<Viewport*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int Level::GetViewportsCountMethod(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(viewports_.size()));
    return 1;
}

int Level::GetViewportMethod(lua_State* L)
{
    Viewport* viewport = nullptr;
    // Same lookup as GetLayer: a number or numeric string is a 0-based index, and anything else
    // must be a name.
    if (IsIndexArgument(L, 1)) {
        if (const std::optional<uint32_t> index = ToIndex(L, 1))
            viewport = ViewportAt(*index);
    } else {
        viewport = ViewportByName(luaL_checkstring(L, 1));
    }
    if (viewport == nullptr)
        return 0;
    return viewport->PushToScript(L);
}

int Level::SetClearBackBufferMethod(lua_State* L)
{
    // lua_toboolean follows Lua truth, so only nil and false turn clearing off; 0 and empty
    // strings turn it on.
    if (lua_gettop(L) >= 1)
        SetClearBackBuffer(lua_toboolean(L, 1) != 0);
    return 0;
}

int Level::GetClearBackBufferMethod(lua_State* L)
{
    lua_pushboolean(L, clearBackBuffer_);
    return 1;
}

int Level::SetClearColorMethod(lua_State* L)
{
    // The colour comes from the last argument given.
    if (lua_gettop(L) >= 1 && lua_istable(L, 1))
        SetClearColor(Script::ToColor(L, lua_gettop(L)));
    return 0;
}

int Level::GetClearColorMethod(lua_State* L)
{
    Script::PushColor(L, clearColor_);
    return 1;
}

namespace {

// Pushes a table holding the objects at keys 1, 2, 3 ...; returns 1.
int PushObjectTable(lua_State* L, const std::vector<GameObject*>& objects)
{
    // The array part is sized up front; each object is pushed above the table, and lua_rawseti
    // stores it at keys 1 to n, so # and ipairs see the whole list.
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int key = 1;
    for (GameObject* object : objects) {
        object->PushToScript(L);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

} // namespace

int Level::GetGameObjectsMethod(lua_State* L)
{
    std::vector<GameObject*> objects;
    // No argument or nil returns every object; a name filters by it, and any other type raises a
    // Lua error.
    if (!lua_isnoneornil(L, 1))
        CollectGameObjectsByName(luaL_checkstring(L, 1), objects);
    else
        CollectGameObjects(objects);
    return PushObjectTable(L, objects);
}

int Level::GetGameObjectsByNameMethod(lua_State* L)
{
    // Without an argument this returns nothing at all, where GetGameObjects would return every
    // object.
    if (lua_gettop(L) < 1)
        return 0;
    std::vector<GameObject*> objects;
    CollectGameObjectsByName(luaL_checkstring(L, 1), objects);
    return PushObjectTable(L, objects);
}

int Level::SetScriptMethod(lua_State* L)
{
    // Only records the file through SetScriptFile; running it is left to RunScript's AttachScript.
    if (lua_gettop(L) >= 1)
        SetScriptFile(luaL_checkstring(L, 1));
    return 0;
}

int Level::RunScriptMethod(lua_State*)
{
    AttachScript();
    return 0;
}

} // namespace Zorvel
