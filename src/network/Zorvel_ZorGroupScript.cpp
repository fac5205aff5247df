// The "ZorGroup" script class: a group's name, id, owner and players.
#include "Zorvel_ZorGroup.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_NetScriptArguments.h"
#include "Zorvel_ZorPlayer.h"

#include <lua.hpp>

namespace Zorvel {

// Exposes a group to Lua. The table pairs each script method name with a member function and ends
// with a null pair. Each member reads its argument from stack slot 1 and pushes its result. The
// getters push the name, the id, the owner or the player count. The player methods take a player
// object, an id number or a name string, and push either a boolean or the found player (nil when
// there is none).
const Script::MethodEntry<ZorGroup> ZorGroup::ScriptMethods[] = {
    {"GetName", &ZorGroup::ScriptGetName},
    {"GetID", &ZorGroup::ScriptGetID},
    {"GetOwner", &ZorGroup::ScriptGetOwner},
    {"AddPlayer", &ZorGroup::ScriptAddPlayer},
    {"RemovePlayer", &ZorGroup::ScriptRemovePlayer},
    {"QueryPlayer", &ZorGroup::ScriptQueryPlayer},
    {"GetSize", &ZorGroup::ScriptGetSize},
    {nullptr, nullptr},
};

int ZorGroup::ScriptGetName(lua_State* L)
{
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int ZorGroup::ScriptGetID(lua_State* L)
{
    return Script::PushNumber(L, id_);
}

int ZorGroup::ScriptGetOwner(lua_State* L)
{
    return PushOrNil(L, GetOwner());
}

int ZorGroup::ScriptAddPlayer(lua_State* L)
{
    // Returns no values, not false, when the first argument is not userdata. A userdata that is
    // not a player reaches AddPlayer as a null pointer, because the dynamic_cast fails.
    if (!lua_isuserdata(L, 1))
        return 0;
    return Script::PushBoolean(L, AddPlayer(dynamic_cast<ZorPlayer*>(Script::ToCoreObject(L, 1))));
}

int ZorGroup::ScriptRemovePlayer(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // A number is taken as a player id. Anything else goes through lua_tolstring, so a string
    // names the player, while a table or nil gives a null name and pushes false.
    if (lua_type(L, 1) == LUA_TNUMBER)
        return Script::PushBoolean(L, RemovePlayer(ScriptIdArgument(L, 1)));
    size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    return Script::PushBoolean(L, name != nullptr && RemovePlayer(Core::String(name, length)));
}

int ZorGroup::ScriptQueryPlayer(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // The same dispatch as RemovePlayer: an id number or a name string, and nil is pushed when no
    // player matches or the argument cannot be read as a string.
    if (lua_type(L, 1) == LUA_TNUMBER)
        return PushOrNil(L, FindPlayer(ScriptIdArgument(L, 1)));
    size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    return PushOrNil(L, name != nullptr ? FindPlayer(Core::String(name, length)) : nullptr);
}

int ZorGroup::ScriptGetSize(lua_State* L)
{
    return Script::PushNumber(L, static_cast<double>(players_.size()));
}

} // namespace Zorvel
