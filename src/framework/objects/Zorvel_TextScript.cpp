// Text: the script class "Text", its constructor and methods.
#include "Zorvel_Text.h"

#include "Core_ScriptHandle.h"
#include "Engine_Text.h"
#include "Lua_Script.h"
#include "Lua_ScriptValues.h"
#include "PAL_Paths.h"

#include <algorithm>

#include <lua.hpp>

namespace Zorvel {

// With fewer than two arguments the node shows an empty string in the
// default font, so that every operation has a node to work on.
Text::Text(lua_State* L) : GameObject(L)
{
    // Only arguments 1 and 2 are read, so a third or later argument is ignored. Each string is
    // checked against its own byte limit: the text against Script::MaxTextBytes and the font name
    // against PAL::MaxPathBytes, since the font name is a path. A single argument counts as too
    // few, and that string is not used.
    if (lua_gettop(L) >= 2)
        CreateTextNode(Script::CheckString(L, 1, Script::MaxTextBytes), Script::CheckString(L, 2, PAL::MaxPathBytes));
    else
        CreateTextNode(Core::String(), Core::String());
}

// The metatable name that PushToScript attaches to every Text handle. The name the script side
// registers for this class must match it, or pushed handles get a metatable without these methods.
const char* const Text::ScriptClassName = "Text";

// The game object's methods, less the network owner change and the collided
// shape data, then the text's own.
const Script::MethodEntry<Text> Text::ScriptMethods[] = {
    {"ObjectFunction", &Text::ScriptObjectFunction},
    {"AddManagedObject", &Text::ScriptAddManagedObject},
    {"Mount", &Text::ScriptMount},
    {"GetMount", &Text::ScriptGetMount},
    {"UnMount", &Text::ScriptUnMount},
    {"GetMountsCount", &Text::ScriptGetMountsCount},
    {"IsMounted", &Text::ScriptIsMounted},
    {"GetMountSupport", &Text::ScriptGetMountSupport},
    {"GetLayer", &Text::ScriptGetLayer},
    {"SetName", &Text::ScriptSetName},
    {"GetName", &Text::ScriptGetName},
    {"GetID", &Text::ScriptGetID},
    {"SetLifeTime", &Text::ScriptSetLifeTime},
    {"GetLifeTime", &Text::ScriptGetLifeTime},
    {"GetAge", &Text::ScriptGetAge},
    {"ResetAge", &Text::ScriptResetAge},
    {"SetVisible", &Text::ScriptSetVisible},
    {"GetVisible", &Text::ScriptGetVisible},
    {"Destroy", &Text::ScriptDestroy},
    {"IsDestroyed", &Text::ScriptIsDestroyed},
    {"SetPosition", &Text::ScriptSetPosition},
    {"SetPositionX", &Text::ScriptSetPositionX},
    {"SetPositionY", &Text::ScriptSetPositionY},
    {"GetPosition", &Text::ScriptGetPosition},
    {"GetPositionX", &Text::ScriptGetPositionX},
    {"GetPositionY", &Text::ScriptGetPositionY},
    {"SetOldPosition", &Text::ScriptSetOldPosition},
    {"SetZOrder", &Text::ScriptSetZOrder},
    {"GetZOrder", &Text::ScriptGetZOrder},
    {"SetRotationAngle", &Text::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &Text::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &Text::ScriptGetRotationAngle},
    {"SetDirection", &Text::ScriptSetDirection},
    {"SetDirectionX", &Text::ScriptSetDirectionX},
    {"SetDirectionY", &Text::ScriptSetDirectionY},
    {"GetDirection", &Text::ScriptGetDirection},
    {"GetDirectionX", &Text::ScriptGetDirectionX},
    {"GetDirectionY", &Text::ScriptGetDirectionY},
    {"SetScale", &Text::ScriptSetScale},
    {"SetScaleX", &Text::ScriptSetScaleX},
    {"SetScaleY", &Text::ScriptSetScaleY},
    {"GetScale", &Text::ScriptGetScale},
    {"GetScaleX", &Text::ScriptGetScaleX},
    {"GetScaleY", &Text::ScriptGetScaleY},
    {"SetCenter", &Text::ScriptSetCenter},
    {"SetCenterX", &Text::ScriptSetCenterX},
    {"SetCenterY", &Text::ScriptSetCenterY},
    {"GetCenter", &Text::ScriptGetCenter},
    {"GetCenterX", &Text::ScriptGetCenterX},
    {"GetCenterY", &Text::ScriptGetCenterY},
    {"SetModulationColor", &Text::ScriptSetModulationColor},
    {"SetModulationR", &Text::ScriptSetModulationR},
    {"SetModulationG", &Text::ScriptSetModulationG},
    {"SetModulationB", &Text::ScriptSetModulationB},
    {"GetModulationColor", &Text::ScriptGetModulationColor},
    {"GetModulationR", &Text::ScriptGetModulationR},
    {"GetModulationG", &Text::ScriptGetModulationG},
    {"GetModulationB", &Text::ScriptGetModulationB},
    {"SetOpacity", &Text::ScriptSetOpacity},
    {"GetOpacity", &Text::ScriptGetOpacity},
    {"AddCollision", &Text::ScriptAddCollision},
    {"RemoveCollision", &Text::ScriptRemoveCollision},
    {"ObjectInCollision", &Text::ScriptObjectInCollision},
    {"GetCollisionId", &Text::ScriptGetCollisionId},
    {"GetCollisionObject", &Text::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &Text::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &Text::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &Text::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &Text::ScriptSetMassProperties},
    {"GetMassProperties", &Text::ScriptGetMassProperties},
    {"GetCenterOfMass", &Text::ScriptGetCenterOfMass},
    {"SetVelocity", &Text::ScriptSetVelocity},
    {"GetVelocity", &Text::ScriptGetVelocity},
    {"SetAngularVelocity", &Text::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &Text::ScriptGetAngularVelocity},
    {"SetSpeed", &Text::ScriptSetSpeed},
    {"GetSpeed", &Text::ScriptGetSpeed},
    {"SetVelocityDirection", &Text::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &Text::ScriptGetVelocityDirection},
    {"AddForce", &Text::ScriptAddForce},
    {"RemoveForce", &Text::ScriptRemoveForce},
    {"RemoveAllForces", &Text::ScriptRemoveAllForces},
    {"GetPhysicsId", &Text::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &Text::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &Text::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &Text::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &Text::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &Text::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &Text::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &Text::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &Text::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &Text::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &Text::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &Text::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &Text::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &Text::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &Text::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &Text::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &Text::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &Text::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Text::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Text::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &Text::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &Text::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"SetScript", &Text::ScriptSetScript},
    {"RunScript", &Text::ScriptRunScript},
    {"SaveNetworkData", &Text::ScriptSaveNetworkData},
    {"LoadNetworkData", &Text::ScriptLoadNetworkData},
    {"SetText", &Text::ScriptSetText},
    {"GetText", &Text::ScriptGetText},
    {"SetHUDObject", &Text::ScriptSetHUDObject},
    {"IsHUDObject", &Text::ScriptIsHUDObject},
    {"Clone", &Text::ScriptClone},
    {nullptr, nullptr},
};

// Every Text reaches a script through this one call, whether it is created from script or pushed
// by engine code. The result is whatever Core::PushScriptHandle reports, and it is passed on
// unchanged.
int Text::PushToScript(lua_State* L)
{
    // The handle is given the Core::Object base pointer, not the Text pointer. Code that takes the
    // object back out of the handle therefore starts from a Core::Object* and converts from there.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

// SetText(text): text replaces the whole string. A call with no argument changes nothing and is
// not an error.
int Text::ScriptSetText(lua_State* L)
{
    if (lua_gettop(L) >= 1) {
        size_t length = 0;
        // luaL_checklstring raises a Lua error when argument 1 is neither a string nor a number. A
        // number is accepted and turned into its string form, so SetText(12) shows "12". The
        // length comes from Lua, so bytes after an embedded zero are kept.
        const char* text = luaL_checklstring(L, 1, &length);
        // Unlike the constructor, which goes through Script::CheckString, an over-long string here
        // is not refused. Only the prefix that Core::Utf8Prefix returns within
        // Script::MaxTextBytes is passed to ChangeText.
        ChangeText(Core::String(Core::Utf8Prefix(std::string_view(text, length), Script::MaxTextBytes)));
    }
    // Zero results: SetText returns nothing to the script.
    return 0;
}

int Text::ScriptGetText(lua_State* L)
{
    // TextString returns a Core::String by value, so the pushed bytes come from this local copy
    // and not from the node.
    const Core::String text = TextString();
    // The size is passed explicitly, so a string with embedded zero bytes reaches the script
    // whole. Lua copies the bytes, so nothing is left pointing into the local string after the
    // call.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// SetHUDObject(flag): a missing argument leaves the flag as it was.
int Text::ScriptSetHUDObject(lua_State* L)
{
    // Lua truth rules apply: only nil and false clear the flag. The number 0 and the empty string
    // both set it.
    if (lua_gettop(L) >= 1)
        SetHUDObject(lua_toboolean(L, 1) != 0);
    return 0;
}

int Text::ScriptIsHUDObject(lua_State* L)
{
    // Pushes a real Lua boolean, so a script comparing the result with true or false gets the
    // expected answer.
    lua_pushboolean(L, IsHUDObject() ? 1 : 0);
    return 1;
}

// Clone() uses the GameObject script clone path as it stands. The Text part of the copy is
// whatever that path makes of this object.
int Text::ScriptClone(lua_State* L)
{
    // The script sees exactly what PushScriptClone pushes, and its count of results is returned
    // unchanged.
    return PushScriptClone(L);
}

} // namespace Zorvel
