// TileMap: the script class "TileMap", its constructor and methods.
#include "Zorvel_TileMap.h"

#include "Core_ScriptHandle.h"
#include "Lua_ClassBinding.h"
#include "Lua_Script.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ScriptArguments.h"
#include "Zorvel_TileBank.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

using Script::PushBoolean;

// The TileBank a script argument holds, or null.
TileBank* BankArgument(lua_State* L, int index)
{
    // lua_isuserdata is true for full and light userdata. Only such slots reach ToCoreObject, and
    // the dynamic_cast turns any other core object into null, so numbers, strings and non-bank
    // objects all yield null.
    return lua_isuserdata(L, index) ? dynamic_cast<TileBank*>(Script::ToCoreObject(L, index)) : nullptr;
}

} // namespace

// Three arguments (columns, rows, bank) or four (and the map file); any
// other count, or an argument 3 that is not a TileBank, makes no grid.
TileMap::TileMap(lua_State* L) : GameObject(L)
{
    // lua_gettop gives the number of constructor arguments. Each early return below leaves the
    // GameObject base built but Initialize never called.
    const int count = lua_gettop(L);
    if (count != 3 && count != 4)
        return;
    // The column and row counts are read before the bank is checked, and they are not range-tested
    // here. Any limit on them is left to Initialize.
    const int32_t columns = CheckInt32(L, 1);
    const int32_t rows = CheckInt32(L, 2);
    TileBank* bank = BankArgument(L, 3);
    // A null bank ends construction here. This covers a third argument that is not userdata or is
    // a core object of another class.
    if (bank == nullptr)
        return;
    // With four arguments, luaL_checkstring raises a Lua error unless argument 4 is a string or
    // number, and the text becomes the map file name. With three, a default-constructed
    // Core::String goes in its place.
    Initialize(columns, rows, bank, count == 4 ? Core::String(luaL_checkstring(L, 4)) : Core::String());
}

// PushToScript tags every handle with this name, and scripts construct the class under it.
const char* const TileMap::ScriptClassName = "TileMap";

