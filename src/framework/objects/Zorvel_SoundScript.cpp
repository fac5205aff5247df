// Sound: the script class "Sound", its constructor and methods.
#include "Zorvel_Sound.h"

#include "Core_ScriptHandle.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ScriptArguments.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

// A boolean argument at index when given; a value of another type is an
// argument error.
bool CheckBooleanOr(lua_State* L, int index, bool fallback)
{
    // The argument counts as missing only when the stack is shorter than index, and then the
    // fallback is returned. An explicit nil still sits on the stack, so a call such as f(path, 0,
    // 10, nil) fails the boolean check instead of taking the default.
    if (lua_gettop(L) < index)
        return fallback;
    // luaL_checktype raises a Lua argument error and does not return when the value is not a
    // boolean, so numbers and strings are not taken as true here.
    luaL_checktype(L, index, LUA_TBOOLEAN);
    return lua_toboolean(L, index) != 0;
}

float CheckNumberOr(lua_State* L, int index, float fallback)
{
    // The same missing-means-fallback rule as CheckBooleanOr. luaL_checknumber also accepts a
    // numeric string, and the lua_Number result is narrowed to float.
    return lua_gettop(L) >= index ? static_cast<float>(luaL_checknumber(L, index)) : fallback;
}

} // namespace

// The file name is used as given: no folder is put in front of it.
Sound::Sound(lua_State* L) : GameObject(L)
{
    // With no arguments Setup is never called. The Sound keeps its member defaults (no file,
    // ListenerRelative, intensity 10, volume and pitch 1) and has nothing to play until it is
    // loaded.
    if (lua_gettop(L) < 1)
        return;
    const Core::String path(luaL_checkstring(L, 1));
    // The mode is not checked against the PositionMode values. StartPlayback makes a
    // listener-relative source only for 0, and PlaceSource positions the source only for 1 and 2,
    // so any other value gives a source that is never placed.
    const int32_t positionMode = lua_gettop(L) >= 2 ? CheckInt32(L, 2) : ListenerRelative;
    // These defaults match the member defaults and those of Playback. A split point of 0 without a
    // whole load lets Bind choose between streaming and a whole load by StreamingThreshold.
    const float intensity = CheckNumberOr(L, 3, 10.0f);
    const bool looping = CheckBooleanOr(L, 4, false);
    const float splitPoint = CheckNumberOr(L, 5, 0.0f);
    const bool loadWhole = CheckBooleanOr(L, 6, false);
    // Without a host sound engine, Setup stores the settings but loads nothing. The file name is
    // then not recorded, because only Bind sets it.
    Setup(path, positionMode, intensity, looping, splitPoint, loadWhole);
}

// The metatable name that PushToScript gives every handle, tying script values to the
// ScriptMethods table.
const char* const Sound::ScriptClassName = "Sound";

