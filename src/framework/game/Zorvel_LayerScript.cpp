// The script methods of Zorvel::Layer.
#include "Zorvel_Layer.h"

#include "Collision2D_CollisionLayer.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Zorvel_GameObject.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

// The grid cell size scripts always give.
constexpr int32_t ScriptCellSize = 100;

// The game object of the handle at index, or null.
GameObject* ToGameObject(lua_State* L, int index)
{
    // A handle to an engine object that is not a GameObject gives null through dynamic_cast.
    return dynamic_cast<GameObject*>(Script::ToCoreObject(L, index));
}

// The engine object of the handle at index when one is given there, or null.
Core::Object* OptionalObject(lua_State* L, int index)
{
    // Nil, an absent argument or any non-userdata value gives null without a Lua error.
    return lua_isuserdata(L, index) ? Script::ToCoreObject(L, index) : nullptr;
}

// Argument index, a number, truncated toward zero; its low 32 bits.
uint32_t CheckLow32(lua_State* L, int index)
{
    // luaL_checknumber raises a Lua error for a non-number. Examples: -1.7 truncates to -1, giving
    // 0xFFFFFFFF; 4294967301 (2^32+5) keeps only its low bits, giving 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(Math::TruncateToInt64(luaL_checknumber(L, index))));
}

// True for numbers and for strings Lua can convert, such as "2.5". AddCollisionData uses it to
// tell a circle's radius from a segment's end-point table.
bool IsNumberArgument(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    return type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, index));
}

