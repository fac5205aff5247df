// SpriteAnimation: the script class "SpriteAnimation", its constructor and
// methods.
#include "Zorvel_SpriteAnimation.h"

#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Renderer_TextureRegistry.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ScriptArguments.h"

#include <lua.hpp>

namespace Zorvel {

using Script::PushNumber;

// With more than three arguments, arguments 4 onward each add one frame with that delay, in order.
// For example, ("walk.png", 4, 2, 0.1, 0.1, 0.2) gives three frames cut from a 4 x 2 grid. With
// three or fewer arguments nothing is built, yet the object is still held below.
SpriteAnimation::SpriteAnimation(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count > 3) {
        const Core::String fileName(luaL_checkstring(L, 1));
        const int32_t columns = CheckInt32(L, 2);
        const int32_t rows = CheckInt32(L, 3);
        DelayList delays;
        for (int i = 4; i <= count; ++i)
            delays.push_back(static_cast<float>(luaL_checknumber(L, i)));
        // The texture is loaded from the name first, then cut into frames; any bad argument raises
        // a Lua error before anything is built.
        Build(Renderer::LoadTexture(fileName, true), columns, rows, delays);
    }
    // A script may build sprites from it all level long, though no sprite
    // holds it for a while: the game keeps it until the level ends.
    if (ObjectHost* host = ObjectHost::Current())
        host->HoldUntilLevelEnds(this);
}

// Must match the metatable name PushToScript gives the handle, or the script methods will not be
// found.
const char* const SpriteAnimation::ScriptClassName = "SpriteAnimation";

// The null pair ends the table; an entry added after it is never seen.
const Script::MethodEntry<SpriteAnimation> SpriteAnimation::ScriptMethods[] = {
    {"SetName", &SpriteAnimation::ScriptSetName},
    {"GetName", &SpriteAnimation::ScriptGetName},
    {"GetFrameWidth", &SpriteAnimation::ScriptGetFrameWidth},
    {"GetFrameHeight", &SpriteAnimation::ScriptGetFrameHeight},
    {"GetFramesCount", &SpriteAnimation::ScriptGetFramesCount},
    {"GetFrameDelay", &SpriteAnimation::ScriptGetFrameDelay},
    {"SetLoopStartingFrame", &SpriteAnimation::ScriptSetLoopStartingFrame},
    {"GetLoopStartingFrame", &SpriteAnimation::ScriptGetLoopStartingFrame},
    {"SetLoopEndingFrame", &SpriteAnimation::ScriptSetLoopEndingFrame},
    {"GetLoopEndingFrame", &SpriteAnimation::ScriptGetLoopEndingFrame},
    {nullptr, nullptr},
};

int SpriteAnimation::PushToScript(lua_State* L)
{
    // The handle stores the Core::Object base pointer, which AnimationArgument in the sprite
    // script code later downcasts with dynamic_cast.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

int SpriteAnimation::ScriptSetName(lua_State* L)
{
    // Called with no argument, the name is unchanged; a non-string argument that Lua cannot
    // convert raises an error.
    if (lua_gettop(L) >= 1)
        ChangeName(Core::String(luaL_checkstring(L, 1)));
    return 0;
}

int SpriteAnimation::ScriptGetName(lua_State* L)
{
    const Core::String name = Name();
    // The length is passed, so a name containing zero bytes reaches the script whole.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int SpriteAnimation::ScriptGetFrameWidth(lua_State* L)
{
    return PushNumber(L, FrameWidth());
}

int SpriteAnimation::ScriptGetFrameHeight(lua_State* L)
{
    return PushNumber(L, FrameHeight());
}

int SpriteAnimation::ScriptGetFramesCount(lua_State* L)
{
    return PushNumber(L, FramesCount());
}

int SpriteAnimation::ScriptGetFrameDelay(lua_State* L)
{
    // Without an index it returns no value, so the script receives nil rather than 0.
    if (lua_gettop(L) < 1)
        return 0;
    return PushNumber(L, FrameDelay(CheckInt32(L, 1)));
}

int SpriteAnimation::ScriptSetLoopStartingFrame(lua_State* L)
{
    // The setters ignore a call with no argument; the range of the index is left to
    // ChangeLoopStartingFrame.
    if (lua_gettop(L) >= 1)
        ChangeLoopStartingFrame(CheckInt32(L, 1));
    return 0;
}

int SpriteAnimation::ScriptGetLoopStartingFrame(lua_State* L)
{
    return PushNumber(L, LoopStartingFrame());
}

int SpriteAnimation::ScriptSetLoopEndingFrame(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        ChangeLoopEndingFrame(CheckInt32(L, 1));
    return 0;
}

int SpriteAnimation::ScriptGetLoopEndingFrame(lua_State* L)
{
    return PushNumber(L, LoopEndingFrame());
}

} // namespace Zorvel
