// The Game's script methods.
#include "Zorvel_Game.h"

#include "Collision2D_CollisionActor.h"
#include "Core_ScriptHandle.h"
#include "Engine_Application.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_GameScriptMethods.h"
#include "Zorvel_Level.h"
#include "Zorvel_ScriptArguments.h"
#include "Zorvel_ZorNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <lua.hpp>

namespace Zorvel {

// The entries come from ZORVEL_GAME_SCRIPT_METHODS. The null pair marks the end of the table.
const Script::MethodEntry<Game> Game::ScriptMethods[] = {
    ZORVEL_GAME_SCRIPT_METHODS(Game)
    {nullptr, nullptr},
};

namespace {

using Script::PushBoolean;
using Script::PushNumber;

int Count(lua_State* L)
{
    // This is the number of arguments the script passed, meaning the height of the Lua stack on
    // entry.
    return lua_gettop(L);
}

Core::String StringArgument(lua_State* L, int index)
{
    size_t length = 0;
    // luaL_checklstring raises a Lua error for an argument that is neither a string nor a number.
    // The explicit length keeps embedded zero bytes.
    const char* text = luaL_checklstring(L, index, &length);
    return Core::String(std::string_view(text, length));
}



int PushString(lua_State* L, const Core::String& text)
{
    lua_pushlstring(L, text.data(), text.size());
    // One value is pushed, which is the result count the script sees.
    return 1;
}

// An engine that is not a Core::Object is marked live while the Game owns
// it, so that a handle kept after its deletion raises a script error.
int PushEngine(lua_State* L, void* engine, const char* className)
{
    // A null engine pushes nothing, so a script reading the result gets nil.
    if (engine == nullptr)
        return 0;
    // A serial of 0 means the engine is not yet registered. It is therefore registered only on the
    // first push.
    if (Core::GetLiveSerial(engine) == 0)
        Core::RegisterLiveObject(engine);
    return Core::PushScriptHandle(L, engine, className);
}

// A table of the names at keys 1, 2, ...; nothing for no names.
int PushNames(lua_State* L, const std::vector<Core::String>& names)
{
    if (names.empty())
        return 0;
    // Preallocation is capped at 2^20 slots. A longer list still fills completely, and the table
    // just grows.
    lua_createtable(L, static_cast<int>(std::min<size_t>(names.size(), 1u << 20)), 0);
    int key = 1;
    for (const Core::String& name : names) {
        PushString(L, name);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

// The session record of a "ZorBroadcast" handle at index, or null.
ZorBroadcast* SessionArgument(lua_State* L, int index)
{
    const Script::BindingInfo* info = Script::GetBindingInfo(L, index);
    // Checking the class name keeps a userdata of another class from being read as a ZorBroadcast.
    if (info == nullptr || std::strcmp(info->className, ZorBroadcast::ScriptClassName) != 0)
        return nullptr;
    return static_cast<ZorBroadcast*>(Script::ToObject(L, index));
}

} // namespace

int Game::ScriptObjectFunction(lua_State* L)
{
    // The call is forwarded to the Game's script through Script::CallObjectFunction.
    return Script::CallObjectFunction(L, GetScript());
}

// ---- Window and paths ---------------------------------------------------------------

int Game::ScriptSetTitle(lua_State* L)
{
    if (Count(L) >= 1)
        SetWindowTitle(StringArgument(L, 1));
    return 0;
}

int Game::ScriptGetTitle(lua_State* L)
{
    return PushString(L, GetWindowTitle());
}

int Game::ScriptSetIcon(lua_State* L)
{
    if (Count(L) >= 1)
        SetWindowIcon(StringArgument(L, 1));
    return 0;
}

int Game::ScriptGetIcon(lua_State* L)
{
    return PushString(L, GetWindowIcon());
}

int Game::ScriptGetDirectory(lua_State* L)
{
    return PushString(L, Directory());
}

int Game::ScriptGetExecutableName(lua_State* L)
{
    return PushString(L, ExecutableName());
}

int Game::ScriptGetExecutableNameNoExtension(lua_State* L)
{
    return PushString(L, ExecutableNameNoExtension());
}

// ---- Levels -----------------------------------------------------------------------

int Game::ScriptGetCurrentLevel(lua_State* L)
{
    Level* level = CurrentLevel();
    return level != nullptr ? level->PushToScript(L) : 0;
}

int Game::ScriptGetCurrentLevelIndex(lua_State* L)
{
    return PushNumber(L, CurrentLevelIndex());
}

int Game::ScriptGetLevelsCount(lua_State* L)
{
    return PushNumber(L, LevelsCount());
}

int Game::ScriptGoToLevel(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // lua_isnumber is also true for numeric strings. A script passing "3" therefore goes by index
    // through CheckLow32, not by name.
    if (lua_isnumber(L, 1))
        RequestLevel(CheckLow32(L, 1));
    else
        RequestLevelByName(StringArgument(L, 1));
    return 0;
}

int Game::ScriptGoToNextLevel(lua_State*)
{
    GoToNextLevel();
    return 0;
}

int Game::ScriptGoToPreviousLevel(lua_State*)
{
    GoToPreviousLevel();
    return 0;
}

int Game::ScriptGoToLastLevel(lua_State*)
{
    GoToLastLevel();
    return 0;
}

int Game::ScriptGoToFirstLevel(lua_State*)
{
    GoToFirstLevel();
    return 0;
}

int Game::ScriptGoToStartingLevel(lua_State*)
{
    GoToStartingLevel();
    return 0;
}

int Game::ScriptRestartLevel(lua_State*)
{
    RestartLevel();
    return 0;
}

int Game::ScriptSave(lua_State* L)
{
    // This only records the request. The save itself happens when the pending file operation is
    // carried out.
    if (Count(L) >= 1)
        RequestSave(StringArgument(L, 1));
    return 0;
}

int Game::ScriptLoad(lua_State* L)
{
    if (Count(L) >= 1)
        RequestLoad(StringArgument(L, 1));
    return 0;
}

// ---- Engines, volume and resolution --------------------------------------------------

int Game::ScriptGetCollisionEngine(lua_State* L)
{
    return PushEngine(L, collisionEngine_, "CollisionEngine");
}

int Game::ScriptGetPhysicsEngine(lua_State* L)
{
    return PushEngine(L, physicsEngine_, "PhysicsEngine");
}

int Game::ScriptGetSoundEngine(lua_State*)
{
    // This always returns no values, so scripts receive nil.
    return 0;
}

int Game::ScriptGetNetworkEngine(lua_State* L)
{
    if (network_ == nullptr)
        return 0;
    // This uses the same registration rule as PushEngine, but the network object pushes its own
    // handle.
    if (Core::GetLiveSerial(network_) == 0)
        Core::RegisterLiveObject(network_);
    return network_->PushToScript(L);
}

int Game::ScriptGetSceneGraph(lua_State*)
{
    return 0;
}

int Game::ScriptSetMasterVolume(lua_State* L)
{
    // The Lua number is narrowed to float before it becomes the master gain.
    if (Count(L) >= 1)
        SetMasterGain(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Game::ScriptGetMasterVolume(lua_State* L)
{
    return PushNumber(L, MasterGain());
}

int Game::ScriptGetResolutionWidth(lua_State* L)
{
    return PushNumber(L, ResolutionWidth());
}

int Game::ScriptGetResolutionHeight(lua_State* L)
{
    return PushNumber(L, ResolutionHeight());
}

// ---- Collision assets ----------------------------------------------------------------

int Game::ScriptAddCollisionAssets(lua_State* L)
{
    if (Count(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    // Only a collision actor becomes an asset, and only once: the Game
    // deletes each asset when it frees them.
    auto* asset = dynamic_cast<Collision2D::CollisionActor*>(Script::ToCoreObject(L, 1));
    // Assets are matched by raw pointer, so a second call with the same actor adds nothing.
    const auto kept = [asset](const Collision2D::AssetRef<Collision2D::CollisionActor>& ref) {
        return ref.Get() == asset;
    };
    if (asset != nullptr && std::none_of(collisionAssets_.begin(), collisionAssets_.end(), kept))
        AddCollisionAsset(asset);
    return 0;
}

int Game::ScriptGetCollisionAssets(lua_State* L)
{
    lua_createtable(L, static_cast<int>(std::min<size_t>(collisionAssets_.size(), 1u << 20)), 0);
    // An asset deleted meanwhile leaves its key empty: the others keep the
    // places sprites know them by.
    int key = 1;
    for (const Collision2D::AssetRef<Collision2D::CollisionActor>& asset : collisionAssets_) {
        if (Collision2D::CollisionActor* actor = asset.Get()) {
            actor->PushToScript(L);
            // key advances even for an empty asset. For example, with three assets where the
            // second was deleted, the table holds keys 1 and 3, and key 2 is nil.
            lua_rawseti(L, -2, key);
        }
        ++key;
    }
    return 1;
}

// ---- Network ------------------------------------------------------------------------

// Reports whether the start succeeded, so that a script learns when the
// network could not start (the discovery port taken, for one).
int Game::ScriptNetworkStart(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // A missing argument pushes nothing, not false.
    return PushBoolean(L, NetworkStart(StringArgument(L, 1)));
}

int Game::ScriptNetworkShutdown(lua_State* L)
{
    return PushBoolean(L, NetworkShutdown());
}

int Game::ScriptHostNetworkGame(lua_State* L)
{
    // Fewer than four arguments push nothing. The fourth argument, the player limit, is read
    // through CheckLow32.
    if (Count(L) < 4)
        return 0;
    const Core::String sessionName = StringArgument(L, 1);
    const Core::String playerName = StringArgument(L, 2);
    const Core::String password = StringArgument(L, 3);
    return PushBoolean(L, HostNetworkGame(sessionName, playerName, password, CheckLow32(L, 4)));
}

int Game::ScriptJoinNetworkGame(lua_State* L)
{
    if (Count(L) < 3)
        return 0;
    const Core::String playerName = StringArgument(L, 1);
    const Core::String password = StringArgument(L, 3);
    // The two strings are read first, so a non-string raises an error before the session is
    // checked. A non-ZorBroadcast in slot 2 pushes nothing rather than false.
    const ZorBroadcast* session = SessionArgument(L, 2);
    if (session == nullptr)
        return 0;
    return PushBoolean(L, JoinNetworkGame(playerName, *session, password));
}

int Game::ScriptIsNetworkGame(lua_State* L)
{
    return PushBoolean(L, IsNetworkActive());
}

int Game::ScriptIsServer(lua_State* L)
{
    return PushBoolean(L, IsNetworkServer());
}

int Game::ScriptGetOnlineSessionsCount(lua_State* L)
{
    return PushNumber(L, OnlineSessionsCount());
}

int Game::ScriptGetOnlineSession(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    const int64_t index = CheckTruncated(L, 1);
    ZorBroadcast session;
    // Negative indices and indices above the uint32_t maximum are rejected before the cast. An
    // index past the list fails inside GetOnlineSession.
    if (index < 0 || index > std::numeric_limits<uint32_t>::max() ||
        !GetOnlineSession(static_cast<uint32_t>(index), session))
        return 0;
    // A copy is pushed, so the script's handle does not refer to the local session, which ends
    // with this call.
    return Script::ClassBinding<ZorBroadcast>::PushCopy(L, session);
}

// ---- Replays ------------------------------------------------------------------------

int Game::ScriptReplayRecordingStart(lua_State* L)
{
    if (Count(L) >= 1)
        ReplayRecordingStart(StringArgument(L, 1));
    return 0;
}

int Game::ScriptReplayRecordingStop(lua_State*)
{
    ReplayRecordingStop();
    return 0;
}

int Game::ScriptReplayStart(lua_State* L)
{
    if (Count(L) >= 1)
        ReplayStart(StringArgument(L, 1));
    return 0;
}

int Game::ScriptReplayStop(lua_State*)
{
    ReplayStop();
    return 0;
}

// ---- Frame rate, devices and display ------------------------------------------------

int Game::ScriptSetDesiredFrameRate(lua_State* L)
{
    if (Count(L) >= 1)
        SetDesiredFrameRate(luaL_checknumber(L, 1));
    return 0;
}

int Game::ScriptLockFrameRate(lua_State* L)
{
    // Under lua_toboolean, only nil and false are false. A 0 from the script locks the frame rate.
    if (Count(L) >= 1)
        LockFrameRate(lua_toboolean(L, 1) != 0);
    return 0;
}

int Game::ScriptIsFrameRateLocked(lua_State* L)
{
    return PushBoolean(L, IsFrameRateLocked());
}

int Game::ScriptGetDesiredFrameRate(lua_State* L)
{
    return PushNumber(L, GetDesiredFrameRate());
}

int Game::ScriptGetCurrentFrameRate(lua_State* L)
{
    return PushNumber(L, GetCurrentFrameRate());
}

int Game::ScriptGetKeyboard(lua_State* L)
{
    Input::Keyboard* keyboard = GetKeyboard();
    return keyboard != nullptr ? keyboard->PushToScript(L) : 0;
}

int Game::ScriptGetMouse(lua_State* L)
{
    Input::Mouse* mouse = GetMouse();
    return mouse != nullptr ? mouse->PushToScript(L) : 0;
}

int Game::ScriptSetVSync(lua_State* L)
{
    if (Count(L) >= 1)
        SetVSync(lua_toboolean(L, 1) != 0);
    return 0;
}

int Game::ScriptIsVSync(lua_State* L)
{
    return PushBoolean(L, IsVSync());
}

int Game::ScriptToggleFullScreen(lua_State* L)
{
    // Full screen is set to the given state. ScriptAutoToggleFullScreen flips the current one
    // instead.
    if (Count(L) >= 1)
        SetFullScreen(lua_toboolean(L, 1) != 0);
    return 0;
}

int Game::ScriptIsFullScreen(lua_State* L)
{
    return PushBoolean(L, IsFullScreen());
}

int Game::ScriptAutoToggleFullScreen(lua_State*)
{
    ToggleFullScreen();
    return 0;
}

int Game::ScriptExit(lua_State*)
{
    Engine::Application::Exit();
    return 0;
}

// ---- Save folder, contacts and managed objects ----------------------------------------

int Game::ScriptGetReplayFiles(lua_State* L)
{
    std::vector<Core::String> names;
    GetReplayFiles(names);
    // An empty list pushes nothing, so the script sees nil rather than an empty table.
    return PushNames(L, names);
}

int Game::ScriptGetSavedGames(lua_State* L)
{
    std::vector<Core::String> names;
    GetSavedGames(names);
    return PushNames(L, names);
}

int Game::ScriptSetOneWayCollision(lua_State* L)
{
    // The boolean is passed as 1 or 0.
    if (Count(L) >= 1)
        SetOneWayContact(lua_toboolean(L, 1) != 0 ? 1 : 0);
    return 0;
}

int Game::ScriptAddManagedObject(lua_State* L)
{
    if (Count(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    Core::Object* object = Script::ToCoreObject(L, 1);
    const Core::String name = StringArgument(L, 2);
    // This always gives one result. It is false for a userdata that is not a Core::Object, or when
    // AddManagedObject fails. A non-string name raises an error first.
    lua_pushboolean(L, object != nullptr && AddManagedObject(object, name));
    return 1;
}

} // namespace Zorvel
