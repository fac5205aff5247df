// Sprite: the script class "Sprite", its constructor and methods.
#include "Zorvel_Sprite.h"

#include "Core_ScriptHandle.h"
#include "Lua_Script.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ScriptArguments.h"
#include "Zorvel_SpriteAnimation.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

using Script::PushBoolean;
using Script::PushNumber;

// The SpriteAnimation a script argument holds, or null for any other value.
SpriteAnimation* AnimationArgument(lua_State* L, int index)
{
    // Anything that is not userdata is turned away before ToCoreObject is asked.
    if (!lua_isuserdata(L, index))
        return nullptr;
    // A handle to any other Core::Object type, such as a sprite, fails the dynamic_cast and gives
    // null.
    return dynamic_cast<SpriteAnimation*>(Script::ToCoreObject(L, index));
}



// The colour of a Color table at index: its number fields "R", "G", "B",
// "A" (a missing or non-number field is an argument error).
Math::Color ColorArgument(lua_State* L, int index)
{
    // Filled in R, G, B, A order, the same order as the Math::Color arguments below.
    float channels[4];
    const char* const names[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        // lua_getfield pushes the field's value, or nil if it is missing, onto the stack top.
        lua_getfield(L, index, names[i]);
        // lua_isnumber also accepts a numeric string such as "0.5". luaL_argerror raises a Lua
        // error and does not return, so lua_tonumber below only ever sees a number.
        if (!lua_isnumber(L, -1))
            luaL_argerror(L, index, "colour field is not a number");
        channels[i] = static_cast<float>(lua_tonumber(L, -1));
        // Popping each field keeps the stack depth as it was, so every pass reads the table at the
        // same index.
        lua_pop(L, 1);
    }
    // For example, {R = 1, G = 0.5, B = 0, A = 1} gives Color(1, 0.5, 0, 1).
    return Math::Color(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace

// Arguments other than SpriteAnimation objects are passed over.
Sprite::Sprite(lua_State* L) : GameObject(L)
{
    // The GameObject base has already been built from the same stack; the count here includes
    // every argument.
    const int count = lua_gettop(L);
    if (count == 1) {
        // A single string or number is taken as an image file name; lua_tostring turns a number
        // into its text form.
        if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
            // The ad hoc animation has one 1 x 1 cell, one frame and a zero delay, so it shows the
            // whole image. The local ObjectPtr keeps it alive at least while BuildEngineSprite
            // runs.
            Core::ObjectPtr animation(new SpriteAnimation(Core::String(lua_tostring(L, 1)), 1, 1, 1, 0.0f));
            BuildEngineSprite({animation.GetAs<SpriteAnimation>()});
        } else if (SpriteAnimation* animation = AnimationArgument(L, 1)) {
            // A single argument that is neither a name nor a SpriteAnimation falls through, and no
            // engine sprite is built.
            BuildEngineSprite({animation});
        }
        // Returning here keeps the one-argument case out of the list form below. With no arguments
        // at all, neither branch runs.
        return;
    }
    if (count >= 2) {
        AnimationList animations;
        // Every argument is scanned and non-animations are skipped. For example, (a, "x", b)
        // yields the list a, b. If none match, an empty list is passed.
        for (int i = 1; i <= count; ++i) {
            if (SpriteAnimation* animation = AnimationArgument(L, i))
                animations.push_back(animation);
        }
        BuildEngineSprite(animations);
    }
}

// Must equal the metatable name PushToScript gives the handle.
const char* const Sprite::ScriptClassName = "Sprite";

// The game object's methods (less the network owner change, with
// "AddManagedObject" and the script network data after them), then the
// sprite's own.
const Script::MethodEntry<Sprite> Sprite::ScriptMethods[] = {
    {"ObjectFunction", &Sprite::ScriptObjectFunction},
    {"Mount", &Sprite::ScriptMount},
    {"GetMount", &Sprite::ScriptGetMount},
    {"UnMount", &Sprite::ScriptUnMount},
    {"GetMountsCount", &Sprite::ScriptGetMountsCount},
    {"IsMounted", &Sprite::ScriptIsMounted},
    {"GetMountSupport", &Sprite::ScriptGetMountSupport},
    {"GetLayer", &Sprite::ScriptGetLayer},
    {"SetName", &Sprite::ScriptSetName},
    {"GetName", &Sprite::ScriptGetName},
    {"GetID", &Sprite::ScriptGetID},
    {"SetLifeTime", &Sprite::ScriptSetLifeTime},
    {"GetLifeTime", &Sprite::ScriptGetLifeTime},
    {"GetAge", &Sprite::ScriptGetAge},
    {"ResetAge", &Sprite::ScriptResetAge},
    {"SetVisible", &Sprite::ScriptSetVisible},
    {"GetVisible", &Sprite::ScriptGetVisible},
    {"Destroy", &Sprite::ScriptDestroy},
    {"IsDestroyed", &Sprite::ScriptIsDestroyed},
    {"SetPosition", &Sprite::ScriptSetPosition},
    {"SetPositionX", &Sprite::ScriptSetPositionX},
    {"SetPositionY", &Sprite::ScriptSetPositionY},
    {"GetPosition", &Sprite::ScriptGetPosition},
    {"GetPositionX", &Sprite::ScriptGetPositionX},
    {"GetPositionY", &Sprite::ScriptGetPositionY},
    {"SetOldPosition", &Sprite::ScriptSetOldPosition},
    {"SetZOrder", &Sprite::ScriptSetZOrder},
    {"GetZOrder", &Sprite::ScriptGetZOrder},
    {"SetRotationAngle", &Sprite::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &Sprite::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &Sprite::ScriptGetRotationAngle},
    {"SetDirection", &Sprite::ScriptSetDirection},
    {"SetDirectionX", &Sprite::ScriptSetDirectionX},
    {"SetDirectionY", &Sprite::ScriptSetDirectionY},
    {"GetDirection", &Sprite::ScriptGetDirection},
    {"GetDirectionX", &Sprite::ScriptGetDirectionX},
    {"GetDirectionY", &Sprite::ScriptGetDirectionY},
    {"SetScale", &Sprite::ScriptSetScale},
    {"SetScaleX", &Sprite::ScriptSetScaleX},
    {"SetScaleY", &Sprite::ScriptSetScaleY},
    {"GetScale", &Sprite::ScriptGetScale},
    {"GetScaleX", &Sprite::ScriptGetScaleX},
    {"GetScaleY", &Sprite::ScriptGetScaleY},
    {"SetCenter", &Sprite::ScriptSetCenter},
    {"SetCenterX", &Sprite::ScriptSetCenterX},
    {"SetCenterY", &Sprite::ScriptSetCenterY},
    {"GetCenter", &Sprite::ScriptGetCenter},
    {"GetCenterX", &Sprite::ScriptGetCenterX},
    {"GetCenterY", &Sprite::ScriptGetCenterY},
    {"SetModulationColor", &Sprite::ScriptSetModulationColor},
    {"SetModulationR", &Sprite::ScriptSetModulationR},
    {"SetModulationG", &Sprite::ScriptSetModulationG},
    {"SetModulationB", &Sprite::ScriptSetModulationB},
    {"GetModulationColor", &Sprite::ScriptGetModulationColor},
    {"GetModulationR", &Sprite::ScriptGetModulationR},
    {"GetModulationG", &Sprite::ScriptGetModulationG},
    {"GetModulationB", &Sprite::ScriptGetModulationB},
    {"SetOpacity", &Sprite::ScriptSetOpacity},
    {"GetOpacity", &Sprite::ScriptGetOpacity},
    {"AddCollision", &Sprite::ScriptAddCollision},
    {"RemoveCollision", &Sprite::ScriptRemoveCollision},
    {"ObjectInCollision", &Sprite::ScriptObjectInCollision},
    {"GetCollisionId", &Sprite::ScriptGetCollisionId},
    {"GetCollisionObject", &Sprite::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &Sprite::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &Sprite::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &Sprite::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &Sprite::ScriptSetMassProperties},
    {"GetMassProperties", &Sprite::ScriptGetMassProperties},
    {"GetCenterOfMass", &Sprite::ScriptGetCenterOfMass},
    {"SetVelocity", &Sprite::ScriptSetVelocity},
    {"GetVelocity", &Sprite::ScriptGetVelocity},
    {"SetAngularVelocity", &Sprite::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &Sprite::ScriptGetAngularVelocity},
    {"SetSpeed", &Sprite::ScriptSetSpeed},
    {"GetSpeed", &Sprite::ScriptGetSpeed},
    {"SetVelocityDirection", &Sprite::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &Sprite::ScriptGetVelocityDirection},
    {"AddForce", &Sprite::ScriptAddForce},
    {"RemoveForce", &Sprite::ScriptRemoveForce},
    {"RemoveAllForces", &Sprite::ScriptRemoveAllForces},
    {"GetPhysicsId", &Sprite::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &Sprite::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &Sprite::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &Sprite::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &Sprite::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &Sprite::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &Sprite::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &Sprite::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &Sprite::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &Sprite::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &Sprite::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &Sprite::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &Sprite::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &Sprite::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &Sprite::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &Sprite::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &Sprite::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &Sprite::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Sprite::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Sprite::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &Sprite::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &Sprite::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"GetCollidedCircleData", &Sprite::ScriptGetCollidedCircleData},
    {"GetCollidedLineSegmentData", &Sprite::ScriptGetCollidedLineSegmentData},
    {"GetCollidedTileMapData", &Sprite::ScriptGetCollidedTileMapData},
    {"GetCollidedSpriteData", &Sprite::ScriptGetCollidedSpriteData},
    {"SetScript", &Sprite::ScriptSetScript},
    {"RunScript", &Sprite::ScriptRunScript},
    {"AddManagedObject", &Sprite::ScriptAddManagedObject},
    {"SaveNetworkData", &Sprite::ScriptSaveNetworkData},
    {"LoadNetworkData", &Sprite::ScriptLoadNetworkData},
    {"SetFlipHorizontal", &Sprite::ScriptSetFlipHorizontal},
    {"GetFlipHorizontal", &Sprite::ScriptGetFlipHorizontal},
    {"SetFlipVertical", &Sprite::ScriptSetFlipVertical},
    {"GetFlipVertical", &Sprite::ScriptGetFlipVertical},
    {"GetCurrentFrameDelay", &Sprite::ScriptGetCurrentFrameDelay},
    {"GetFrameDelay", &Sprite::ScriptGetFrameDelay},
    {"GetFramesCount", &Sprite::ScriptGetFramesCount},
    {"GetFrameWidth", &Sprite::ScriptGetFrameWidth},
    {"GetFrameHeight", &Sprite::ScriptGetFrameHeight},
    {"SetCurrentFrameIndex", &Sprite::ScriptSetCurrentFrameIndex},
    {"GetCurrentFrameIndex", &Sprite::ScriptGetCurrentFrameIndex},
    {"IsEndOfAnimation", &Sprite::ScriptIsEndOfAnimation},
    {"SetLoop", &Sprite::ScriptSetLoop},
    {"GetLoop", &Sprite::ScriptGetLoop},
    {"GoToFirstFrame", &Sprite::ScriptGoToFirstFrame},
    {"GoToLastFrame", &Sprite::ScriptGoToLastFrame},
    {"SetAnimationSpeed", &Sprite::ScriptSetAnimationSpeed},
    {"GetAnimationSpeed", &Sprite::ScriptGetAnimationSpeed},
    {"Play", &Sprite::ScriptPlay},
    {"Stop", &Sprite::ScriptStop},
    {"IsPlaying", &Sprite::ScriptIsPlaying},
    {"Pause", &Sprite::ScriptPause},
    {"IsPaused", &Sprite::ScriptIsPaused},
    {"GetAnimationsCount", &Sprite::ScriptGetAnimationsCount},
    {"SetCurrentAnimationIndex", &Sprite::ScriptSetCurrentAnimationIndex},
    {"GetCurrentAnimationIndex", &Sprite::ScriptGetCurrentAnimationIndex},
    {"SetCurrentAnimationName", &Sprite::ScriptSetCurrentAnimationName},
    {"GetCurrentAnimationName", &Sprite::ScriptGetCurrentAnimationName},
    {"IsInViewport", &Sprite::ScriptIsInViewport},
    {"SetHUDObject", &Sprite::ScriptSetHUDObject},
    {"IsHUDObject", &Sprite::ScriptIsHUDObject},
    {"SetCollisionActorIndex", &Sprite::ScriptSetCollisionActorIndex},
    {"SetVisibleCollisionData", &Sprite::ScriptSetVisibleCollisionData},
    {"GetVisibleCollisionData", &Sprite::ScriptGetVisibleCollisionData},
    {"SetCollisionDataColor", &Sprite::ScriptSetCollisionDataColor},
    {"GetCollisionDataColor", &Sprite::ScriptGetCollisionDataColor},
    {"SetVisibleBoundingRectangle", &Sprite::ScriptSetVisibleBoundingRectangle},
    {"GetVisibleBoundingRectangle", &Sprite::ScriptGetVisibleBoundingRectangle},
    {"SetBoundingRectangleColor", &Sprite::ScriptSetBoundingRectangleColor},
    {"GetBoundingRectangleColor", &Sprite::ScriptGetBoundingRectangleColor},
    {"Clone", &Sprite::ScriptClone},
    {nullptr, nullptr},
};

// The handle holds the Core::Object base pointer under the "Sprite" metatable, so these methods
// serve it.
int Sprite::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

int Sprite::ScriptSetFlipHorizontal(lua_State* L)
{
    // lua_toboolean follows Lua truth: only nil and false clear the flag, and 0 sets it. A call
    // with no argument leaves it alone.
    if (lua_gettop(L) >= 1)
        ChangeFlipHorizontal(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptGetFlipHorizontal(lua_State* L)
{
    // The helper's return value goes straight back to Lua as the count of results.
    return PushBoolean(L, FlipHorizontal());
}

int Sprite::ScriptSetFlipVertical(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        ChangeFlipVertical(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptGetFlipVertical(lua_State* L)
{
    return PushBoolean(L, FlipVertical());
}

int Sprite::ScriptGetCurrentFrameDelay(lua_State* L)
{
    return PushNumber(L, CurrentFrameDelay());
}

int Sprite::ScriptGetFrameDelay(lua_State* L)
{
    // Both an animation argument and a frame argument are needed. With fewer than two, no value is
    // returned and the script receives nil.
    if (lua_gettop(L) < 2)
        return 0;
    return PushNumber(L, FrameDelay(CheckInt32(L, 1), CheckInt32(L, 2)));
}

int Sprite::ScriptGetFramesCount(lua_State* L)
{
    // The per-animation getters take the animation as their first argument. Without it they return
    // nothing, so the script sees nil.
    if (lua_gettop(L) < 1)
        return 0;
    return PushNumber(L, AnimationFramesCount(CheckInt32(L, 1)));
}

int Sprite::ScriptGetFrameWidth(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    return PushNumber(L, AnimationFrameWidth(CheckInt32(L, 1)));
}

int Sprite::ScriptGetFrameHeight(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    return PushNumber(L, AnimationFrameHeight(CheckInt32(L, 1)));
}

int Sprite::ScriptSetCurrentFrameIndex(lua_State* L)
{
    // A missing first argument leaves the frame unchanged. The second argument goes through
    // TruthOr with false given as its default.
    if (lua_gettop(L) >= 1)
        ChangeCurrentFrameIndex(CheckInt32(L, 1), TruthOr(L, 2, false));
    return 0;
}

int Sprite::ScriptGetCurrentFrameIndex(lua_State* L)
{
    // Returns a number even when no animation exists; what it is then is up to CurrentFrameIndex.
    return PushNumber(L, CurrentFrameIndex());
}

int Sprite::ScriptIsEndOfAnimation(lua_State* L)
{
    return PushBoolean(L, IsEndOfAnimation());
}

int Sprite::ScriptSetLoop(lua_State* L)
{
    // Same Lua truth rule as the flip setters; a call with no argument is ignored.
    if (lua_gettop(L) >= 1)
        ChangeLoop(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptGetLoop(lua_State* L)
{
    return PushBoolean(L, Loop());
}

int Sprite::ScriptGoToFirstFrame(lua_State* L)
{
    // Unlike the setters, this runs with no argument, passing TruthOr's reading of argument 1 with
    // false as the default.
    GoToFirstFrame(TruthOr(L, 1, false));
    return 0;
}

int Sprite::ScriptGoToLastFrame(lua_State* L)
{
    GoToLastFrame(TruthOr(L, 1, false));
    return 0;
}

int Sprite::ScriptSetAnimationSpeed(lua_State* L)
{
    // luaL_checknumber raises a Lua error for a non-number; a numeric string is accepted.
    if (lua_gettop(L) >= 1)
        ChangeAnimationSpeed(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Sprite::ScriptGetAnimationSpeed(lua_State* L)
{
    return PushNumber(L, AnimationSpeed());
}

int Sprite::ScriptPlay(lua_State* L)
{
    // Play is the only animation call here that gives TruthOr a default of true.
    Play(TruthOr(L, 1, true));
    return 0;
}

// The Lua state is unused; Stop and Pause take no arguments and return no values.
int Sprite::ScriptStop(lua_State*)
{
    Stop();
    return 0;
}

int Sprite::ScriptIsPlaying(lua_State* L)
{
    return PushBoolean(L, IsPlaying());
}

int Sprite::ScriptPause(lua_State*)
{
    Pause();
    return 0;
}

int Sprite::ScriptIsPaused(lua_State* L)
{
    return PushBoolean(L, IsPaused());
}

// The count covers the animations passed to BuildEngineSprite when the sprite was built.
int Sprite::ScriptGetAnimationsCount(lua_State* L)
{
    return PushNumber(L, AnimationsCount());
}

int Sprite::ScriptSetCurrentAnimationIndex(lua_State* L)
{
    // Index and name selection both take TruthOr's reading of argument 2, with a false default, as
    // their second argument.
    if (lua_gettop(L) >= 1)
        ChangeCurrentAnimationIndex(CheckInt32(L, 1), TruthOr(L, 2, false));
    return 0;
}

int Sprite::ScriptGetCurrentAnimationIndex(lua_State* L)
{
    return PushNumber(L, CurrentAnimationIndex());
}

int Sprite::ScriptSetCurrentAnimationName(lua_State* L)
{
    // luaL_checkstring raises a Lua error for a value that is neither string nor number.
    if (lua_gettop(L) >= 1)
        ChangeCurrentAnimationName(Core::String(luaL_checkstring(L, 1)), TruthOr(L, 2, false));
    return 0;
}

int Sprite::ScriptGetCurrentAnimationName(lua_State* L)
{
    const Core::String name = CurrentAnimationName();
    // Pushed with its length, so the name reaches the script byte for byte.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

// A viewport object, or the index of one of the current level's viewports
// (a number or a string that reads as one).
int Sprite::ScriptIsInViewport(lua_State* L)
{
    // With no argument no value is returned, and the script receives nil.
    if (lua_gettop(L) < 1)
        return 0;
    // Userdata is tried first, so a viewport handle never reaches the number branch.
    if (lua_isuserdata(L, 1))
        return PushBoolean(L, IsInViewport(Script::ToCoreObject(L, 1)));
    // lua_isnumber is also true for a string that reads as a number; CheckTruncated turns it into
    // the viewport index.
    if (lua_isnumber(L, 1))
        return PushBoolean(L, IsInViewportAt(CheckTruncated(L, 1)));
    // Any other argument type returns no value.
    return 0;
}

int Sprite::ScriptSetHUDObject(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetHUDObject(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptIsHUDObject(lua_State* L)
{
    return PushBoolean(L, IsHUDObject());
}

int Sprite::ScriptSetCollisionActorIndex(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        ChangeCollisionActorIndex(CheckInt32(L, 1));
    return 0;
}

int Sprite::ScriptSetVisibleCollisionData(lua_State* L)
{
    // Switching the display off destroys the debug lines and circles at once; switching it on
    // draws them from the next UpdateDebugDisplay.
    if (lua_gettop(L) >= 1)
        SetCollisionDataVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptGetVisibleCollisionData(lua_State* L)
{
    // Reports the flag only, not whether any display objects exist yet.
    return PushBoolean(L, CollisionDataVisible());
}

int Sprite::ScriptSetCollisionDataColor(lua_State* L)
{
    if (lua_istable(L, 1))
        SetCollisionDataColor(ColorArgument(L, lua_gettop(L)));
    return 0;
}

int Sprite::ScriptGetCollisionDataColor(lua_State* L)
{
    // Pushes the colour in the same form the setter reads.
    return Script::PushColor(L, CollisionDataColor());
}

int Sprite::ScriptSetVisibleBoundingRectangle(lua_State* L)
{
    // Switching off destroys the four edge lines; switching on builds them from the next update.
    if (lua_gettop(L) >= 1)
        SetBoundingRectangleVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int Sprite::ScriptGetVisibleBoundingRectangle(lua_State* L)
{
    return PushBoolean(L, BoundingRectangleVisible());
}

int Sprite::ScriptSetBoundingRectangleColor(lua_State* L)
{
    if (lua_istable(L, 1))
        SetBoundingRectangleColor(ColorArgument(L, lua_gettop(L)));
    return 0;
}

int Sprite::ScriptGetBoundingRectangleColor(lua_State* L)
{
    return Script::PushColor(L, BoundingRectangleColor());
}

int Sprite::ScriptClone(lua_State* L)
{
    // The cloning and the pushing of the new sprite's handle are both done by PushScriptClone.
    return PushScriptClone(L);
}

} // namespace Zorvel
