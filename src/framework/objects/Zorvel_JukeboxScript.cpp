// JukeBox: the script class "JukeBox", its constructor and methods.
#include "Zorvel_Jukebox.h"

#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ScriptArguments.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

// Collects every argument from the first to the top of the stack as a path; luaL_checkstring
// raises a Lua error on any argument that is not a string or a number, and a call with no
// arguments gives an empty list, so Setup runs with no music.
std::vector<Core::String> PathArguments(lua_State* L)
{
    std::vector<Core::String> paths;
    for (int i = 1; i <= lua_gettop(L); ++i)
        paths.emplace_back(luaL_checkstring(L, i));
    return paths;
}

} // namespace

// Delegates to the path constructor, so a JukeBox made from a script gets the same Setup as one
// made in C++.
JukeBox::JukeBox(lua_State* L) : JukeBox(PathArguments(L)) {}

const char* const JukeBox::ScriptClassName = "JukeBox";

// Each entry binds a script method name to its member handler; the closing {nullptr, nullptr}
// entry ends the table.
const Script::MethodEntry<JukeBox> JukeBox::ScriptMethods[] = {
    {"PlayMusic", &JukeBox::ScriptPlayMusic},
    {"SetCurrentPlaylist", &JukeBox::ScriptSetCurrentPlaylist},
    {"StopMusic", &JukeBox::ScriptStopMusic},
    {"PauseMusic", &JukeBox::ScriptPauseMusic},
    {"RewindMusic", &JukeBox::ScriptRewindMusic},
    {"IsPlaying", &JukeBox::ScriptIsPlaying},
    {"SetMusicVolume", &JukeBox::ScriptSetMusicVolume},
    {"GetMusicVolume", &JukeBox::ScriptGetMusicVolume},
    {"SetRepeat", &JukeBox::ScriptSetRepeat},
    {"GetRepeat", &JukeBox::ScriptGetRepeat},
    {"SetShuffle", &JukeBox::ScriptSetShuffle},
    {"GetShuffle", &JukeBox::ScriptGetShuffle},
    {"SetFadeTime", &JukeBox::ScriptSetFadeTime},
    {"GetFadeTime", &JukeBox::ScriptGetFadeTime},
    {"GetCurrentTrack", &JukeBox::ScriptGetCurrentTrack},
    {"NextTrack", &JukeBox::ScriptNextTrack},
    {"PreviousTrack", &JukeBox::ScriptPreviousTrack},
    {nullptr, nullptr},
};

int JukeBox::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

int JukeBox::ScriptPlayMusic(lua_State* L)
{
    // Without an argument, -1 is passed, which is out of range, so Play takes the first track, or
    // a random unplayed one with shuffle on.
    Play(lua_gettop(L) >= 1 ? CheckInt32(L, 1) : -1);
    return 0;
}

int JukeBox::ScriptSetCurrentPlaylist(lua_State* L)
{
    // With no argument nothing is pushed, so the script gets no result rather than false.
    if (lua_gettop(L) < 1)
        return 0;
    // The script receives whether a playlist of that name was found and made current.
    return Script::PushBoolean(L, SetCurrentPlaylist(Core::String(luaL_checkstring(L, 1))));
}

int JukeBox::ScriptStopMusic(lua_State*)
{
    StopWithFade();
    return 0;
}

int JukeBox::ScriptPauseMusic(lua_State*)
{
    Pause();
    return 0;
}

int JukeBox::ScriptRewindMusic(lua_State*)
{
    Rewind();
    return 0;
}

int JukeBox::ScriptIsPlaying(lua_State* L)
{
    // This reports the current source's state, not the on flag that Play sets.
    return Script::PushBoolean(L, IsPlaying());
}

int JukeBox::ScriptSetMusicVolume(lua_State* L)
{
    // The volume is required and the fade time is optional; without a second argument the volume
    // changes at once (0 seconds), and with no argument at all nothing changes.
    if (lua_gettop(L) >= 1)
        SetVolume(static_cast<float>(luaL_checknumber(L, 1)),
                  lua_gettop(L) >= 2 ? static_cast<float>(luaL_checknumber(L, 2)) : 0.0f);
    return 0;
}

int JukeBox::ScriptGetMusicVolume(lua_State* L)
{
    return Script::PushNumber(L, GetVolume());
}

int JukeBox::ScriptSetRepeat(lua_State* L)
{
    // lua_toboolean follows Lua truth, so only nil and false turn repeat off; SetRepeat(0) from a
    // script turns it on.
    if (lua_gettop(L) >= 1)
        SetRepeat(lua_toboolean(L, 1) != 0);
    return 0;
}

int JukeBox::ScriptGetRepeat(lua_State* L)
{
    return Script::PushBoolean(L, GetRepeat());
}

int JukeBox::ScriptSetShuffle(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetShuffle(lua_toboolean(L, 1) != 0);
    return 0;
}

int JukeBox::ScriptGetShuffle(lua_State* L)
{
    return Script::PushBoolean(L, GetShuffle());
}

int JukeBox::ScriptSetFadeTime(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetFadeTime(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int JukeBox::ScriptGetFadeTime(lua_State* L)
{
    return Script::PushNumber(L, GetFadeTime());
}

int JukeBox::ScriptGetCurrentTrack(lua_State* L)
{
    // Pushed as a number, -1 while stopped.
    return Script::PushNumber(L, GetCurrentTrack());
}

int JukeBox::ScriptNextTrack(lua_State*)
{
    NextTrack();
    return 0;
}

int JukeBox::ScriptPreviousTrack(lua_State*)
{
    PreviousTrack();
    return 0;
}

} // namespace Zorvel
