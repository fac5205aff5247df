// The "ZorPlayer" script class: read-only views of a session's player.
#include "Zorvel_ZorPlayer.h"

#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace Zorvel {

// Script method table mapping each script name to its member function; the {nullptr, nullptr}
// entry marks the end of the list.
const Script::MethodEntry<ZorPlayer> ZorPlayer::ScriptMethods[] = {
    {"GetName", &ZorPlayer::ScriptGetName},
    {"IsLocal", &ZorPlayer::ScriptIsLocal},
    {"IsHost", &ZorPlayer::ScriptIsHost},
    {"GetID", &ZorPlayer::ScriptGetID},
    {"GetPingTime", &ZorPlayer::ScriptGetPingTime},
    {nullptr, nullptr},
};

int ZorPlayer::ScriptGetName(lua_State* L)
{
    // Pushes the name with its explicit length, so embedded zero bytes are kept, and returns one
    // result.
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int ZorPlayer::ScriptIsLocal(lua_State* L)
{
    return Script::PushBoolean(L, local_);
}

int ZorPlayer::ScriptIsHost(lua_State* L)
{
    return Script::PushBoolean(L, host_);
}

int ZorPlayer::ScriptGetID(lua_State* L)
{
    return Script::PushNumber(L, id_);
}

int ZorPlayer::ScriptGetPingTime(lua_State* L)
{
    return Script::PushNumber(L, pingTime_);
}

} // namespace Zorvel