// The game object's methods, less the network owner change and the collided
// shape data, then the tile map's own.
const Script::MethodEntry<TileMap> TileMap::ScriptMethods[] = {
    {"ObjectFunction", &TileMap::ScriptObjectFunction},
    {"AddManagedObject", &TileMap::ScriptAddManagedObject},
    {"Mount", &TileMap::ScriptMount},
    {"GetMount", &TileMap::ScriptGetMount},
    {"UnMount", &TileMap::ScriptUnMount},
    {"GetMountsCount", &TileMap::ScriptGetMountsCount},
    {"IsMounted", &TileMap::ScriptIsMounted},
    {"GetMountSupport", &TileMap::ScriptGetMountSupport},
    {"GetLayer", &TileMap::ScriptGetLayer},
    {"SetName", &TileMap::ScriptSetName},
    {"GetName", &TileMap::ScriptGetName},
    {"GetID", &TileMap::ScriptGetID},
    {"SetLifeTime", &TileMap::ScriptSetLifeTime},
    {"GetLifeTime", &TileMap::ScriptGetLifeTime},
    {"GetAge", &TileMap::ScriptGetAge},
    {"ResetAge", &TileMap::ScriptResetAge},
    {"SetVisible", &TileMap::ScriptSetVisible},
    {"GetVisible", &TileMap::ScriptGetVisible},
    {"Destroy", &TileMap::ScriptDestroy},
    {"IsDestroyed", &TileMap::ScriptIsDestroyed},
    {"SetPosition", &TileMap::ScriptSetPosition},
    {"SetPositionX", &TileMap::ScriptSetPositionX},
    {"SetPositionY", &TileMap::ScriptSetPositionY},
    {"GetPosition", &TileMap::ScriptGetPosition},
    {"GetPositionX", &TileMap::ScriptGetPositionX},
    {"GetPositionY", &TileMap::ScriptGetPositionY},
    {"SetOldPosition", &TileMap::ScriptSetOldPosition},
    {"SetZOrder", &TileMap::ScriptSetZOrder},
    {"GetZOrder", &TileMap::ScriptGetZOrder},
    {"SetRotationAngle", &TileMap::ScriptSetRotationAngle},
    {"SetOldRotationAngle", &TileMap::ScriptSetOldRotationAngle},
    {"GetRotationAngle", &TileMap::ScriptGetRotationAngle},
    {"SetDirection", &TileMap::ScriptSetDirection},
    {"SetDirectionX", &TileMap::ScriptSetDirectionX},
    {"SetDirectionY", &TileMap::ScriptSetDirectionY},
    {"GetDirection", &TileMap::ScriptGetDirection},
    {"GetDirectionX", &TileMap::ScriptGetDirectionX},
    {"GetDirectionY", &TileMap::ScriptGetDirectionY},
    {"SetScale", &TileMap::ScriptSetScale},
    {"SetScaleX", &TileMap::ScriptSetScaleX},
    {"SetScaleY", &TileMap::ScriptSetScaleY},
    {"GetScale", &TileMap::ScriptGetScale},
    {"GetScaleX", &TileMap::ScriptGetScaleX},
    {"GetScaleY", &TileMap::ScriptGetScaleY},
    {"SetCenter", &TileMap::ScriptSetCenter},
    {"SetCenterX", &TileMap::ScriptSetCenterX},
    {"SetCenterY", &TileMap::ScriptSetCenterY},
    {"GetCenter", &TileMap::ScriptGetCenter},
    {"GetCenterX", &TileMap::ScriptGetCenterX},
    {"GetCenterY", &TileMap::ScriptGetCenterY},
    {"SetModulationColor", &TileMap::ScriptSetModulationColor},
    {"SetModulationR", &TileMap::ScriptSetModulationR},
    {"SetModulationG", &TileMap::ScriptSetModulationG},
    {"SetModulationB", &TileMap::ScriptSetModulationB},
    {"GetModulationColor", &TileMap::ScriptGetModulationColor},
    {"GetModulationR", &TileMap::ScriptGetModulationR},
    {"GetModulationG", &TileMap::ScriptGetModulationG},
    {"GetModulationB", &TileMap::ScriptGetModulationB},
    {"SetOpacity", &TileMap::ScriptSetOpacity},
    {"GetOpacity", &TileMap::ScriptGetOpacity},
    {"AddCollision", &TileMap::ScriptAddCollision},
    {"RemoveCollision", &TileMap::ScriptRemoveCollision},
    {"ObjectInCollision", &TileMap::ScriptObjectInCollision},
    {"GetCollisionId", &TileMap::ScriptGetCollisionId},
    {"GetCollisionObject", &TileMap::ScriptGetCollisionObject},
    {"GetTileMapCollisionObject", &TileMap::ScriptGetTileMapCollisionObject},
    {"AddPhysicalProperties", &TileMap::ScriptAddPhysicalProperties},
    {"RemovePhysicalProperties", &TileMap::ScriptRemovePhysicalProperties},
    {"SetMassProperties", &TileMap::ScriptSetMassProperties},
    {"GetMassProperties", &TileMap::ScriptGetMassProperties},
    {"GetCenterOfMass", &TileMap::ScriptGetCenterOfMass},
    {"SetVelocity", &TileMap::ScriptSetVelocity},
    {"GetVelocity", &TileMap::ScriptGetVelocity},
    {"SetAngularVelocity", &TileMap::ScriptSetAngularVelocity},
    {"GetAngularVelocity", &TileMap::ScriptGetAngularVelocity},
    {"SetSpeed", &TileMap::ScriptSetSpeed},
    {"GetSpeed", &TileMap::ScriptGetSpeed},
    {"SetVelocityDirection", &TileMap::ScriptSetVelocityDirection},
    {"GetVelocityDirection", &TileMap::ScriptGetVelocityDirection},
    {"AddForce", &TileMap::ScriptAddForce},
    {"RemoveForce", &TileMap::ScriptRemoveForce},
    {"RemoveAllForces", &TileMap::ScriptRemoveAllForces},
    {"GetPhysicsId", &TileMap::ScriptGetPhysicsId},
    {"GetNetworkKeyboard", &TileMap::ScriptGetNetworkKeyboard},
    {"GetNetworkMouse", &TileMap::ScriptGetNetworkMouse},
    {"GetNetworkOwner", &TileMap::ScriptGetNetworkOwner},
    {"GetNumberOfCollidedSprites", &TileMap::ScriptGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &TileMap::ScriptGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &TileMap::ScriptGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &TileMap::ScriptGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &TileMap::ScriptGetCollidedSprite},
    {"GetCollidedTileMap", &TileMap::ScriptGetCollidedTileMap},
    {"IsCollidedWithSprite", &TileMap::ScriptIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &TileMap::ScriptIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &TileMap::ScriptIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &TileMap::ScriptIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &TileMap::ScriptIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &TileMap::ScriptIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &TileMap::ScriptIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &TileMap::ScriptIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &TileMap::ScriptGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &TileMap::ScriptGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &TileMap::ScriptGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &TileMap::ScriptGetTileMapStaticEntriesUsingHotSpot},
    {"SetScript", &TileMap::ScriptSetScript},
    {"RunScript", &TileMap::ScriptRunScript},
    {"SaveNetworkData", &TileMap::ScriptSaveNetworkData},
    {"LoadNetworkData", &TileMap::ScriptLoadNetworkData},
    {"GetColumnsCount", &TileMap::ScriptGetColumnsCount},
    {"GetRowsCount", &TileMap::ScriptGetRowsCount},
    {"SetTile", &TileMap::ScriptSetTile},
    {"GetTile", &TileMap::ScriptGetTile},
    {"SetVisibleTile", &TileMap::ScriptSetVisibleTile},
    {"GetVisibleTile", &TileMap::ScriptGetVisibleTile},
    {"SetFlipHorizontal", &TileMap::ScriptSetFlipHorizontal},
    {"GetFlipHorizontal", &TileMap::ScriptGetFlipHorizontal},
    {"SetFlipVertical", &TileMap::ScriptSetFlipVertical},
    {"GetFlipVertical", &TileMap::ScriptGetFlipVertical},
    {"ShowAllTiles", &TileMap::ScriptShowAllTiles},
    {"HideAllTiles", &TileMap::ScriptHideAllTiles},
    {"SetHUDObject", &TileMap::ScriptSetHUDObject},
    {"IsHUDObject", &TileMap::ScriptIsHUDObject},
    {"Clone", &TileMap::ScriptClone},
    {nullptr, nullptr},
};

