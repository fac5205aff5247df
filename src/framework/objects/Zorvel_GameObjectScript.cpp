// GameObject: the script methods of the class "GameObject".
#include "Zorvel_GameObject.h"

#include "Collision2D_ContactTables.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_TileMap.h"
#include "Core_ScriptHandle.h"
#include "Lua_ClassBinding.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Physics2D_Force.h"
#include "Physics2D_MassProperties.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Zorvel_GameObjectScriptMethods.h"
#include "Zorvel_ScriptNetworkData.h"
#include "Zorvel_ZorPlayer.h"

#include <lua.hpp>

#include <vector>

namespace Zorvel {

// Filled from the shared methods macro; the closing pair of nulls marks the end of the table.
const Script::MethodEntry<GameObject> GameObject::ScriptMethods[] = {
    ZORVEL_GAMEOBJECT_SCRIPT_METHODS(GameObject){nullptr, nullptr},
};

namespace {

using Script::PushBoolean;
using Script::PushNumber;

int Count(lua_State* L)
{
    // The number of arguments the script passed.
    return lua_gettop(L);
}

float Number(lua_State* L, int index)
{
    // luaL_checknumber raises a Lua error for a non-number argument, so a method that uses it
    // stops there instead of returning.
    return static_cast<float>(luaL_checknumber(L, index));
}

// A number argument truncated to an integer (saturating; NaN gives 0).
int64_t Integer(lua_State* L, int index)
{
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return Math::TruncateToInt64(luaL_checknumber(L, index));
}



int PushObjectOrNil(lua_State* L, Core::Object* object)
{
    // Pushes a single nil for a null object; otherwise returns the count that PushToScript reports
    // pushing.
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return object->PushToScript(L);
}

GameObject* GameObjectArgument(lua_State* L, int index)
{
    // Null for anything but userdata, or for an object that is not a GameObject. Mount calls with
    // such an argument therefore do nothing.
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    return dynamic_cast<GameObject*>(Script::ToCoreObject(L, index));
}

bool IsTable(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TTABLE;
}

} // namespace

// ---- Behaviour script and managed objects -----------------------------------

int GameObject::ScriptObjectFunction(lua_State* L)
{
    // Forwards the call to the behaviour script's object function.
    return Script::CallObjectFunction(L, script_);
}

int GameObject::ScriptAddManagedObject(lua_State* L)
{
    // Returns no value when there are too few arguments or the first is not userdata. A second
    // argument that is not a string raises a Lua error.
    if (Count(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    Core::Object* object = Script::ToCoreObject(L, 1);
    return PushBoolean(L, AddManagedObject(object, luaL_checkstring(L, 2)));
}

int GameObject::ScriptSetScript(lua_State* L)
{
    // With no argument nothing changes.
    if (Count(L) >= 1)
        ChangeScriptFile(luaL_checkstring(L, 1));
    return 0;
}

int GameObject::ScriptRunScript(lua_State*)
{
    // Attaches the script with its constructor run, unlike the network sync path, which skips it.
    AttachScript(false);
    return 0;
}

// ---- Mounts, layer, name, life ------------------------------------------------

int GameObject::ScriptMount(lua_State* L)
{
    // A non-GameObject argument is ignored without an error.
    if (GameObject* object = GameObjectArgument(L, 1))
        Mount(object);
    return 0;
}

int GameObject::ScriptGetMount(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // The index is zero-based as in MountAt, not 1-based as is usual in Lua. For example, 1.7
    // truncates to 1, which is the second mount, and an out-of-range index pushes nil.
    GameObject* mount = MountAt(Integer(L, 1));
    if (mount == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Pushes a handle under this class's script name.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(mount), ScriptClassName);
}

int GameObject::ScriptUnMount(lua_State* L)
{
    if (GameObject* object = GameObjectArgument(L, 1))
        UnMount(object);
    return 0;
}

int GameObject::ScriptGetMountsCount(lua_State* L)
{
    return PushNumber(L, static_cast<double>(MountsCount()));
}

int GameObject::ScriptIsMounted(lua_State* L)
{
    return PushBoolean(L, IsMounted());
}

int GameObject::ScriptGetMountSupport(lua_State* L)
{
    // The support is the most recent carrier, or nil when there is none.
    return PushObjectOrNil(L, mountSupport_);
}

int GameObject::ScriptGetLayer(lua_State* L)
{
    return PushObjectOrNil(L, layer_);
}

int GameObject::ScriptSetName(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeName(luaL_checkstring(L, 1));
    return 0;
}

int GameObject::ScriptGetName(lua_State* L)
{
    // Pushed together with its length, so a name that holds zero bytes is passed whole.
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int GameObject::ScriptGetID(lua_State* L)
{
    return PushNumber(L, id_);
}

int GameObject::ScriptSetLifeTime(lua_State* L)
{
    // Number raises an error for a non-number argument.
    if (Count(L) >= 1)
        ChangeLifeTime(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetLifeTime(lua_State* L)
{
    return PushNumber(L, lifeTime_);
}

int GameObject::ScriptGetAge(lua_State* L)
{
    return PushNumber(L, age_);
}

int GameObject::ScriptResetAge(lua_State*)
{
    ResetAge();
    return 0;
}

int GameObject::ScriptSetVisible(lua_State* L)
{
    // Lua truth rules apply: only nil and false hide the object, while 0 and an empty string show
    // it.
    if (Count(L) >= 1)
        ChangeVisible(lua_toboolean(L, 1) != 0);
    return 0;
}

int GameObject::ScriptGetVisible(lua_State* L)
{
    return PushBoolean(L, Visible());
}

int GameObject::ScriptDestroy(lua_State*)
{
    RequestDestroy();
    return 0;
}

int GameObject::ScriptIsDestroyed(lua_State* L)
{
    return PushBoolean(L, released_);
}

// ---- Placement ----------------------------------------------------------------

int GameObject::ScriptSetPosition(lua_State* L)
{
    // Two or more numbers give x and y, and any extra arguments are ignored. A single table gives
    // a point, and anything else changes nothing.
    if (Count(L) >= 2)
        MoveToXY(Number(L, 1), Number(L, 2));
    else if (Count(L) == 1 && IsTable(L, 1))
        MoveTo(Script::ToPoint2D(L, 1));
    return 0;
}

int GameObject::ScriptSetPositionX(lua_State* L)
{
    if (Count(L) >= 1)
        MoveToX(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetPositionY(lua_State* L)
{
    if (Count(L) >= 1)
        MoveToY(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetPosition(lua_State* L)
{
    Script::PushPoint2D(L, position_);
    return 1;
}

int GameObject::ScriptGetPositionX(lua_State* L)
{
    return PushNumber(L, position_.x);
}

int GameObject::ScriptGetPositionY(lua_State* L)
{
    return PushNumber(L, position_.y);
}

int GameObject::ScriptSetOldPosition(lua_State* L)
{
    // Takes the same argument forms as ScriptSetPosition but passes them through MoveToOld.
    if (Count(L) >= 2)
        MoveToOld(Math::Point2D(Number(L, 1), Number(L, 2)));
    else if (Count(L) == 1 && IsTable(L, 1))
        MoveToOld(Script::ToPoint2D(L, 1));
    return 0;
}

int GameObject::ScriptSetZOrder(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeZOrder(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetZOrder(lua_State* L)
{
    return PushNumber(L, zOrder_);
}

int GameObject::ScriptSetRotationAngle(lua_State* L)
{
    // The angle is in degrees, as ChangeRotation expects.
    if (Count(L) >= 1)
        ChangeRotation(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetOldRotationAngle(lua_State* L)
{
    // ChangeRotationOld hands the angle to collision as its old orientation.
    if (Count(L) >= 1)
        ChangeRotationOld(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetRotationAngle(lua_State* L)
{
    return PushNumber(L, rotation_);
}

int GameObject::ScriptSetDirection(lua_State* L)
{
    // Only a table is accepted. Its length does not matter, only its angle.
    if (Count(L) >= 1 && IsTable(L, 1))
        ChangeDirection(Script::ToVector2D(L, 1));
    return 0;
}

int GameObject::ScriptSetDirectionX(lua_State* L)
{
    // Keeps the current direction's y. For example, at 90 degrees setting x to 1 turns the object
    // to 45 degrees.
    if (Count(L) >= 1)
        ChangeDirectionX(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetDirectionY(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeDirectionY(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetDirection(lua_State* L)
{
    // Always a unit vector built from the rotation.
    Script::PushVector2D(L, Direction());
    return 1;
}

int GameObject::ScriptGetDirectionX(lua_State* L)
{
    return PushNumber(L, Direction().x);
}

int GameObject::ScriptGetDirectionY(lua_State* L)
{
    return PushNumber(L, Direction().y);
}

int GameObject::ScriptSetScale(lua_State* L)
{
    // Both scales are needed; a single number changes nothing.
    if (Count(L) >= 2)
        ChangeScale(Number(L, 1), Number(L, 2));
    return 0;
}

int GameObject::ScriptSetScaleX(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeScaleX(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetScaleY(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeScaleY(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetScale(lua_State* L)
{
    Script::PushVector2D(L, Math::Vector2D(scaleX_, scaleY_));
    return 1;
}

int GameObject::ScriptGetScaleX(lua_State* L)
{
    return PushNumber(L, scaleX_);
}

int GameObject::ScriptGetScaleY(lua_State* L)
{
    return PushNumber(L, scaleY_);
}

int GameObject::ScriptSetCenter(lua_State* L)
{
    // Only a table is accepted, and numbers on their own are ignored.
    if (Count(L) >= 1 && IsTable(L, 1))
        ChangeCenter(Script::ToPoint2D(L, 1));
    return 0;
}

int GameObject::ScriptSetCenterX(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeCenterX(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetCenterY(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeCenterY(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetCenter(lua_State* L)
{
    Script::PushPoint2D(L, center_);
    return 1;
}

int GameObject::ScriptGetCenterX(lua_State* L)
{
    return PushNumber(L, center_.x);
}

int GameObject::ScriptGetCenterY(lua_State* L)
{
    return PushNumber(L, center_.y);
}

// ---- Looks --------------------------------------------------------------------

int GameObject::ScriptSetModulationColor(lua_State* L)
{
    // Only a table is accepted here; the single channels have their own methods.
    if (Count(L) >= 1 && IsTable(L, 1))
        ChangeModulationColor(Script::ToColor(L, 1));
    return 0;
}

int GameObject::ScriptSetModulationR(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeModulationR(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetModulationG(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeModulationG(Number(L, 1));
    return 0;
}

int GameObject::ScriptSetModulationB(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeModulationB(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetModulationColor(lua_State* L)
{
    Script::PushColor(L, color_);
    return 1;
}

int GameObject::ScriptGetModulationR(lua_State* L)
{
    return PushNumber(L, color_.r);
}

int GameObject::ScriptGetModulationG(lua_State* L)
{
    return PushNumber(L, color_.g);
}

int GameObject::ScriptGetModulationB(lua_State* L)
{
    return PushNumber(L, color_.b);
}

int GameObject::ScriptSetOpacity(lua_State* L)
{
    if (Count(L) >= 1)
        ChangeOpacity(Number(L, 1));
    return 0;
}

int GameObject::ScriptGetOpacity(lua_State* L)
{
    return PushNumber(L, opacity_);
}

// ---- Collision ----------------------------------------------------------------

int GameObject::ScriptAddCollision(lua_State* L)
{
    if (Count(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    Core::Object* object = Script::ToCoreObject(L, 1);
    // The layer is the low 8 bits of the truncated number: 257 gives 1 and -1 gives 255.
    const auto layer = static_cast<uint8_t>(Integer(L, 2) & 0xFF);
    // Only main collision objects are added; any other userdata is ignored without an error.
    if (dynamic_cast<Collision2D::MainCollisionObject*>(object) != nullptr)
        AddCollision(object, layer);
    return 0;
}

int GameObject::ScriptRemoveCollision(lua_State*)
{
    RemoveCollision();
    return 0;
}

int GameObject::ScriptObjectInCollision(lua_State* L)
{
    return PushBoolean(L, IsInCollision());
}

int GameObject::ScriptGetCollisionId(lua_State* L)
{
    return PushNumber(L, CollisionId());
}

int GameObject::ScriptGetCollisionObject(lua_State* L)
{
    Collision2D::DynamicObject* object = DynamicCollisionObject();
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Pushed under the class name DynamicObject, while no collision object pushes nil.
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(object), "DynamicObject");
}

int GameObject::ScriptGetTileMapCollisionObject(lua_State* L)
{
    return PushObjectOrNil(L, TileMapCollisionObject());
}

int GameObject::ScriptGetNumberOfCollidedSprites(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // The boolean argument is passed on to SpriteCount; with no argument nothing is returned.
    return PushNumber(L, GetCollisionResults().SpriteCount(lua_toboolean(L, 1) != 0));
}

int GameObject::ScriptGetNumberOfCollidedCircles(lua_State* L)
{
    return PushNumber(L, GetCollisionResults().CircleCount());
}

int GameObject::ScriptGetNumberOfCollidedLineSegments(lua_State* L)
{
    return PushNumber(L, GetCollisionResults().LineSegmentCount());
}

int GameObject::ScriptGetNumberOfCollidedTileMaps(lua_State* L)
{
    return PushNumber(L, GetCollisionResults().TileMapCount());
}

int GameObject::ScriptGetCollidedSprite(lua_State* L)
{
    if (Count(L) < 2)
        return 0;
    // The index is truncated and then cast to uint32.
    const auto index = static_cast<uint32_t>(Integer(L, 1));
    GameObject* owner = GetCollisionResults().SpriteOwner(index, lua_toboolean(L, 2) != 0);
    // No owner returns no value rather than nil.
    return owner != nullptr ? owner->PushToScript(L) : 0;
}

int GameObject::ScriptGetCollidedTileMap(lua_State*)
{
    // Always returns no value.
    return 0;
}

int GameObject::ScriptIsCollidedWithSprite(lua_State* L)
{
    if (Count(L) < 2)
        return 0;
    // A non-string name raises a Lua error.
    const Core::String name = luaL_checkstring(L, 1);
    return PushBoolean(L, GetCollisionResults().IsCollidedWithSpriteNamed(name, lua_toboolean(L, 2) != 0));
}

int GameObject::ScriptIsCollidedWithSpriteLineSegment(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, GetCollisionResults().IsCollidedWithSpriteLineSegment(static_cast<uint32_t>(Integer(L, 1))));
}

int GameObject::ScriptIsCollidedWithSpriteCircle(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, GetCollisionResults().IsCollidedWithSpriteCircle(static_cast<uint32_t>(Integer(L, 1))));
}

int GameObject::ScriptIsCollidedWithLineSegment(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, GetCollisionResults().IsCollidedWithLineSegment(static_cast<uint32_t>(Integer(L, 1))));
}

int GameObject::ScriptIsCollidedWithCircle(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, GetCollisionResults().IsCollidedWithCircle(static_cast<uint32_t>(Integer(L, 1))));
}

int GameObject::ScriptIsCollidedWithTileMap(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    const Core::String name = luaL_checkstring(L, 1);
    return PushBoolean(L, GetCollisionResults().IsCollidedWithTileMapNamed(name));
}

int GameObject::ScriptIsMyLineSegmentCollided(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // Without a second argument the user id is -1.
    const int64_t userId = Count(L) >= 2 ? Integer(L, 2) : -1;
    return PushBoolean(L, GetCollisionResults().IsMyLineSegmentCollided(static_cast<uint32_t>(Integer(L, 1)), userId));
}

int GameObject::ScriptIsMyCircleCollided(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    const int64_t userId = Count(L) >= 2 ? Integer(L, 2) : -1;
    return PushBoolean(L, GetCollisionResults().IsMyCircleCollided(static_cast<uint32_t>(Integer(L, 1)), userId));
}

namespace {

// The tile-map entry filters: with at least needed numbers, the indices of
// the matching entries as a table {1 = first, ...}; no result otherwise.
// The numbers are the criteria in the order of fields (the side only where
// withSide), then the tile-map contact index and the start index.
int PushTileMapEntries(lua_State* L, const CollisionResultsHandle& results, bool newEntries, bool hotSpotMode,
                       bool withSide)
{
    // Hot-spot mode adds a hot-spot index after the id, and withSide adds a side after cell y. So
    // the static hot-spot filter needs 6 numbers and the new hot-spot filter needs 7.
    const int needed = 5 + (hotSpotMode ? 1 : 0) + (withSide ? 1 : 0);
    if (Count(L) < needed)
        return 0;
    int argument = 1;
    TileMapEntryCriteria criteria;
    criteria.hotSpotMode = hotSpotMode;
    criteria.id = Integer(L, argument++);
    if (hotSpotMode)
        criteria.hotSpotIndex = Integer(L, argument++);
    criteria.cellX = Integer(L, argument++);
    criteria.cellY = Integer(L, argument++);
    if (withSide)
        criteria.collisionSide = Integer(L, argument++);
    // The last two numbers are always the contact index and the start, whatever fields come before
    // them.
    const int64_t contactIndex = Integer(L, argument++);
    const int64_t start = Integer(L, argument);
    const std::vector<uint8_t> indices = results.TileMapEntries(newEntries, criteria, contactIndex, start);
    // The table is 1-based, as usual in Lua: indices[0] goes to key 1.
    lua_createtable(L, static_cast<int>(indices.size()), 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        lua_pushinteger(L, indices[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The record's table, or nil for none.
template <class Record>
int PushRecordOrNil(lua_State* L, const Record* record, int (*build)(lua_State*, const Record*))
{
    // Always returns one value, and build's own return value is ignored.
    if (record == nullptr)
        lua_pushnil(L);
    else
        build(L, record);
    return 1;
}

} // namespace

int GameObject::ScriptGetTileMapNewEntriesUsingBoundingRectangle(lua_State* L)
{
    return PushTileMapEntries(L, GetCollisionResults(), true, false, true);
}

int GameObject::ScriptGetTileMapStaticEntriesUsingBoundingRectangle(lua_State* L)
{
    return PushTileMapEntries(L, GetCollisionResults(), false, false, true);
}

int GameObject::ScriptGetTileMapNewEntriesUsingHotSpot(lua_State* L)
{
    return PushTileMapEntries(L, GetCollisionResults(), true, true, true);
}

int GameObject::ScriptGetTileMapStaticEntriesUsingHotSpot(lua_State* L)
{
    // Unlike the other three filters, this one takes no side.
    return PushTileMapEntries(L, GetCollisionResults(), false, true, false);
}

int GameObject::ScriptGetCollidedCircleData(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // nil when no circle entry has that index.
    return PushRecordOrNil(L, GetCollisionResults().CircleEntry(Integer(L, 1)), &Collision2D::PushCIR_C);
}

int GameObject::ScriptGetCollidedLineSegmentData(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // nil when no line segment entry has that index.
    return PushRecordOrNil(L, GetCollisionResults().LineSegmentEntry(Integer(L, 1)), &Collision2D::PushLNS_C);
}

int GameObject::ScriptGetCollidedTileMapData(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushRecordOrNil(L, GetCollisionResults().TileMapEntry(Integer(L, 1)), &Collision2D::PushTMAP_C);
}

int GameObject::ScriptGetCollidedSpriteData(lua_State* L)
{
    if (Count(L) < 2)
        return 0;
    const int64_t index = Integer(L, 1);
    // The second argument picks the geometric entry when true and the bounding-rectangle entry
    // otherwise.
    const CollisionResultsHandle results = GetCollisionResults();
    if (lua_toboolean(L, 2) != 0)
        return PushRecordOrNil(L, results.SpriteGeometricEntry(index), &Collision2D::PushDGEO_C);
    return PushRecordOrNil(L, results.SpriteRectangleEntry(index), &Collision2D::PushBRECT_C);
}

// ---- Physics --------------------------------------------------------------------

int GameObject::ScriptAddPhysicalProperties(lua_State* L)
{
    // Mass properties are read from argument 1 only when two arguments are given. The second
    // argument is truncated and cast to int32.
    Physics2D::MassProperties* mass = Count(L) >= 2 ? Physics2D::MassProperties::FromScript(L, 1) : nullptr;
    if (mass == nullptr)
        return 0;
    return PushBoolean(L, AddPhysicalProperties(*mass, static_cast<int32_t>(Integer(L, 2))));
}

int GameObject::ScriptRemovePhysicalProperties(lua_State* L)
{
    return PushBoolean(L, RemovePhysicalProperties());
}

int GameObject::ScriptSetMassProperties(lua_State* L)
{
    // Without mass properties readable from argument 1 nothing changes.
    if (Physics2D::MassProperties* mass = Physics2D::MassProperties::FromScript(L, 1))
        SetMassProperties(*mass);
    return 0;
}

int GameObject::ScriptGetMassProperties(lua_State* L)
{
    Physics2D::MassProperties mass;
    GetMassProperties(mass);
    return Script::ClassBinding<Physics2D::MassProperties>::PushCopy(L, mass);
}

int GameObject::ScriptGetCenterOfMass(lua_State* L)
{
    Math::Point2D center;
    // No value is returned when there is no center of mass.
    if (!CenterOfMass(center))
        return 0;
    Script::PushPoint2D(L, center);
    return 1;
}

int GameObject::ScriptSetVelocity(lua_State* L)
{
    if (Count(L) < 1 || !IsTable(L, 1))
        return 0;
    // Only a table argument is accepted, and the result is whether the velocity was set.
    return PushBoolean(L, SetVelocity(Script::ToVector2D(L, 1)));
}

int GameObject::ScriptGetVelocity(lua_State* L)
{
    Math::Vector2D velocity;
    // No value is returned when no velocity can be read.
    if (!Velocity(velocity))
        return 0;
    Script::PushVector2D(L, velocity);
    return 1;
}

int GameObject::ScriptSetAngularVelocity(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, SetAngularVelocity(Number(L, 1)));
}

int GameObject::ScriptGetAngularVelocity(lua_State* L)
{
    float degreesPerSecond = 0.0f;
    // Starts at 0, which is pushed as it stands if AngularVelocity does not fill it.
    AngularVelocity(degreesPerSecond);
    return PushNumber(L, degreesPerSecond);
}

int GameObject::ScriptSetSpeed(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    return PushBoolean(L, SetSpeed(Number(L, 1)));
}

int GameObject::ScriptGetSpeed(lua_State* L)
{
    float speed = 0.0f;
    // Same pattern as angular velocity: 0 is pushed unless Speed fills it.
    Speed(speed);
    return PushNumber(L, speed);
}

int GameObject::ScriptSetVelocityDirection(lua_State* L)
{
    if (Count(L) < 1 || !IsTable(L, 1))
        return 0;
    return PushBoolean(L, SetVelocityDirection(Script::ToVector2D(L, 1)));
}

int GameObject::ScriptGetVelocityDirection(lua_State* L)
{
    Math::Vector2D direction;
    // No value is returned when no direction can be read.
    if (!VelocityDirection(direction))
        return 0;
    Script::PushVector2D(L, direction);
    return 1;
}

int GameObject::ScriptAddForce(lua_State* L)
{
    if (Count(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    // A userdata that is not a Force is passed on as null.
    return PushBoolean(L, AddForce(dynamic_cast<Physics2D::Force*>(Script::ToCoreObject(L, 1))));
}

int GameObject::ScriptRemoveForce(lua_State* L)
{
    if (Count(L) < 1)
        return 0;
    // The id is truncated and cast to int32.
    return PushBoolean(L, RemoveForce(static_cast<int32_t>(Integer(L, 1))));
}

int GameObject::ScriptRemoveAllForces(lua_State*)
{
    RemoveAllForces();
    return 0;
}

int GameObject::ScriptGetPhysicsId(lua_State* L)
{
    return PushNumber(L, PhysicsId());
}

// ---- Network ----------------------------------------------------------------------

int GameObject::ScriptGetNetworkKeyboard(lua_State* L)
{
    Input::Keyboard* keyboard = NetworkKeyboard();
    // NetworkKeyboard falls back to the local keyboard; no value is returned only when even that
    // is null.
    return keyboard != nullptr ? keyboard->PushToScript(L) : 0;
}

int GameObject::ScriptGetNetworkMouse(lua_State* L)
{
    Input::Mouse* mouse = NetworkMouse();
    return mouse != nullptr ? mouse->PushToScript(L) : 0;
}

int GameObject::ScriptGetNetworkOwner(lua_State* L)
{
    ZorPlayer* owner = NetworkOwner();
    // No owner returns no value rather than nil.
    return owner != nullptr ? owner->PushToScript(L) : 0;
}

int GameObject::ScriptChangeNetworkOwner(lua_State* L)
{
    if (Count(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    // A userdata that is not a player becomes null, which ChangeNetworkOwner reads as the local
    // player.
    return PushBoolean(L, ChangeNetworkOwner(dynamic_cast<ZorPlayer*>(Script::ToCoreObject(L, 1))));
}

int GameObject::ScriptSaveNetworkData(lua_State* L)
{
    // Does nothing unless networkFile_ is set, and only the first argument is written.
    if (networkFile_ == nullptr || Count(L) < 1)
        return 0;
    WriteScriptNetworkData(L, 1, *networkFile_);
    return 0;
}

int GameObject::ScriptLoadNetworkData(lua_State* L)
{
    if (networkFile_ == nullptr)
        return 0;
    // Returns as many values as ReadScriptNetworkData pushes.
    return ReadScriptNetworkData(L, *networkFile_);
}

int GameObject::PushScriptClone(lua_State* L)
{
    // Makes a fresh object through Create. The script is copied only when both objects have
    // scripts and the copy's script has a thread.
    GameObject* copy = Script::MakeForScript([this] { return Create(); });
    LuaScript* script = copy->GetScript();
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread != nullptr && GetScript() != nullptr) {
        // self is set on the copy's thread before this object's script is loaded into it.
        Script::SetGlobalObject(thread, "self", copy);
        script->LoadScriptFrom(GetScript());
    }
    return copy->PushToScript(L);
}

} // namespace Zorvel
