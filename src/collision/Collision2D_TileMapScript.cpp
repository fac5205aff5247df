// The script side of Collision2D::TileMap ("CollisionTileMap").
#include "Collision2D_DynamicObject.h"
#include "Collision2D_TileMap.h"
#include "Lua_ClassBinding.h"
#include "Math_Functions.h"

namespace Collision2D {

// Maps each Lua method name of "CollisionTileMap" to its TileMap wrapper. Each wrapper reads its
// arguments from the Lua stack, calls the matching C++ member and pushes any result. Numeric
// arguments that stand for integers go through IntegerArgument. Most wrappers return no values
// when given too few arguments. The collided-cell queries hand back their ids as a Lua array. The
// {nullptr, nullptr} entry marks the end of the table.
const Script::MethodEntry<TileMap> TileMap::ScriptMethods[] = {
    {"ReadInformation", &TileMap::ScriptReadInformation},
    {"SetPosition", &TileMap::ScriptSetPosition},
    {"SetZCollision", &TileMap::ScriptSetZCollision},
    {"Dimension", &TileMap::ScriptDimension},
    {"Width", &TileMap::ScriptWidth},
    {"Height", &TileMap::ScriptHeight},
    {"NumberOfRows", &TileMap::ScriptNumberOfRows},
    {"NumberOfColumns", &TileMap::ScriptNumberOfColumns},
    {"SetBoundingRectangle", &TileMap::ScriptSetBoundingRectangle},
    {"GetBoundingRectangle", &TileMap::ScriptGetBoundingRectangle},
    {"GetCurrentBoundingRectangle", &TileMap::ScriptGetCurrentBoundingRectangle},
    {"GetCell", &TileMap::ScriptGetCell},
    {"GetCellUsed", &TileMap::ScriptGetCellUsed},
    {"GetCollidedCellId", &TileMap::ScriptGetCollidedCellId},
    {"GetCollidedCellsIDWithBoundingRectangle", &TileMap::ScriptGetCollidedCellsIDWithBoundingRectangle},
    {"GetCollidedCellsIDWithHotSpots", &TileMap::ScriptGetCollidedCellsIDWithHotSpots},
    {nullptr, nullptr},
};

namespace {

int32_t IntegerArgument(lua_State* L, int index)
{
    return Math::TruncateToInt32(luaL_checknumber(L, index));
}

int PushIds(lua_State* L, const std::vector<uint8_t>& ids)
{
    // Builds a 1-based Lua array. Ids {3, 7} become {[1]=3, [2]=7}, and an empty vector yields an
    // empty table.
    lua_createtable(L, 0, 0);
    for (size_t k = 0; k < ids.size(); ++k) {
        lua_pushnumber(L, static_cast<double>(k + 1));
        lua_pushnumber(L, ids[k]);
        lua_settable(L, -3);
    }
    return 1;
}

int PushNumberResult(lua_State* L, int32_t value)
{
    lua_pushnumber(L, value);
    return 1;
}

} // namespace

int TileMap::ScriptReadInformation(lua_State* L)
{
    // The success flag of ReadInformation is dropped, so the script gets no result whether the
    // file was read or refused.
    if (lua_gettop(L) >= 1)
        ReadInformation(Core::String(luaL_checkstring(L, 1)));
    return 0;
}

int TileMap::ScriptSetPosition(lua_State* L)
{
    // A non-table first argument is ignored without an error, and the map stays where it was.
    if (lua_gettop(L) >= 1 && lua_istable(L, 1))
        SetPosition(Script::ToPoint2D(L, 1));
    return 0;
}

int TileMap::ScriptSetZCollision(lua_State* L)
{
    // The cast keeps only the low 8 bits, so 300 becomes 44.
    if (lua_gettop(L) >= 1)
        SetZCollision(static_cast<uint8_t>(IntegerArgument(L, 1)));
    return 0;
}

int TileMap::ScriptDimension(lua_State* L) { return PushNumberResult(L, dimension); }
int TileMap::ScriptWidth(lua_State* L) { return PushNumberResult(L, width); }
int TileMap::ScriptHeight(lua_State* L) { return PushNumberResult(L, height); }
int TileMap::ScriptNumberOfRows(lua_State* L) { return PushNumberResult(L, rows); }
int TileMap::ScriptNumberOfColumns(lua_State* L) { return PushNumberResult(L, columns); }

int TileMap::ScriptSetBoundingRectangle(lua_State* L)
{
    // The Lua argument order is top, left, right, bottom, the same as SetBoundingRectangle's
    // parameters.
    if (lua_gettop(L) >= 4)
        SetBoundingRectangle(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
                             static_cast<float>(luaL_checknumber(L, 3)), static_cast<float>(luaL_checknumber(L, 4)));
    return 0;
}

int TileMap::ScriptGetBoundingRectangle(lua_State* L)
{
    return Script::ClassBinding<ZorRect>::PushCopy(L, rectangle);
}

int TileMap::ScriptGetCurrentBoundingRectangle(lua_State* L)
{
    return Script::ClassBinding<ZorRect>::PushCopy(L, currentRectangle);
}

// The cell as a plain userdata holding its address, without methods; nil
// for a cell outside the map.
int TileMap::ScriptGetCell(lua_State* L)
{
    // With fewer than two arguments this returns no values at all, which is not the same as
    // returning nil.
    if (lua_gettop(L) < 2)
        return 0;
    Cell* cell = GetCell(IntegerArgument(L, 1), IntegerArgument(L, 2));
    if (cell == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    *static_cast<Cell**>(lua_newuserdata(L, sizeof(Cell*))) = cell;
    luaL_getmetatable(L, "Cell");
    lua_setmetatable(L, -2);
    return 1;
}

int TileMap::ScriptGetCellUsed(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    lua_pushboolean(L, GetCellUsed(IntegerArgument(L, 1), IntegerArgument(L, 2)));
    return 1;
}

int TileMap::ScriptGetCollidedCellId(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    // The argument order is point, then direction code. The result is 255 when the neighbouring
    // cell in that direction is missing or unused.
    return PushNumberResult(L, GetCollidedCellId(Script::ToPoint2D(L, 1), IntegerArgument(L, 2)));
}

int TileMap::ScriptGetCollidedCellsIDWithBoundingRectangle(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    // The body comes from argument 1 and the direction from argument 2. The ids come back as a
    // 1-based Lua array.
    const DynamicObject* body = Script::ClassBinding<DynamicObject>::CheckObject(L, 1);
    std::vector<uint8_t> ids;
    GetCollidedCellsWithBoundingRectangle(*body, IntegerArgument(L, 2), ids);
    return PushIds(L, ids);
}

int TileMap::ScriptGetCollidedCellsIDWithHotSpots(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    // 255 entries have already been left out by GetCollidedCellsWithHotSpots, so the array may be
    // shorter than the body's list of hot spots.
    const DynamicObject* body = Script::ClassBinding<DynamicObject>::CheckObject(L, 1);
    std::vector<uint8_t> ids;
    GetCollidedCellsWithHotSpots(*body, IntegerArgument(L, 2), ids);
    return PushIds(L, ids);
}

} // namespace Collision2D
