// The script side of Collision2D::DynamicObject (script class
// "DynamicObject"): thin adapters that read their arguments, call one
// operation and push what it returns.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_ZorRect.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"

namespace Collision2D {

namespace {

// Reads argument index as a number (luaL_checknumber raises a Lua error for a non-number) and
// truncates it to a 64-bit integer. The cast to uint32_t then reduces it modulo 2^32, so -1
// becomes 4294967295.
uint32_t IntegerArgument(lua_State* L, int index)
{
    return static_cast<uint32_t>(Math::TruncateToInt64(luaL_checknumber(L, index)));
}

uint8_t ByteArgument(lua_State* L, int index)
{
    // Keeps only the low eight bits of the integer argument, so 300 becomes 44 and 256 becomes 0.
    return static_cast<uint8_t>(IntegerArgument(L, index) & 0xFFu);
}

bool FlagArgument(lua_State* L, int index)
{
    // Never errors: only nil, false or an absent argument give false, and the number 0 gives true.
    return lua_toboolean(L, index) != 0;
}

float NumberArgument(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

// The point held by the table at index: its number fields "X" and "Y".
Math::Vector2D PointArgument(lua_State* L, int index)
{
    // Both field values are left on the stack, X at -2 and Y at -1. The callers return 0, so Lua
    // drops them when the call ends.
    luaL_checktype(L, index, LUA_TTABLE);
    lua_getfield(L, index, "X");
    lua_getfield(L, index, "Y");
    return Math::Vector2D(static_cast<float>(luaL_checknumber(L, -2)), static_cast<float>(luaL_checknumber(L, -1)));
}

// A table of the list's elements under the keys 1, 2, 3, ...; empty
// entries are skipped and take no key.
template <class List, class Push>
int PushList(lua_State* L, const List& list, Push push)
{
    lua_createtable(L, 0, 0);
    // The key advances only for pushed elements, so the keys stay contiguous. For a list {a, null,
    // b} the table gets a at 1 and b at 2.
    double key = 1;
    for (const auto& element : list) {
        if (!element)
            continue;
        lua_pushnumber(L, key++);
        push(*element);
        // The table sits below the key and value just pushed, hence -3; lua_settable pops the key
        // and value.
        lua_settable(L, -3);
    }
    // Always exactly one result, an empty table when every element is null or the list is empty.
    return 1;
}

// The frame's own shapes, which scripts may hold on to.
template <class List>
int PushFrameShapes(lua_State* L, const CollisionFrame* frame, const List& list)
{
    // With no current frame the script receives no value at all (nil), not an empty table.
    if (!frame)
        return 0;
    return PushList(L, list, [L](auto& shape) { shape.PushToScript(L); });
}

// Copies of the world shapes: the pools are rebuilt when the actor changes.
template <class Shape, class List>
int PushWorldShapes(lua_State* L, const List& list)
{
    // Each shape is pushed as a new copy, so later changes to the object do not reach tables a
    // script already holds.
    return PushList(L, list, [L](const Shape& shape) { Script::ClassBinding<Shape>::PushCopy(L, shape); });
}

} // namespace

// Maps script method names to handlers; the {nullptr, nullptr} pair ends the list. The names,
// including "SetCanCollid", must match exactly what scripts call.
const Script::MethodEntry<DynamicObject> DynamicObject::ScriptMethods[] = {
    {"SetZCollision", &DynamicObject::ScriptSetZCollision},
    {"SetPosition", &DynamicObject::ScriptSetPosition},
    {"SetOldPosition", &DynamicObject::ScriptSetOldPosition},
    {"SetOrientation", &DynamicObject::ScriptSetOrientation},
    {"SetOldOrientation", &DynamicObject::ScriptSetOldOrientation},
    {"SetUpdateOnIdle", &DynamicObject::ScriptSetUpdateOnIdle},
    {"AddCollisionData", &DynamicObject::ScriptAddCollisionData},
    {"SetBoundingRectangle", &DynamicObject::ScriptSetBoundingRectangle},
    {"SetCollisionType", &DynamicObject::ScriptSetCollisionType},
    {"SetCanCollid", &DynamicObject::ScriptSetCanCollid},
    {"SetCollisionActor", &DynamicObject::ScriptSetCollisionActor},
    {"SetCurrentCollisionFrame", &DynamicObject::ScriptSetCurrentCollisionFrame},
    {"SetCollisionThickness", &DynamicObject::ScriptSetCollisionThickness},
    {"SetBoundingRectangleCheckingTileMap", &DynamicObject::ScriptSetBoundingRectangleCheckingTileMap},
    {"GetCurrentHotSpot", &DynamicObject::ScriptGetCurrentHotSpot},
    {"GetBoundingRectangle", &DynamicObject::ScriptGetBoundingRectangle},
    {"GetBoundingRectangleCheckingTileMap", &DynamicObject::ScriptGetBoundingRectangleCheckingTileMap},
    {"GetCanCollid", &DynamicObject::ScriptGetCanCollid},
    {"GetCircles", &DynamicObject::ScriptGetCircles},
    {"GetCurrentBoundingRectangle", &DynamicObject::ScriptGetCurrentBoundingRectangle},
    {"GetCurrentCircles", &DynamicObject::ScriptGetCurrentCircles},
    {"GetCurrentHotSpots", &DynamicObject::ScriptGetCurrentHotSpots},
    {"GetCurrentLineSegments", &DynamicObject::ScriptGetCurrentLineSegments},
    {"GetHotSpots", &DynamicObject::ScriptGetHotSpots},
    {"GetLineSegments", &DynamicObject::ScriptGetLineSegments},
    {nullptr, nullptr},
};

int DynamicObject::ScriptSetZCollision(lua_State* L)
{
    // A call without arguments does nothing; the same guard pattern is used by the other setters
    // below.
    if (lua_gettop(L) >= 1)
        SetZCollision(ByteArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptSetPosition(lua_State* L)
{
    const int n = lua_gettop(L);
    // The point is read from the last argument rather than the first, so with two arguments the
    // second one is used.
    if (n >= 1)
        SetPosition(PointArgument(L, n));
    return 0;
}

int DynamicObject::ScriptSetOldPosition(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n >= 1)
        SetOldPosition(PointArgument(L, n));
    return 0;
}

int DynamicObject::ScriptSetOrientation(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetOrientation(NumberArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptSetOldOrientation(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetOldOrientation(NumberArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptSetUpdateOnIdle(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetUpdateOnIdle(FlagArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptAddCollisionData(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n < 1)
        return 0;
    // Animation and frame default to 0 when omitted. They are checked as numbers before argument 1
    // is tested, so a bad number raises an error even when argument 1 is not userdata.
    const uint32_t animation = n >= 2 ? IntegerArgument(L, 2) : 0;
    const uint32_t frame = n >= 3 ? IntegerArgument(L, 3) : 0;
    // A non-userdata first argument is ignored silently instead of raising an error.
    if (lua_isuserdata(L, 1))
        AddCollisionData(Script::ClassBinding<CollisionActor>::CheckObject(L, 1), animation, frame);
    return 0;
}

int DynamicObject::ScriptSetBoundingRectangle(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n < 1 || !lua_isuserdata(L, 1))
        return 0;
    // The rectangle is copied out of the script object before the call.
    const ZorRect rectangle = *Script::ClassBinding<ZorRect>::CheckObject(L, 1);
    // The flag defaults to true when only the rectangle is given; with a second argument, nil or
    // false make it false.
    SetBoundingRectangle(rectangle, n == 1 || FlagArgument(L, 2));
    return 0;
}

int DynamicObject::ScriptSetCollisionType(lua_State* L)
{
    // The object stores the collision type as 1 or 0, mapped from the script's truthiness.
    if (lua_gettop(L) >= 1)
        SetCollisionType(FlagArgument(L, 1) ? 1 : 0);
    return 0;
}

int DynamicObject::ScriptSetCanCollid(lua_State* L)
{
    // Both the index byte and the flag are required; with fewer than two arguments nothing
    // changes.
    if (lua_gettop(L) >= 2)
        SetCanCollid(ByteArgument(L, 1), FlagArgument(L, 2) ? 1 : 0);
    return 0;
}

int DynamicObject::ScriptSetCollisionActor(lua_State* L)
{
    // Unlike AddCollisionData, animation and frame are mandatory here, so fewer than three
    // arguments make the call a no-op.
    if (lua_gettop(L) < 3)
        return 0;
    const uint32_t animation = IntegerArgument(L, 2);
    const uint32_t frame = IntegerArgument(L, 3);
    if (lua_isuserdata(L, 1))
        SetCollisionActor(Script::ClassBinding<CollisionActor>::CheckObject(L, 1), animation, frame);
    return 0;
}

int DynamicObject::ScriptSetCurrentCollisionFrame(lua_State* L)
{
    // All four arguments must be present; the two flags are taken by truthiness.
    if (lua_gettop(L) >= 4)
        SetCurrentCollisionFrame(IntegerArgument(L, 1), IntegerArgument(L, 2), FlagArgument(L, 3),
                                 FlagArgument(L, 4));
    return 0;
}

int DynamicObject::ScriptSetCollisionThickness(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetCollisionThickness(NumberArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptSetBoundingRectangleCheckingTileMap(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetBoundingRectangleCheckingTileMap(FlagArgument(L, 1));
    return 0;
}

int DynamicObject::ScriptGetCurrentHotSpot(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // The index is reduced to one byte as in ByteArgument, so 258 asks for hot spot 2.
    Script::PushPoint2D(L, GetCurrentHotSpot(ByteArgument(L, 1)));
    return 1;
}

int DynamicObject::ScriptGetBoundingRectangle(lua_State* L)
{
    // Returns the count of values PushCopy pushed as this call's result count.
    return Script::ClassBinding<ZorRect>::PushCopy(L, GetBoundingRectangle());
}

int DynamicObject::ScriptGetBoundingRectangleCheckingTileMap(lua_State* L)
{
    return Script::PushBoolean(L, GetBoundingRectangleCheckingTileMap());
}

int DynamicObject::ScriptGetCanCollid(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Any nonzero stored value reaches the script as true.
    return Script::PushBoolean(L, GetCanCollid(ByteArgument(L, 1)) != 0);
}

int DynamicObject::ScriptGetCircles(lua_State* L)
{
    // The frame is fetched only to test whether one is current; with none, nothing is returned.
    return PushFrameShapes(L, GetCurrentCollisionFrame(), GetCircles());
}

int DynamicObject::ScriptGetCurrentBoundingRectangle(lua_State* L)
{
    return Script::ClassBinding<ZorRect>::PushCopy(L, GetCurrentBoundingRectangle());
}

int DynamicObject::ScriptGetCurrentCircles(lua_State* L)
{
    return PushWorldShapes<Math::Circle2D>(L, GetCurrentCircles());
}

int DynamicObject::ScriptGetCurrentHotSpots(lua_State* L)
{
    // Null hot spots are skipped, and each of the others becomes a script point value through
    // PushPoint2D.
    return PushList(L, GetCurrentHotSpots(), [L](const Math::Point2D& p) { Script::PushPoint2D(L, p); });
}

int DynamicObject::ScriptGetCurrentLineSegments(lua_State* L)
{
    return PushWorldShapes<Math::LineSegment2D>(L, GetCurrentLineSegments());
}

int DynamicObject::ScriptGetHotSpots(lua_State* L)
{
    return PushFrameShapes(L, GetCurrentCollisionFrame(), GetHotSpots());
}

int DynamicObject::ScriptGetLineSegments(lua_State* L)
{
    return PushFrameShapes(L, GetCurrentCollisionFrame(), GetLineSegments());
}

} // namespace Collision2D
