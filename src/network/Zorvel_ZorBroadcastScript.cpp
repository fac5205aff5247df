// The "ZorBroadcast" script class: read-only views of a discovered session.
#include "Zorvel_ZorBroadcast.h"

#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace Zorvel {

// The null pair ends the table.
const Script::MethodEntry<ZorBroadcast> ZorBroadcast::ScriptMethods[] = {
    {"GetNetworkID", &ZorBroadcast::ScriptGetNetworkID},
    {"GetHostName", &ZorBroadcast::ScriptGetHostName},
    {"GetSessionMaxPlayers", &ZorBroadcast::ScriptGetSessionMaxPlayers},
    {"GetSessionPlayersNumber", &ZorBroadcast::ScriptGetSessionPlayersNumber},
    {"IsPasswordProtected", &ZorBroadcast::ScriptIsPasswordProtected},
    {nullptr, nullptr},
};

int ZorBroadcast::ScriptGetNetworkID(lua_State* L)
{
    // Pushed with an explicit length, so no terminator is needed.
    lua_pushlstring(L, networkId.data(), networkId.size());
    return 1;
}

int ZorBroadcast::ScriptGetHostName(lua_State* L)
{
    // Pushes the session name, not the host's address.
    lua_pushlstring(L, sessionName.data(), sessionName.size());
    return 1;
}

int ZorBroadcast::ScriptGetSessionMaxPlayers(lua_State* L)
{
    return Script::PushNumber(L, maxPlayers);
}

int ZorBroadcast::ScriptGetSessionPlayersNumber(lua_State* L)
{
    return Script::PushNumber(L, players);
}

int ZorBroadcast::ScriptIsPasswordProtected(lua_State* L)
{
    return Script::PushBoolean(L, passwordProtected);
}

} // namespace Zorvel