// The game object's methods, less the network owner change and the collided
// shape data, then the sound's own.
const Script::MethodEntry<Sound> Sound::ScriptMethods[] = {
    {"ObjectFunction", &Sound::ScriptObjectFunction},
    {"AddManagedObject", &Sound::ScriptAddManagedObject},
    {"Mount", &Sound::ScriptMount},
    {"GetMount", &Sound::ScriptGetMount},
    {"UnMount", &Sound::ScriptUnMount},
    {"GetMountsCount", &Sound::ScriptGetMountsCount},
    {"IsMounted", &Sound::ScriptIsMounted},
    {"GetMountSupport", &Sound::ScriptGetMountSupport},
    {"GetLayer", &Sound::ScriptGetLayer},
    {"SetName", &Sound::ScriptSetName},
    {"GetName", &Sound::ScriptGetName},
    {"GetID", &Sound::ScriptGetID},
    {"SetLifeTime", &Sound::ScriptSetLifeTime},
    {"GetLifeTime", &Sound::ScriptGetLifeTime},
    {"GetAge", &Sound::ScriptGetAge},
    {"ResetAge", &Sound::ScriptResetAge},
    {"SetVisible", &Sound::ScriptSetVisible},
    {"GetVisible", &Sound::ScriptGetVisible},
    {"Destroy", &Sound::ScriptDestroy},
    {"IsDestroyed", &Sound::ScriptIsDestroyed},
    {"SetPosition", &Sound::ScriptSetPosition},
    {"SetPositionX", &Sound::ScriptSetPositionX},
    {"SetPositionY", &Sound::ScriptSetPositionY},
    {"GetPosition", &Sound::ScriptGetPosition},
    {"GetPositionX", &Sound::ScriptGetPositionX},
    {"GetPositionY", &Sound::ScriptGetPositionY},
    {"SetOldPosition", &Sound::ScriptSetOldPosition},
    {"SetZOrder", &Sound::ScriptSetZOrder},
    {"GetZOrder", &Sound::ScriptGetZOrder},
    {"SetRotationAngle", &Sound::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &Sound::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &Sound::ScriptGetRotationAngle},
    {"SetDirection", &Sound::ScriptSetDirection},
    {"SetDirectionX", &Sound::ScriptSetDirectionX},
    {"SetDirectionY", &Sound::ScriptSetDirectionY},
    {"GetDirection", &Sound::ScriptGetDirection},
    {"GetDirectionX", &Sound::ScriptGetDirectionX},
    {"GetDirectionY", &Sound::ScriptGetDirectionY},
    {"SetScale", &Sound::ScriptSetScale},
    {"SetScaleX", &Sound::ScriptSetScaleX},
    {"SetScaleY", &Sound::ScriptSetScaleY},
    {"GetScale", &Sound::ScriptGetScale},
    {"GetScaleX", &Sound::ScriptGetScaleX},
    {"GetScaleY", &Sound::ScriptGetScaleY},
    {"SetCenter", &Sound::ScriptSetCenter},
    {"SetCenterX", &Sound::ScriptSetCenterX},
    {"SetCenterY", &Sound::ScriptSetCenterY},
    {"GetCenter", &Sound::ScriptGetCenter},
    {"GetCenterX", &Sound::ScriptGetCenterX},
    {"GetCenterY", &Sound::ScriptGetCenterY},
    {"SetModulationColor", &Sound::ScriptSetModulationColor},
    {"SetModulationR", &Sound::ScriptSetModulationR},
    {"SetModulationG", &Sound::ScriptSetModulationG},
    {"SetModulationB", &Sound::ScriptSetModulationB},
    {"GetModulationColor", &Sound::ScriptGetModulationColor},
    {"GetModulationR", &Sound::ScriptGetModulationR},
    {"GetModulationG", &Sound::ScriptGetModulationG},
    {"GetModulationB", &Sound::ScriptGetModulationB},
    {"SetOpacity", &Sound::ScriptSetOpacity},
    {"GetOpacity", &Sound::ScriptGetOpacity},
    {"AddCollision", &Sound::ScriptAddCollision},
    {"RemoveCollision", &Sound::ScriptRemoveCollision},
    {"ObjectInCollision", &Sound::ScriptObjectInCollision},
    {"GetCollisionId", &Sound::ScriptGetCollisionId},
    {"GetCollisionObject", &Sound::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &Sound::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &Sound::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &Sound::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &Sound::ScriptSetMassProperties},
    {"GetMassProperties", &Sound::ScriptGetMassProperties},
    {"GetCenterOfMass", &Sound::ScriptGetCenterOfMass},
    {"SetVelocity", &Sound::ScriptSetVelocity},
    {"GetVelocity", &Sound::ScriptGetVelocity},
    {"SetAngularVelocity", &Sound::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &Sound::ScriptGetAngularVelocity},
    {"SetSpeed", &Sound::ScriptSetSpeed},
    {"GetSpeed", &Sound::ScriptGetSpeed},
    {"SetVelocityDirection", &Sound::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &Sound::ScriptGetVelocityDirection},
    {"AddForce", &Sound::ScriptAddForce},
    {"RemoveForce", &Sound::ScriptRemoveForce},
    {"RemoveAllForces", &Sound::ScriptRemoveAllForces},
    {"GetPhysicsId", &Sound::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &Sound::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &Sound::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &Sound::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &Sound::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &Sound::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &Sound::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &Sound::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &Sound::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &Sound::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &Sound::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &Sound::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &Sound::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &Sound::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &Sound::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &Sound::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &Sound::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &Sound::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Sound::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Sound::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &Sound::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &Sound::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"SetScript", &Sound::ScriptSetScript},
    {"RunScript", &Sound::ScriptRunScript},
    {"SaveNetworkData", &Sound::ScriptSaveNetworkData},
    {"LoadNetworkData", &Sound::ScriptLoadNetworkData},
    {"GetFileName", &Sound::ScriptGetFileName},
    {"Play", &Sound::ScriptPlay},
    {"Stop", &Sound::ScriptStop},
    {"Pause", &Sound::ScriptPause},
    {"Rewind", &Sound::ScriptRewind},
    {"IsPlaying", &Sound::ScriptIsPlaying},
    {"SetVolume", &Sound::ScriptSetVolume},
    {"GetVolume", &Sound::ScriptGetVolume},
    {"SetPitch", &Sound::ScriptSetPitch},
    {"GetPitch", &Sound::ScriptGetPitch},
    {"SetIntensity", &Sound::ScriptSetIntensity},
    {"GetIntensity", &Sound::ScriptGetIntensity},
    {"SetLooping", &Sound::ScriptSetLooping},
    {"GetLooping", &Sound::ScriptGetLooping},
    {"Clone", &Sound::ScriptClone},
    {nullptr, nullptr},
};

