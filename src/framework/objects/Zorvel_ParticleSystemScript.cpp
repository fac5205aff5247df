// ParticleSystem: the script class "ParticleSystem", its constructor and
// its methods.
#include "Zorvel_ParticleSystem.h"

#include "Core_ScriptHandle.h"
#include "Lua_Script.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ParticleEmitter.h"
#include "Zorvel_PointEmitter.h"

#include <climits>

#include <lua.hpp>

namespace Zorvel {

namespace {

using Script::PushBoolean;

// The Lua caller gets two results, min first and then max, to match the order of the setters'
// arguments.
int PushPair(lua_State* L, float first, float second)
{
    lua_pushnumber(L, first);
    lua_pushnumber(L, second);
    return 2;
}

// Setters that use this do nothing unless both of the first two arguments are tables; extra
// arguments are ignored.
bool TwoTables(lua_State* L)
{
    return lua_gettop(L) >= 2 && lua_istable(L, 1) && lua_istable(L, 2);
}

// luaL_checknumber raises a Lua error for an argument that is not a number, so a setter that calls
// this stops in the script instead of storing a bad value; the double is narrowed to float.
float Number(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

} // namespace

ParticleSystem::ParticleSystem(lua_State* L)
{
    // Marked as scripted before any early return, so a system that stays empty is still a scripted
    // object.
    ChangeScripted(true);
    if (lua_gettop(L) < 4)
        return;
    // Reads argument 2 (count) before argument 1 (path); either check raises a Lua error on a
    // wrong type.
    const double count = luaL_checknumber(L, 2);
    const Core::String texturePath = luaL_checkstring(L, 1);
    const float boundingSize = Number(L, 3);
    // A negative, huge or non-finite count leaves the system empty.
    if (!(count > -1.0 && count < static_cast<double>(MaxParticleCount) + 1.0))
        return;
    // The count is already in range, so truncation is safe: 0.5 and -0.5 both become 0, 100000.9
    // becomes 100000, and NaN fails both comparisons above and is refused.
    if (!CreateNode(texturePath, static_cast<int32_t>(count), boundingSize))
        return;
    // The default emitter sits at the origin with an angle range of 0 to 360.
    emitter_ = new PointEmitter(Math::Point2D(0.0f, 0.0f), 0.0f, 360.0f);
    // SetUp comes last because it fills the pool with particles whose values are drawn using the
    // emitter, so the node and the emitter must already exist; argument 4 gives the gravity.
    SetUp(Script::ToVector2D(L, 4));
}

// The game object's methods, less the network owner change and the collided
// shape data, then the script network data and the particle system's own.
const Script::MethodEntry<ParticleSystem> ParticleSystem::ScriptMethods[] = {
    {"ObjectFunction", &ParticleSystem::ScriptObjectFunction},
    {"Mount", &ParticleSystem::ScriptMount},
    {"GetMount", &ParticleSystem::ScriptGetMount},
    {"UnMount", &ParticleSystem::ScriptUnMount},
    {"GetMountsCount", &ParticleSystem::ScriptGetMountsCount},
    {"IsMounted", &ParticleSystem::ScriptIsMounted},
    {"GetMountSupport", &ParticleSystem::ScriptGetMountSupport},
    {"GetLayer", &ParticleSystem::ScriptGetLayer},
    {"SetName", &ParticleSystem::ScriptSetName},
    {"GetName", &ParticleSystem::ScriptGetName},
    {"GetID", &ParticleSystem::ScriptGetID},
    {"SetLifeTime", &ParticleSystem::ScriptSetLifeTime},
    {"GetLifeTime", &ParticleSystem::ScriptGetLifeTime},
    {"GetAge", &ParticleSystem::ScriptGetAge},
    {"ResetAge", &ParticleSystem::ScriptResetAge},
    {"SetVisible", &ParticleSystem::ScriptSetVisible},
    {"GetVisible", &ParticleSystem::ScriptGetVisible},
    {"Destroy", &ParticleSystem::ScriptDestroy},
    {"IsDestroyed", &ParticleSystem::ScriptIsDestroyed},
    {"SetPosition", &ParticleSystem::ScriptSetPosition},
    {"SetPositionX", &ParticleSystem::ScriptSetPositionX},
    {"SetPositionY", &ParticleSystem::ScriptSetPositionY},
    {"GetPosition", &ParticleSystem::ScriptGetPosition},
    {"GetPositionX", &ParticleSystem::ScriptGetPositionX},
    {"GetPositionY", &ParticleSystem::ScriptGetPositionY},
    {"SetOldPosition", &ParticleSystem::ScriptSetOldPosition},
    {"SetZOrder", &ParticleSystem::ScriptSetZOrder},
    {"GetZOrder", &ParticleSystem::ScriptGetZOrder},
    {"SetRotationAngle", &ParticleSystem::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &ParticleSystem::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &ParticleSystem::ScriptGetRotationAngle},
    {"SetDirection", &ParticleSystem::ScriptSetDirection},
    {"SetDirectionX", &ParticleSystem::ScriptSetDirectionX},
    {"SetDirectionY", &ParticleSystem::ScriptSetDirectionY},
    {"GetDirection", &ParticleSystem::ScriptGetDirection},
    {"GetDirectionX", &ParticleSystem::ScriptGetDirectionX},
    {"GetDirectionY", &ParticleSystem::ScriptGetDirectionY},
    {"SetScale", &ParticleSystem::ScriptSetScale},
    {"SetScaleX", &ParticleSystem::ScriptSetScaleX},
    {"SetScaleY", &ParticleSystem::ScriptSetScaleY},
    {"GetScale", &ParticleSystem::ScriptGetScale},
    {"GetScaleX", &ParticleSystem::ScriptGetScaleX},
    {"GetScaleY", &ParticleSystem::ScriptGetScaleY},
    {"SetCenter", &ParticleSystem::ScriptSetCenter},
    {"SetCenterX", &ParticleSystem::ScriptSetCenterX},
    {"SetCenterY", &ParticleSystem::ScriptSetCenterY},
    {"GetCenter", &ParticleSystem::ScriptGetCenter},
    {"GetCenterX", &ParticleSystem::ScriptGetCenterX},
    {"GetCenterY", &ParticleSystem::ScriptGetCenterY},
    {"SetModulationColor", &ParticleSystem::ScriptSetModulationColor},
    {"SetModulationR", &ParticleSystem::ScriptSetModulationR},
    {"SetModulationG", &ParticleSystem::ScriptSetModulationG},
    {"SetModulationB", &ParticleSystem::ScriptSetModulationB},
    {"GetModulationColor", &ParticleSystem::ScriptGetModulationColor},
    {"GetModulationR", &ParticleSystem::ScriptGetModulationR},
    {"GetModulationG", &ParticleSystem::ScriptGetModulationG},
    {"GetModulationB", &ParticleSystem::ScriptGetModulationB},
    {"SetOpacity", &ParticleSystem::ScriptSetOpacity},
    {"GetOpacity", &ParticleSystem::ScriptGetOpacity},
    {"AddCollision", &ParticleSystem::ScriptAddCollision},
    {"RemoveCollision", &ParticleSystem::ScriptRemoveCollision},
    {"ObjectInCollision", &ParticleSystem::ScriptObjectInCollision},
    {"GetCollisionId", &ParticleSystem::ScriptGetCollisionId},
    {"GetCollisionObject", &ParticleSystem::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &ParticleSystem::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &ParticleSystem::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &ParticleSystem::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &ParticleSystem::ScriptSetMassProperties},
    {"GetMassProperties", &ParticleSystem::ScriptGetMassProperties},
    {"GetCenterOfMass", &ParticleSystem::ScriptGetCenterOfMass},
    {"SetVelocity", &ParticleSystem::ScriptSetVelocity},
    {"GetVelocity", &ParticleSystem::ScriptGetVelocity},
    {"SetAngularVelocity", &ParticleSystem::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &ParticleSystem::ScriptGetAngularVelocity},
    {"SetSpeed", &ParticleSystem::ScriptSetSpeed},
    {"GetSpeed", &ParticleSystem::ScriptGetSpeed},
    {"SetVelocityDirection", &ParticleSystem::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &ParticleSystem::ScriptGetVelocityDirection},
    {"AddForce", &ParticleSystem::ScriptAddForce},
    {"RemoveForce", &ParticleSystem::ScriptRemoveForce},
    {"RemoveAllForces", &ParticleSystem::ScriptRemoveAllForces},
    {"GetPhysicsId", &ParticleSystem::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &ParticleSystem::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &ParticleSystem::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &ParticleSystem::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &ParticleSystem::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &ParticleSystem::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &ParticleSystem::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &ParticleSystem::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &ParticleSystem::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &ParticleSystem::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &ParticleSystem::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &ParticleSystem::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &ParticleSystem::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &ParticleSystem::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &ParticleSystem::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &ParticleSystem::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &ParticleSystem::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &ParticleSystem::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &ParticleSystem::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &ParticleSystem::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &ParticleSystem::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &ParticleSystem::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"AddManagedObject", &ParticleSystem::ScriptAddManagedObject},
    {"SetScript", &ParticleSystem::ScriptSetScript},
    {"RunScript", &ParticleSystem::ScriptRunScript},
    {"SaveNetworkData", &ParticleSystem::ScriptSaveNetworkData},
    {"LoadNetworkData", &ParticleSystem::ScriptLoadNetworkData},
    {"SetSrcBlendFactor", &ParticleSystem::ScriptSetSrcBlendFactor},
    {"GetSrcBlendFactor", &ParticleSystem::ScriptGetSrcBlendFactor},
    {"SetDstBlendFactor", &ParticleSystem::ScriptSetDstBlendFactor},
    {"GetDstBlendFactor", &ParticleSystem::ScriptGetDstBlendFactor},
    {"IsInViewport", &ParticleSystem::ScriptIsInViewport},
    {"SetHUDObject", &ParticleSystem::ScriptSetHUDObject},
    {"IsHUDObject", &ParticleSystem::ScriptIsHUDObject},
    {"SetUseLocalCoordinates", &ParticleSystem::ScriptSetUseLocalCoordinates},
    {"GetUseLocalCoordinates", &ParticleSystem::ScriptGetUseLocalCoordinates},
    {"SetEmitter", &ParticleSystem::ScriptSetEmitter},
    {"GetEmitter", &ParticleSystem::ScriptGetEmitter},
    {"SetGravity", &ParticleSystem::ScriptSetGravity},
    {"GetGravity", &ParticleSystem::ScriptGetGravity},
    {"SetEmissionRate", &ParticleSystem::ScriptSetEmissionRate},
    {"GetEmissionRate", &ParticleSystem::ScriptGetEmissionRate},
    {"SetRecycleParticles", &ParticleSystem::ScriptSetRecycleParticles},
    {"GetRecycleParticles", &ParticleSystem::ScriptGetRecycleParticles},
    {"SetDestroyIfNotRecycling", &ParticleSystem::ScriptSetDestroyIfNotRecycling},
    {"GetDestroyIfNotRecycling", &ParticleSystem::ScriptGetDestroyIfNotRecycling},
    {"SetParticleStartingColor", &ParticleSystem::ScriptSetParticleStartingColor},
    {"GetParticleStartingColor", &ParticleSystem::ScriptGetParticleStartingColor},
    {"SetParticleEndingColor", &ParticleSystem::ScriptSetParticleEndingColor},
    {"GetParticleEndingColor", &ParticleSystem::ScriptGetParticleEndingColor},
    {"SetParticleLifeTime", &ParticleSystem::ScriptSetParticleLifeTime},
    {"GetParticleLifeTime", &ParticleSystem::ScriptGetParticleLifeTime},
    {"SetParticleRotationSpeed", &ParticleSystem::ScriptSetParticleRotationSpeed},
    {"GetParticleRotationSpeed", &ParticleSystem::ScriptGetParticleRotationSpeed},
    {"SetParticleSpeed", &ParticleSystem::ScriptSetParticleSpeed},
    {"GetParticleSpeed", &ParticleSystem::ScriptGetParticleSpeed},
    {"SetParticleStartingScale", &ParticleSystem::ScriptSetParticleStartingScale},
    {"GetParticleStartingScale", &ParticleSystem::ScriptGetParticleStartingScale},
    {"SetParticleEndingScale", &ParticleSystem::ScriptSetParticleEndingScale},
    {"GetParticleEndingScale", &ParticleSystem::ScriptGetParticleEndingScale},
    {"SetParticleDirection", &ParticleSystem::ScriptSetParticleDirection},
    {"GetParticleDirection", &ParticleSystem::ScriptGetParticleDirection},
    {"Reset", &ParticleSystem::ScriptReset},
    {"Clone", &ParticleSystem::ScriptClone},
    {"WarmUp", &ParticleSystem::ScriptWarmUp},
    {nullptr, nullptr},
};

int ParticleSystem::PushToScript(lua_State* L)
{
    // Scripts get this object under the ParticleSystem class name and method table, not the plain
    // GameObject name of the base.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

// ---- Node ---------------------------------------------------------------------

int ParticleSystem::ScriptSetSrcBlendFactor(lua_State* L)
{
    // luaL_checkinteger raises on a non-integer; without a node the value is dropped, because
    // SetSrcBlendFactor only passes it to an existing node.
    SetSrcBlendFactor(static_cast<int32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

int ParticleSystem::ScriptGetSrcBlendFactor(lua_State* L)
{
    // Without a node this pushes the base class's fallback code, not a stored value.
    lua_pushinteger(L, GetSrcBlendFactor());
    return 1;
}

int ParticleSystem::ScriptSetDstBlendFactor(lua_State* L)
{
    SetDstBlendFactor(static_cast<int32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

int ParticleSystem::ScriptGetDstBlendFactor(lua_State* L)
{
    lua_pushinteger(L, GetDstBlendFactor());
    return 1;
}

int ParticleSystem::ScriptIsInViewport(lua_State* L)
{
    // With no argument, nothing is pushed and the script sees nil rather than false.
    if (lua_gettop(L) < 1)
        return 0;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        // Only indexes in the range -1 < i < INT_MAX are turned into int32; -0.5 truncates to 0,
        // and NaN or a huge value gives false without any lookup.
        const double index = lua_tonumber(L, 1);
        // An index beyond any level's list, or not a number at all, finds no viewport.
        const bool inRange = index > -1.0 && index < static_cast<double>(INT_MAX);
        return PushBoolean(L, inRange && IsInViewport(static_cast<int32_t>(index)));
    }
    // A userdata argument is tested as a viewport object; any other type, such as a string,
    // returns no value.
    if (lua_type(L, 1) == LUA_TUSERDATA)
        return PushBoolean(L, IsInViewport(Script::ToCoreObject(L, 1)));
    return 0;
}

int ParticleSystem::ScriptSetHUDObject(lua_State* L)
{
    // lua_toboolean follows Lua truth: only nil and false are false, so passing 0 turns the HUD
    // flag on.
    if (lua_gettop(L) >= 1)
        SetHUDObject(lua_toboolean(L, 1) != 0);
    return 0;
}

int ParticleSystem::ScriptIsHUDObject(lua_State* L)
{
    return PushBoolean(L, IsHUDObject());
}

int ParticleSystem::ScriptSetUseLocalCoordinates(lua_State* L)
{
    // Stored even without a node, so a node created later does not get the flag from this call;
    // SetUseLocalCoordinates only passes it to a node that exists now.
    if (lua_gettop(L) >= 1)
        SetUseLocalCoordinates(lua_toboolean(L, 1) != 0);
    return 0;
}

int ParticleSystem::ScriptGetUseLocalCoordinates(lua_State* L)
{
    return PushBoolean(L, GetUseLocalCoordinates());
}

// ---- Emitter and ranges -----------------------------------------------------------

int ParticleSystem::ScriptSetEmitter(lua_State* L)
{
    // With no argument, or a non-userdata one, the current emitter is kept.
    if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    // Any other kind of object is refused rather than used as an emitter.
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(Script::ToCoreObject(L, 1)))
        SetEmitterObject(emitter);
    return 0;
}

int ParticleSystem::ScriptGetEmitter(lua_State* L)
{
    ParticleEmitter* emitter = GetEmitter();
    // With no emitter the script gets no value at all.
    return emitter != nullptr ? emitter->PushToScript(L) : 0;
}

int ParticleSystem::ScriptSetGravity(lua_State* L)
{
    // A non-table argument is ignored and the gravity stays as it was.
    if (lua_gettop(L) >= 1 && lua_istable(L, 1))
        SetGravity(Script::ToVector2D(L, 1));
    return 0;
}

int ParticleSystem::ScriptGetGravity(lua_State* L)
{
    // Pushed even for an empty system, which gives whatever gravity_ holds at that time.
    Script::PushVector2D(L, gravity_);
    return 1;
}

int ParticleSystem::ScriptSetEmissionRate(lua_State* L)
{
    // Arguments are min then max; a non-number raises a Lua error and nothing is stored.
    if (lua_gettop(L) >= 2)
        SetEmissionRateValues(Number(L, 1), Number(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetEmissionRate(lua_State* L)
{
    return PushPair(L, emissionRateMin_, emissionRateMax_);
}

int ParticleSystem::ScriptSetRecycleParticles(lua_State* L)
{
    // Same Lua truth rule as the HUD flag: 0 and "" count as true.
    if (lua_gettop(L) >= 1)
        SetRecycleFlag(lua_toboolean(L, 1) != 0);
    return 0;
}

int ParticleSystem::ScriptGetRecycleParticles(lua_State* L)
{
    return PushBoolean(L, recycleParticles_);
}

int ParticleSystem::ScriptSetDestroyIfNotRecycling(lua_State* L)
{
    // Only the flag is stored here; Tick is where it takes effect, once the pool has run out.
    if (lua_gettop(L) >= 1)
        SetDestroyFlag(lua_toboolean(L, 1) != 0);
    return 0;
}

int ParticleSystem::ScriptGetDestroyIfNotRecycling(lua_State* L)
{
    return PushBoolean(L, destroyIfNotRecycling_);
}

int ParticleSystem::ScriptSetParticleStartingColor(lua_State* L)
{
    // Both colours are read before the setter runs, so an unreadable second table leaves both
    // ranges unchanged.
    if (TwoTables(L))
        SetStartingColorValues(Script::ToColor(L, 1), Script::ToColor(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleStartingColor(lua_State* L)
{
    // Two tables, min then max, the same layout that ScriptSetParticleStartingColor accepts back.
    Script::PushColor(L, startingColorMin_);
    Script::PushColor(L, startingColorMax_);
    return 2;
}

int ParticleSystem::ScriptSetParticleEndingColor(lua_State* L)
{
    if (TwoTables(L))
        SetEndingColorValues(Script::ToColor(L, 1), Script::ToColor(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleEndingColor(lua_State* L)
{
    Script::PushColor(L, endingColorMin_);
    Script::PushColor(L, endingColorMax_);
    return 2;
}

int ParticleSystem::ScriptSetParticleLifeTime(lua_State* L)
{
    // Arguments are min then max, stored as given; values are drawn from this range when a
    // particle is given fresh values.
    if (lua_gettop(L) >= 2)
        SetLifeTimeValues(Number(L, 1), Number(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleLifeTime(lua_State* L)
{
    return PushPair(L, lifeTimeMin_, lifeTimeMax_);
}

int ParticleSystem::ScriptSetParticleRotationSpeed(lua_State* L)
{
    // Same min, max order; a non-number raises a Lua error before anything is stored.
    if (lua_gettop(L) >= 2)
        SetRotationSpeedValues(Number(L, 1), Number(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleRotationSpeed(lua_State* L)
{
    return PushPair(L, rotationSpeedMin_, rotationSpeedMax_);
}

int ParticleSystem::ScriptSetParticleSpeed(lua_State* L)
{
    // Same min, max order as the other range setters.
    if (lua_gettop(L) >= 2)
        SetSpeedValues(Number(L, 1), Number(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleSpeed(lua_State* L)
{
    return PushPair(L, speedMin_, speedMax_);
}

int ParticleSystem::ScriptSetParticleStartingScale(lua_State* L)
{
    // Each table is read as a point and stored as a scale range, min first.
    if (TwoTables(L))
        SetStartingScaleValues(Script::ToPoint2D(L, 1), Script::ToPoint2D(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleStartingScale(lua_State* L)
{
    // Pushed back as vector tables, min then max.
    Script::PushVector2D(L, startingScaleMin_);
    Script::PushVector2D(L, startingScaleMax_);
    return 2;
}

int ParticleSystem::ScriptSetParticleEndingScale(lua_State* L)
{
    // Same two-table rule as the starting scale.
    if (TwoTables(L))
        SetEndingScaleValues(Script::ToPoint2D(L, 1), Script::ToPoint2D(L, 2));
    return 0;
}

int ParticleSystem::ScriptGetParticleEndingScale(lua_State* L)
{
    Script::PushVector2D(L, endingScaleMin_);
    Script::PushVector2D(L, endingScaleMax_);
    return 2;
}

int ParticleSystem::ScriptSetParticleDirection(lua_State* L)
{
    // Any integer is stored without a range check; luaL_checkinteger raises on a non-integer.
    if (lua_gettop(L) >= 1)
        SetDirectionMode(static_cast<int32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

int ParticleSystem::ScriptGetParticleDirection(lua_State* L)
{
    // Pushes the stored mode unchanged, including values other than 0 and 1.
    lua_pushinteger(L, directionMode_);
    return 1;
}

// ---- Reset, clone, warm-up ------------------------------------------------------

int ParticleSystem::ScriptReset(lua_State*)
{
    // Takes no arguments and ignores any that are passed.
    Reset();
    return 0;
}

int ParticleSystem::ScriptClone(lua_State* L)
{
    // The clone comes from the copy constructor through Create, so it gets its own node and a
    // clone of the emitter, not shared ones.
    return PushScriptClone(L);
}

int ParticleSystem::ScriptWarmUp(lua_State* L)
{
    // With no argument nothing runs. Example: WarmUp(2.5) runs 250 ticks of 0.01 s, and
    // MaxWarmUpTicks caps very large values.
    if (lua_gettop(L) >= 1)
        WarmUp(Number(L, 1));
    return 0;
}

} // namespace Zorvel
