// The script class "Camera": its constructor and methods.
#include "Zorvel_Camera.h"

#include "Core_ScriptHandle.h"
#include "Lua_Script.h"
#include "Zorvel_GameObjectScriptMethods.h"

#include <lua.hpp>

namespace Zorvel {

// The GameObject base reads the script state first; the field of view comes from argument 1 when
// the stack holds any argument, and luaL_checknumber raises a Lua error when it is not a number.
// Camera.new(60) gives 60 degrees, Camera.new() gives 45. Like the other constructor, it builds
// the scene camera from that value and takes the listener only when no camera holds it.
Camera::Camera(lua_State* L)
    : GameObject(L), fieldOfView_(lua_gettop(L) >= 1 ? static_cast<float>(luaL_checknumber(L, 1)) : 45.0f)
{
    MakeSceneCamera();
    if (activeListener_ == nullptr)
        activeListener_ = this;
}

// The metatable name PushToScript gives every camera handle; scripts reach ScriptMethods through
// handles carrying this name.
const char* const Camera::ScriptClassName = "Camera";

// The game object's methods, less the network owner change and the collided
// shape data, then the script network data, then the camera's own.
const Script::MethodEntry<Camera> Camera::ScriptMethods[] = {
    {"ObjectFunction", &Camera::ScriptObjectFunction},
    {"AddManagedObject", &Camera::ScriptAddManagedObject},
    {"Mount", &Camera::ScriptMount},
    {"GetMount", &Camera::ScriptGetMount},
    {"UnMount", &Camera::ScriptUnMount},
    {"GetMountsCount", &Camera::ScriptGetMountsCount},
    {"IsMounted", &Camera::ScriptIsMounted},
    {"GetMountSupport", &Camera::ScriptGetMountSupport},
    {"GetLayer", &Camera::ScriptGetLayer},
    {"SetName", &Camera::ScriptSetName},
    {"GetName", &Camera::ScriptGetName},
    {"GetID", &Camera::ScriptGetID},
    {"SetLifeTime", &Camera::ScriptSetLifeTime},
    {"GetLifeTime", &Camera::ScriptGetLifeTime},
    {"GetAge", &Camera::ScriptGetAge},
    {"ResetAge", &Camera::ScriptResetAge},
    {"SetVisible", &Camera::ScriptSetVisible},
    {"GetVisible", &Camera::ScriptGetVisible},
    {"Destroy", &Camera::ScriptDestroy},
    {"IsDestroyed", &Camera::ScriptIsDestroyed},
    {"SetPosition", &Camera::ScriptSetPosition},
    {"SetPositionX", &Camera::ScriptSetPositionX},
    {"SetPositionY", &Camera::ScriptSetPositionY},
    {"GetPosition", &Camera::ScriptGetPosition},
    {"GetPositionX", &Camera::ScriptGetPositionX},
    {"GetPositionY", &Camera::ScriptGetPositionY},
    {"SetOldPosition", &Camera::ScriptSetOldPosition},
    {"SetZOrder", &Camera::ScriptSetZOrder},
    {"GetZOrder", &Camera::ScriptGetZOrder},
    {"SetRotationAngle", &Camera::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &Camera::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &Camera::ScriptGetRotationAngle},
    {"SetDirection", &Camera::ScriptSetDirection},
    {"SetDirectionX", &Camera::ScriptSetDirectionX},
    {"SetDirectionY", &Camera::ScriptSetDirectionY},
    {"GetDirection", &Camera::ScriptGetDirection},
    {"GetDirectionX", &Camera::ScriptGetDirectionX},
    {"GetDirectionY", &Camera::ScriptGetDirectionY},
    {"SetScale", &Camera::ScriptSetScale},
    {"SetScaleX", &Camera::ScriptSetScaleX},
    {"SetScaleY", &Camera::ScriptSetScaleY},
    {"GetScale", &Camera::ScriptGetScale},
    {"GetScaleX", &Camera::ScriptGetScaleX},
    {"GetScaleY", &Camera::ScriptGetScaleY},
    {"SetCenter", &Camera::ScriptSetCenter},
    {"SetCenterX", &Camera::ScriptSetCenterX},
    {"SetCenterY", &Camera::ScriptSetCenterY},
    {"GetCenter", &Camera::ScriptGetCenter},
    {"GetCenterX", &Camera::ScriptGetCenterX},
    {"GetCenterY", &Camera::ScriptGetCenterY},
    {"SetModulationColor", &Camera::ScriptSetModulationColor},
    {"SetModulationR", &Camera::ScriptSetModulationR},
    {"SetModulationG", &Camera::ScriptSetModulationG},
    {"SetModulationB", &Camera::ScriptSetModulationB},
    {"GetModulationColor", &Camera::ScriptGetModulationColor},
    {"GetModulationR", &Camera::ScriptGetModulationR},
    {"GetModulationG", &Camera::ScriptGetModulationG},
    {"GetModulationB", &Camera::ScriptGetModulationB},
    {"SetOpacity", &Camera::ScriptSetOpacity},
    {"GetOpacity", &Camera::ScriptGetOpacity},
    {"AddCollision", &Camera::ScriptAddCollision},
    {"RemoveCollision", &Camera::ScriptRemoveCollision},
    {"ObjectInCollision", &Camera::ScriptObjectInCollision},
    {"GetCollisionId", &Camera::ScriptGetCollisionId},
    {"GetCollisionObject", &Camera::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &Camera::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &Camera::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &Camera::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &Camera::ScriptSetMassProperties},
    {"GetMassProperties", &Camera::ScriptGetMassProperties},
    {"GetCenterOfMass", &Camera::ScriptGetCenterOfMass},
    {"SetVelocity", &Camera::ScriptSetVelocity},
    {"GetVelocity", &Camera::ScriptGetVelocity},
    {"SetAngularVelocity", &Camera::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &Camera::ScriptGetAngularVelocity},
    {"SetSpeed", &Camera::ScriptSetSpeed},
    {"GetSpeed", &Camera::ScriptGetSpeed},
    {"SetVelocityDirection", &Camera::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &Camera::ScriptGetVelocityDirection},
    {"AddForce", &Camera::ScriptAddForce},
    {"RemoveForce", &Camera::ScriptRemoveForce},
    {"RemoveAllForces", &Camera::ScriptRemoveAllForces},
    {"GetPhysicsId", &Camera::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &Camera::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &Camera::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &Camera::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &Camera::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &Camera::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &Camera::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &Camera::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &Camera::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &Camera::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &Camera::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &Camera::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &Camera::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &Camera::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &Camera::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &Camera::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &Camera::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &Camera::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Camera::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Camera::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &Camera::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &Camera::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"SetScript", &Camera::ScriptSetScript},
    {"RunScript", &Camera::ScriptRunScript},
    {"SaveNetworkData", &Camera::ScriptSaveNetworkData},
    {"LoadNetworkData", &Camera::ScriptLoadNetworkData},
    {"SetFOV", &Camera::ScriptSetFOV},
    {"GetFOV", &Camera::ScriptGetFOV},
    {"UpdateFromKeyboard", &Camera::ScriptUpdateFromKeyboard},
    {"MakeActiveListener", &Camera::ScriptMakeActiveListener},
    {"IsActiveListener", &Camera::ScriptIsActiveListener},
    {"Clone", &Camera::ScriptClone},
    {nullptr, nullptr},
};

// The handle is pushed through the Core::Object base of the camera under the class name "Camera";
// the count PushScriptHandle reports is returned as the number of results.
int Camera::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

// With no argument the field of view stays as it is; a non-number raises a Lua error through
// luaL_checknumber. The value goes through SetFOV, so the scene camera changes with the field.
// Nothing is pushed.
int Camera::ScriptSetFOV(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetFOV(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

// Pushes the stored field of view as a Lua number, the value SetFOV last set or the constructor
// gave, without asking the scene camera; one result.
int Camera::ScriptGetFOV(lua_State* L)
{
    lua_pushnumber(L, fieldOfView_);
    return 1;
}

// Takes the listener from whichever camera held it, with no check on that camera; returns no
// results.
int Camera::ScriptMakeActiveListener(lua_State*)
{
    MakeActiveListener();
    return 0;
}

// Pushes whether this camera is the listener as a Lua boolean; one result.
int Camera::ScriptIsActiveListener(lua_State* L)
{
    lua_pushboolean(L, IsActiveListener());
    return 1;
}

// Leaves cloning to PushScriptClone and returns the number of results it reports.
int Camera::ScriptClone(lua_State* L)
{
    return PushScriptClone(L);
}

} // namespace Zorvel