// Pushes a table holding the objects at keys 1, 2, 3 ...; returns 1.
int PushObjectTable(lua_State* L, const std::vector<GameObject*>& objects)
{
    // The array part is sized to the count. Each handle is pushed and then popped into the table
    // by lua_rawseti, so the table stays on top of the stack and is the single result.
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int key = 1;
    for (GameObject* object : objects) {
        object->PushToScript(L);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

} // namespace

const char* const Layer::ScriptClassName = "Layer";

// The table ends with a null pair.
const Script::MethodEntry<Layer> Layer::ScriptMethods[] = {
    {"SetName", &Layer::SetNameMethod},
    {"GetName", &Layer::GetNameMethod},
    {"SetZOrder", &Layer::SetZOrderMethod},
    {"GetZOrder", &Layer::GetZOrderMethod},
    {"SetScale", &Layer::SetScaleMethod},
    {"GetScale", &Layer::GetScaleMethod},
    {"SetRotation", &Layer::SetRotationMethod},
    {"GetRotation", &Layer::GetRotationMethod},
    {"GetIndex", &Layer::GetIndexMethod},
    {"GetLayerCollision", &Layer::GetLayerCollisionMethod},
    {"AddGameObject", &Layer::AddGameObjectMethod},
    {"AddNetworkGameObject", &Layer::AddNetworkGameObjectMethod},
    {"RemoveGameObject", &Layer::RemoveGameObjectMethod},
    {"AddCollisionData", &Layer::AddCollisionDataMethod},
    {"ReadInformation_StaticCollision", &Layer::ReadStaticCollisionMethod},
    {"SetCollisionProperties", &Layer::SetCollisionPropertiesMethod},
    {"GetCollisionId", &Layer::GetCollisionIdMethod},
    {"GetGameObjects", &Layer::GetGameObjectsMethod},
    {"GetGameObjectsCount", &Layer::GetGameObjectsCountMethod},
    {"SetVisibleCollisionData", &Layer::SetVisibleCollisionDataMethod},
    {"GetVisibleCollisionData", &Layer::GetVisibleCollisionDataMethod},
    {"SetCollisionDataColor", &Layer::SetCollisionDataColorMethod},
    {"GetCollisionDataColor", &Layer::GetCollisionDataColorMethod},
    {"SetVisibleLayerPartition", &Layer::SetVisibleLayerPartitionMethod},
    {"GetVisibleLayerPartition", &Layer::GetVisibleLayerPartitionMethod},
    {"SetLayerPartitionColor", &Layer::SetLayerPartitionColorMethod},
    {"GetLayerPartitionColor", &Layer::GetLayerPartitionColorMethod},
    {nullptr, nullptr},
};

int Layer::SetNameMethod(lua_State* L)
{
    // With no argument nothing changes. luaL_checkstring raises a Lua error for a non-string, but
    // accepts numbers.
    if (lua_gettop(L) >= 1)
        SetName(luaL_checkstring(L, 1));
    return 0;
}

int Layer::GetNameMethod(lua_State* L)
{
    // Pushed with an explicit length, so embedded zero bytes are kept.
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Layer::SetZOrderMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetZOrder(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Layer::GetZOrderMethod(lua_State* L)
{
    lua_pushnumber(L, zOrder_);
    return 1;
}

int Layer::SetScaleMethod(lua_State* L)
{
    // Both scale factors are required; a call with only one argument changes nothing.
    if (lua_gettop(L) >= 2)
        SetScale(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int Layer::GetScaleMethod(lua_State* L)
{
    Script::PushVector2D(L, Math::Vector2D(scaleX_, scaleY_));
    return 1;
}

int Layer::SetRotationMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetRotation(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Layer::GetRotationMethod(lua_State* L)
{
    lua_pushnumber(L, rotation_);
    return 1;
}

int Layer::GetIndexMethod(lua_State* L)
{
    lua_pushinteger(L, index_);
    return 1;
}

int Layer::GetLayerCollisionMethod(lua_State* L)
{
    Collision2D::CollisionLayer* layer = CollisionLayer();
    // Without an engine nothing is pushed, so the script sees nil.
    return layer != nullptr ? layer->PushToScript(L) : 0;
}

int Layer::AddGameObjectMethod(lua_State* L)
{
    // Argument 2 is read for truth, so nil or absent counts as false; argument 3 is optional. A
    // userdata that is not a GameObject passes null on.
    if (lua_isuserdata(L, 1))
        InsertGameObject(ToGameObject(L, 1), lua_toboolean(L, 2) != 0, OptionalObject(L, 3));
    return 0;
}

int Layer::AddNetworkGameObjectMethod(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Returns the handle of the object inserted, or nothing when InsertNetworkGameObject gives
    // null.
    GameObject* object = InsertNetworkGameObject(luaL_checkstring(L, 1), OptionalObject(L, 2));
    return object != nullptr ? object->PushToScript(L) : 0;
}

int Layer::RemoveGameObjectMethod(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        EraseGameObject(ToGameObject(L, 1));
    return 0;
}

int Layer::AddCollisionDataMethod(lua_State* L)
{
    // Arguments: a point table, then a radius number or an end-point table, then z, then an
    // optional user id. Any shape mismatch returns with nothing added.
    if (lua_gettop(L) < 3 || !lua_istable(L, 1))
        return 0;
    const Math::Vector2D a = Script::ToVector2D(L, 1);
    const bool circle = IsNumberArgument(L, 2);
    if (!circle && !lua_istable(L, 2))
        return 0;
    // Only the low 8 bits of z are kept: 300 becomes 44.
    const uint8_t z = static_cast<uint8_t>(CheckLow32(L, 3) & 0xFFu);
    // A nil or absent user id becomes 0.
    const uint32_t userId = lua_isnoneornil(L, 4) ? 0 : CheckLow32(L, 4);
    if (circle)
        AddStaticCircle(a, static_cast<float>(lua_tonumber(L, 2)), z, userId);
    else
        AddStaticSegment(a, Script::ToVector2D(L, 2), z, userId);
    return 0;
}

int Layer::ReadStaticCollisionMethod(lua_State* L)
{
    // Only true strings are accepted here: a number is not converted. The read's result is not
    // passed back to the script.
    if (lua_type(L, 1) == LUA_TSTRING)
        ReadStaticCollision(lua_tostring(L, 1));
    return 0;
}

int Layer::SetCollisionPropertiesMethod(lua_State* L)
{
    if (lua_gettop(L) < 3 || !lua_istable(L, 1))
        return 0;
    const Math::Vector2D origin = Script::ToVector2D(L, 1);
    // The low 32 bits are reinterpreted as signed, so 3000000000 becomes negative.
    const int32_t width = static_cast<int32_t>(CheckLow32(L, 2));
    const int32_t height = static_cast<int32_t>(CheckLow32(L, 3));
    // Scripts cannot choose the cell size; it is fixed at ScriptCellSize.
    SetCollisionProperties(origin, width, height, ScriptCellSize);
    return 0;
}

int Layer::GetCollisionIdMethod(lua_State* L)
{
    lua_pushinteger(L, collisionLayerIndex_);
    return 1;
}

int Layer::GetGameObjectsMethod(lua_State* L)
{
    std::vector<GameObject*> objects;
    CollectGameObjects(objects);
    return PushObjectTable(L, objects);
}

int Layer::GetGameObjectsCountMethod(lua_State* L)
{
    // Counts objects_ directly instead of collecting the objects.
    lua_pushinteger(L, static_cast<lua_Integer>(objects_.size()));
    return 1;
}

int Layer::SetVisibleCollisionDataMethod(lua_State* L)
{
    // lua_toboolean treats nil and false as hide and every other value as show.
    if (lua_gettop(L) >= 1)
        SetCollisionDataVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int Layer::GetVisibleCollisionDataMethod(lua_State* L)
{
    lua_pushboolean(L, collisionDataShown_);
    return 1;
}

int Layer::SetCollisionDataColorMethod(lua_State* L)
{
    // The colour comes from the last argument given.
    if (lua_istable(L, 1))
        SetCollisionDataColor(Script::ToColor(L, lua_gettop(L)));
    return 0;
}

int Layer::GetCollisionDataColorMethod(lua_State* L)
{
    Script::PushColor(L, collisionDataColor_);
    return 1;
}

int Layer::SetVisibleLayerPartitionMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPartitionVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int Layer::GetVisibleLayerPartitionMethod(lua_State* L)
{
    lua_pushboolean(L, partitionShown_);
    return 1;
}

int Layer::SetLayerPartitionColorMethod(lua_State* L)
{
    // Same as SetCollisionDataColor: only argument 1 is checked to be a table, and the colour is
    // read from the last argument.
    if (lua_istable(L, 1))
        SetPartitionColor(Script::ToColor(L, lua_gettop(L)));
    return 0;
}

int Layer::GetLayerPartitionColorMethod(lua_State* L)
{
    Script::PushColor(L, partitionColor_);
    return 1;
}

} // namespace Zorvel
