// The "ZorNet" script class: groups, text messages, players and the
// prototypes of networked objects. A method called with too few arguments
// returns nothing.
#include "Zorvel_ZorNet.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_NetScriptArguments.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorPlayer.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

// dynamic_cast gives null when the argument is not a T, so a wrong type reaches the method as
// null.
template <class T>
T* ObjectArgument(lua_State* L, int index)
{
    return dynamic_cast<T*>(Script::ToCoreObject(L, index));
}

// lua_tolstring also turns a number argument into text in place, and any other type gives an empty
// string. The explicit length keeps text holding zero bytes whole.
Core::String TextArgument(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text != nullptr ? Core::String(text, length) : Core::String();
}

} // namespace

// The script names of ZorNet's methods, ended by a null pair.
const Script::MethodEntry<ZorNet> ZorNet::ScriptMethods[] = {
    {"AddBaseNetObject", &ZorNet::ScriptAddBaseNetObject},
    {"RemoveNetObjectsControlledBy", &ZorNet::ScriptRemoveNetObjectsControlledBy},
    {"CreateGroup", &ZorNet::ScriptCreateGroup},
    {"DestroyGroup", &ZorNet::ScriptDestroyGroup},
    {"SendTextMessage", &ZorNet::ScriptSendTextMessage},
    {"SendTextMessageToPlayer", &ZorNet::ScriptSendTextMessageToPlayer},
    {"SendDataMessage", &ZorNet::ScriptSendDataMessage},
    {"SendDataMessageToPlayer", &ZorNet::ScriptSendDataMessageToPlayer},
    {"QueryPlayer", &ZorNet::ScriptQueryPlayer},
    {"QueryGroup", &ZorNet::ScriptQueryGroup},
    {"GetSessionPlayers", &ZorNet::ScriptGetSessionPlayers},
    {"GetSessionPlayersNumber", &ZorNet::ScriptGetSessionPlayersNumber},
    {"GetLocalPlayer", &ZorNet::ScriptGetLocalPlayer},
    {"GetBroadcastTimeOut", &ZorNet::ScriptGetBroadcastTimeOut},
    {nullptr, nullptr},
};

// Argument 1 is the prototype object and argument 2 its base name. A non-object or missing hooks
// give RegisterBaseNetObject a null, and false comes back.
int ZorNet::ScriptAddBaseNetObject(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    Core::Object* object = Script::ToCoreObject(L, 1);
    GameObject* prototype = hooks_ != nullptr && object != nullptr ? hooks_->AsGameObject(object) : nullptr;
    return Script::PushBoolean(L, RegisterBaseNetObject(prototype, TextArgument(L, 2)));
}

// Pushes no result. A non-player argument becomes null and removes nothing.
int ZorNet::ScriptRemoveNetObjectsControlledBy(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        RemoveNetObjectsControlledBy(ObjectArgument<ZorPlayer>(L, 1));
    return 0;
}

int ZorNet::ScriptCreateGroup(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    return Script::PushBoolean(L, CreateGroup(ObjectArgument<ZorGroup>(L, 1)));
}

int ZorNet::ScriptDestroyGroup(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    return Script::PushBoolean(L, DestroyGroup(ObjectArgument<ZorGroup>(L, 1)));
}

// The argument count chooses the call. Two arguments send with the flag false, three pass argument
// 3 as the flag, and four or more send to the group in argument 3 with argument 4 as the flag.
int ZorNet::ScriptSendTextMessage(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count < 2)
        return 0;
    const bool reliable = lua_toboolean(L, 1) != 0;
    const Core::String text = TextArgument(L, 2);
    if (count == 2)
        return Script::PushBoolean(L, SendTextMessage(reliable, text, false));
    if (count == 3)
        return Script::PushBoolean(L, SendTextMessage(reliable, text, lua_toboolean(L, 3) != 0));
    return Script::PushBoolean(
        L, SendTextMessageToGroup(reliable, text, ObjectArgument<ZorGroup>(L, 3), lua_toboolean(L, 4) != 0));
}

int ZorNet::ScriptSendTextMessageToPlayer(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return 0;
    // lua_toboolean of an absent argument 4 is false, so three arguments are enough.
    return Script::PushBoolean(L, SendTextMessageToPlayer(lua_toboolean(L, 1) != 0, TextArgument(L, 2),
                                                          ObjectArgument<ZorPlayer>(L, 3), lua_toboolean(L, 4) != 0));
}

int ZorNet::ScriptSendDataMessage(lua_State*)
{
    return 0;
}

int ZorNet::ScriptSendDataMessageToPlayer(lua_State*)
{
    return 0;
}

int ZorNet::ScriptQueryPlayer(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // A number argument looks the player up by id, anything else by name text.
    if (lua_type(L, 1) == LUA_TNUMBER)
        return PushOrNil(L, FindPlayer(ScriptIdArgument(L, 1)));
    return PushOrNil(L, FindPlayer(TextArgument(L, 1)));
}

int ZorNet::ScriptQueryGroup(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count < 1)
        return 0;
    // An optional second argument gives the player the group is looked up for. A non-player there
    // is null.
    const ZorPlayer* player = count >= 2 ? ObjectArgument<ZorPlayer>(L, 2) : nullptr;
    if (lua_type(L, 1) == LUA_TNUMBER)
        return PushOrNil(L, FindGroup(ScriptIdArgument(L, 1), player));
    return PushOrNil(L, FindGroup(TextArgument(L, 1), player));
}

// Nil when the session has no players, else an array table from index 1. lua_rawseti pops each
// pushed handle into it.
int ZorNet::ScriptGetSessionPlayers(lua_State* L)
{
    const std::vector<Core::ObjectPtr> players = GetSessionPlayers();
    if (players.empty()) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, static_cast<int>(players.size()), 0);
    int index = 1;
    for (const Core::ObjectPtr& player : players) {
        player.GetAs<ZorPlayer>()->PushToScript(L);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int ZorNet::ScriptGetSessionPlayersNumber(lua_State* L)
{
    return Script::PushNumber(L, GetSessionPlayersNumber());
}

int ZorNet::ScriptGetLocalPlayer(lua_State* L)
{
    return PushOrNil(L, LocalPlayer());
}

int ZorNet::ScriptGetBroadcastTimeOut(lua_State* L)
{
    return Script::PushNumber(L, broadcastTimeOut_);
}

} // namespace Zorvel