// Pushes a handle to this object for script use, tagged with ScriptClassName.
int TileMap::PushToScript(lua_State* L)
{
    // The cast selects the Core::Object base that PushScriptHandle takes. Its return value goes
    // straight back as the count of pushed values.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

// Each script method returns how many values it left on the Lua stack, so getters return 1 and
// setters 0.
int TileMap::ScriptGetColumnsCount(lua_State* L)
{
    // lua_pushnumber stores the count as a lua_Number, a double in a default Lua build.
    lua_pushnumber(L, ColumnsCount());
    return 1;
}

int TileMap::ScriptGetRowsCount(lua_State* L)
{
    lua_pushnumber(L, RowsCount());
    return 1;
}

// An argument 3 that is not a TileBankEntry places nothing.
int TileMap::ScriptSetTile(lua_State* L)
{
    // With fewer than three arguments, SetTile does nothing and raises no error. Extra arguments
    // are ignored.
    if (lua_gettop(L) < 3)
        return 0;
    // Column and row are read as unsigned 32-bit values. They are not checked against ColumnsCount
    // or RowsCount here, so bounds are left to PlaceTile.
    const uint32_t column = CheckLow32(L, 1);
    const uint32_t row = CheckLow32(L, 2);
    // TileBankEntryArgument yields null unless argument 3 holds a TileBankEntry. Only then is the
    // entry handed to PlaceTile.
    if (TileBankEntry* entry = TileBankEntryArgument(L, 3))
        PlaceTile(column, row, *entry);
    return 0;
}

int TileMap::ScriptGetTile(lua_State* L)
{
    // Without both coordinates nothing is pushed, so the script reads nil.
    if (lua_gettop(L) < 2)
        return 0;
    // The entry at the cell is handed to ClassBinding's PushCopy, whose return value is the result
    // count.
    return Script::ClassBinding<TileBankEntry>::PushCopy(L, TileEntryAt(CheckLow32(L, 1), CheckLow32(L, 2)));
}

int TileMap::ScriptSetVisibleTile(lua_State* L)
{
    // lua_toboolean treats only nil and false as false, so 0 or an empty string in argument 3
    // turns visibility on.
    if (lua_gettop(L) >= 3)
        ChangeTileVisible(CheckLow32(L, 1), CheckLow32(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int TileMap::ScriptGetVisibleTile(lua_State* L)
{
    // As with GetTile, missing coordinates return no value.
    if (lua_gettop(L) < 2)
        return 0;
    // PushBoolean pushes the cell's flag and returns the count of pushed values.
    return PushBoolean(L, TileVisible(CheckLow32(L, 1), CheckLow32(L, 2)));
}

int TileMap::ScriptSetFlipHorizontal(lua_State* L)
{
    // Uses the same rules as SetVisibleTile: at least three arguments are needed, and only nil or
    // false in argument 3 clears the flag.
    if (lua_gettop(L) >= 3)
        ChangeFlipHorizontal(CheckLow32(L, 1), CheckLow32(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int TileMap::ScriptGetFlipHorizontal(lua_State* L)
{
    // Fewer than two arguments return no value.
    if (lua_gettop(L) < 2)
        return 0;
    // The coordinates are read as in the other tile methods and are not range-tested here.
    return PushBoolean(L, FlipHorizontal(CheckLow32(L, 1), CheckLow32(L, 2)));
}

int TileMap::ScriptSetFlipVertical(lua_State* L)
{
    // Uses the same argument rules as SetFlipHorizontal, applied to the vertical flag.
    if (lua_gettop(L) >= 3)
        ChangeFlipVertical(CheckLow32(L, 1), CheckLow32(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int TileMap::ScriptGetFlipVertical(lua_State* L)
{
    // Fewer than two arguments return no value.
    if (lua_gettop(L) < 2)
        return 0;
    return PushBoolean(L, FlipVertical(CheckLow32(L, 1), CheckLow32(L, 2)));
}

int TileMap::ScriptShowAllTiles(lua_State*)
{
    // Any script arguments are ignored, and the change is left entirely to ShowAll.
    ShowAll();
    return 0;
}

int TileMap::ScriptHideAllTiles(lua_State*)
{
    // Any script arguments are ignored, and the change is left entirely to HideAll.
    HideAll();
    return 0;
}

int TileMap::ScriptSetHUDObject(lua_State* L)
{
    // Called with no argument, nothing changes. Any value but nil or false marks the map as a HUD
    // object.
    if (lua_gettop(L) >= 1)
        SetHUDObject(lua_toboolean(L, 1) != 0);
    return 0;
}

int TileMap::ScriptIsHUDObject(lua_State* L)
{
    // Takes no arguments and returns one boolean.
    return PushBoolean(L, IsHUDObject());
}

int TileMap::ScriptClone(lua_State* L)
{
    // Whatever PushScriptClone pushes becomes the script's result, and its return value is the
    // count.
    return PushScriptClone(L);
}

} // namespace Zorvel