int Sound::PushToScript(lua_State* L)
{
    // The handle is pushed for the Core::Object base, and the result is returned as this Lua
    // function's result count; ScriptClone relies on that.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

int Sound::ScriptGetFileName(lua_State* L)
{
    // fileName_ is written only by Bind, from the loaded sound's own name, so it can differ from
    // the path the script gave. It stays empty until a load succeeds, and Setup does not clear it
    // when a later load fails. The size is passed, so embedded zero bytes are kept.
    lua_pushlstring(L, fileName_.data(), fileName_.size());
    return 1;
}

int Sound::ScriptPlay(lua_State* L)
{
    // The first argument is the restart flag: any value other than nil or false stops the source
    // before playing it again. A missing argument reads as false. The success result of
    // StartPlayback is not returned to the script.
    StartPlayback(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sound::ScriptStop(lua_State*)
{
    // Stop leaves the source in place; only Tick or ReleaseFinishedUnlayered release it, once the
    // engine reports it inactive.
    Stop();
    return 0;
}

int Sound::ScriptPause(lua_State*)
{
    // The source stays held while paused, so a later Play resumes the same source rather than
    // creating one.
    Pause();
    return 0;
}

int Sound::ScriptRewind(lua_State*)
{
    Rewind();
    return 0;
}

int Sound::ScriptIsPlaying(lua_State* L)
{
    // IsSourcePlaying is false without an engine or a source, and also while paused, so the script
    // cannot tell a paused Sound from a stopped one here.
    return Script::PushBoolean(L, IsSourcePlaying());
}

int Sound::ScriptSetVolume(lua_State* L)
{
    // A call without an argument changes nothing, and a non-number raises an argument error.
    // Negative or non-finite numbers pass the check but are dropped by SetVolume: SetVolume(-1)
    // keeps the previous volume.
    if (lua_gettop(L) >= 1)
        SetVolume(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Sound::ScriptGetVolume(lua_State* L)
{
    // With a source this is the gain the source reports; without one it is the stored volume_.
    return Script::PushNumber(L, GetVolume());
}

int Sound::ScriptSetPitch(lua_State* L)
{
    // As with the volume, SetPitch(0) or a negative pitch is dropped silently and the old pitch
    // stays.
    if (lua_gettop(L) >= 1)
        SetPitch(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Sound::ScriptGetPitch(lua_State* L)
{
    return Script::PushNumber(L, GetPitch());
}

int Sound::ScriptSetIntensity(lua_State* L)
{
    // Any number is stored, negatives included. It reaches the source only as its reference
    // distance, at the next Tick through PlaceSource.
    if (lua_gettop(L) >= 1)
        SetIntensity(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Sound::ScriptGetIntensity(lua_State* L)
{
    return Script::PushNumber(L, GetIntensity());
}

int Sound::ScriptSetLooping(lua_State* L)
{
    // Lua truth applies: 0 and "" count as true, and only nil and false turn looping off.
    if (lua_gettop(L) >= 1)
        SetLooping(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sound::ScriptGetLooping(lua_State* L)
{
    // This is the stored flag, not a value read back from the source.
    return Script::PushBoolean(L, GetLooping());
}

int Sound::ScriptClone(lua_State* L)
{
    // Clone calls OnClone on this Sound's script before returning when that script has started.
    // The new Sound's handle is then pushed, and PushToScript's count is the result count.
    return Script::MakeForScript([this] { return Clone(); })->PushToScript(L);
}

} // namespace Zorvel
