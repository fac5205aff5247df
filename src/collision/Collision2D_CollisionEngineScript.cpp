// The script side of Collision2D::CollisionEngine ("CollisionEngine").
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Lua_ClassBinding.h"
#include "Math_Functions.h"

namespace Collision2D {

// Method table for the "CollisionEngine" script class: each script name maps to its handler, and
// the null pair ends the list.
const Script::MethodEntry<CollisionEngine> CollisionEngine::ScriptMethods[] = {
    {"SetMaximumInterpolationValue", &CollisionEngine::ScriptSetMaximumInterpolationValue},
    {"GetMaximumInterpolationValue", &CollisionEngine::ScriptGetMaximumInterpolationValue},
    {"ObjectInCollision", &CollisionEngine::ScriptObjectInCollision},
    {"SetObjectZCollision", &CollisionEngine::ScriptSetObjectZCollision},
    {"GetObjectZCollision", &CollisionEngine::ScriptGetObjectZCollision},
    {"SetDynamicObjectCanCollid", &CollisionEngine::ScriptSetDynamicObjectCanCollid},
    {"GetDynamicObjectCanCollid", &CollisionEngine::ScriptGetDynamicObjectCanCollid},
    {"SetDynamicObjectCollisionType", &CollisionEngine::ScriptSetDynamicObjectCollisionType},
    {"GetDynamicObjectCollisionType", &CollisionEngine::ScriptGetDynamicObjectCollisionType},
    {"SetDynamicObjectUpdateOnIdle", &CollisionEngine::ScriptSetDynamicObjectUpdateOnIdle},
    {"GetDynamicObjectUpdateOnIdle", &CollisionEngine::ScriptGetDynamicObjectUpdateOnIdle},
    {"SetDynamicObjectCollisionThickness", &CollisionEngine::ScriptSetDynamicObjectCollisionThickness},
    {"GetDynamicObjectCollisionThickness", &CollisionEngine::ScriptGetDynamicObjectCollisionThickness},
    {"SetDynamicObjectBoundingRectangleCheckingTileMap",
     &CollisionEngine::ScriptSetDynamicObjectBoundingRectangleCheckingTileMap},
    {"GetDynamicObjectBoundingRectangleCheckingTileMap",
     &CollisionEngine::ScriptGetDynamicObjectBoundingRectangleCheckingTileMap},
    {"GetStaticLineSegments", &CollisionEngine::ScriptGetStaticLineSegments},
    {"GetStaticCircles", &CollisionEngine::ScriptGetStaticCircles},
    {"GetStaticLineSegmentsNumber", &CollisionEngine::ScriptGetStaticLineSegmentsNumber},
    {"GetStaticCirclesNumber", &CollisionEngine::ScriptGetStaticCirclesNumber},
    {"GetDynamicObjectLineSegments", &CollisionEngine::ScriptGetDynamicObjectLineSegments},
    {"GetDynamicObjectCircles", &CollisionEngine::ScriptGetDynamicObjectCircles},
    {"GetDynamicObjectHotSpots", &CollisionEngine::ScriptGetDynamicObjectHotSpots},
    {"GetCurrentDynamicObjectLineSegments", &CollisionEngine::ScriptGetCurrentDynamicObjectLineSegments},
    {"GetCurrentDynamicObjectCircles", &CollisionEngine::ScriptGetCurrentDynamicObjectCircles},
    {"GetCurrentDynamicObjectHotSpots", &CollisionEngine::ScriptGetCurrentDynamicObjectHotSpots},
    {"SetObjectBoundingRectangle", &CollisionEngine::ScriptSetObjectBoundingRectangle},
    {"GetObjectBoundingRectangle", &CollisionEngine::ScriptGetObjectBoundingRectangle},
    {"GetCurrentObjectBoundingRectangle", &CollisionEngine::ScriptGetCurrentObjectBoundingRectangle},
    {nullptr, nullptr},
};

namespace {

// An id argument: the number truncated toward zero, low 32 bits.
uint32_t IdArgument(lua_State* L, int index)
{
    // Truncating through int64 lets ids above the int32 range pass intact: 4278190080, which has
    // layer byte 255, survives the cast. A negative number wraps, so -1 becomes 4294967295.
    return static_cast<uint32_t>(Math::TruncateToInt64(luaL_checknumber(L, index)));
}

uint8_t ByteArgument(lua_State* L, int index)
{
    // Only the low 8 bits are kept: 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(Math::TruncateToInt32(luaL_checknumber(L, index)));
}

// A table whose keys 1, 2, ... hold the pushed elements, in order.
template <class List, class PushOne>
int PushList(lua_State* L, const List& list, PushOne pushOne)
{
    // A table is created even for an empty list, so the script gets an empty table rather than
    // nil.
    lua_createtable(L, 0, 0);
    lua_Number key = 1;
    for (const auto& element : list) {
        // Null elements are skipped without using a key, so keys stay dense: a list of a, null, b
        // gives keys 1 and 2.
        if (element == nullptr)
            continue;
        lua_pushnumber(L, key++);
        // Pushes the key, then the value, leaving the table at -3 below the pair.
        pushOne(element);
        // lua_settable pops the key and value, leaving the table on top as the single result.
        lua_settable(L, -3);
    }
    return 1;
}

int PushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value);
    return 1;
}

int PushNumber(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

} // namespace

int CollisionEngine::ScriptSetMaximumInterpolationValue(lua_State* L)
{
    // Nothing is set without an argument. Fractions truncate (2.9 becomes 2), and the setter
    // ignores any result of 1 or less.
    if (lua_gettop(L) >= 1)
        SetMaximumInterpolationValue(Math::TruncateToInt32(luaL_checknumber(L, 1)));
    return 0;
}

int CollisionEngine::ScriptGetMaximumInterpolationValue(lua_State* L)
{
    // Needs no arguments; the value is shared by every engine.
    return PushNumber(L, GetMaximumInterpolationValue());
}

int CollisionEngine::ScriptObjectInCollision(lua_State* L)
{
    // With no id, nothing is pushed and the script sees nil. Most getters below follow the same
    // rule.
    return lua_gettop(L) >= 1 ? PushBool(L, ObjectInCollision(IdArgument(L, 1))) : 0;
}

int CollisionEngine::ScriptSetObjectZCollision(lua_State* L)
{
    // Pushes the rebuilt id, or 0 when the id names nothing; the script should keep using the
    // returned id.
    return lua_gettop(L) >= 2 ? PushNumber(L, SetObjectZCollision(IdArgument(L, 1), ByteArgument(L, 2))) : 0;
}

int CollisionEngine::ScriptGetObjectZCollision(lua_State* L)
{
    // Reads the z byte from the number itself, without looking up any object, so any number gives
    // a result.
    return lua_gettop(L) >= 1 ? PushNumber(L, GetObjectZCollision(IdArgument(L, 1))) : 0;
}

int CollisionEngine::ScriptSetDynamicObjectCanCollid(lua_State* L)
{
    // The third argument follows Lua truth: only nil and false clear the flag.
    if (lua_gettop(L) >= 3)
        SetDynamicObjectCanCollid(IdArgument(L, 1), ByteArgument(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectCanCollid(lua_State* L)
{
    return lua_gettop(L) >= 2 ? PushBool(L, GetDynamicObjectCanCollid(IdArgument(L, 1), ByteArgument(L, 2))) : 0;
}

int CollisionEngine::ScriptSetDynamicObjectCollisionType(lua_State* L)
{
    // The type is taken as a boolean, so only 1 or 0 reach the body.
    if (lua_gettop(L) >= 2)
        SetDynamicObjectCollisionType(IdArgument(L, 1), lua_toboolean(L, 2) != 0 ? 1 : 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectCollisionType(lua_State* L)
{
    // Any nonzero type shows as true.
    return lua_gettop(L) >= 1 ? PushBool(L, GetDynamicObjectCollisionType(IdArgument(L, 1)) != 0) : 0;
}

int CollisionEngine::ScriptSetDynamicObjectUpdateOnIdle(lua_State* L)
{
    // Only the id is required. A missing second argument reads as false, so calling this with just
    // an id clears the flag.
    if (lua_gettop(L) >= 1)
        SetDynamicObjectUpdateOnIdle(IdArgument(L, 1), lua_toboolean(L, 2) != 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectUpdateOnIdle(lua_State* L)
{
    return lua_gettop(L) >= 1 ? PushBool(L, GetDynamicObjectUpdateOnIdle(IdArgument(L, 1))) : 0;
}

int CollisionEngine::ScriptSetDynamicObjectCollisionThickness(lua_State* L)
{
    // The thickness is narrowed from a Lua number to float.
    if (lua_gettop(L) >= 2)
        SetDynamicObjectCollisionThickness(IdArgument(L, 1), static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectCollisionThickness(lua_State* L)
{
    return lua_gettop(L) >= 1 ? PushNumber(L, GetDynamicObjectCollisionThickness(IdArgument(L, 1))) : 0;
}

int CollisionEngine::ScriptSetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L)
{
    if (lua_gettop(L) >= 2)
        SetDynamicObjectBoundingRectangleCheckingTileMap(IdArgument(L, 1), lua_toboolean(L, 2) != 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L)
{
    return lua_gettop(L) >= 1 ? PushBool(L, GetDynamicObjectBoundingRectangleCheckingTileMap(IdArgument(L, 1))) : 0;
}

int CollisionEngine::ScriptGetStaticLineSegments(lua_State* L)
{
    // The layer index is taken as a byte, so only layers 0 to 255 can be named.
    const CollisionLayer* layer = lua_gettop(L) >= 1 ? Layer(ByteArgument(L, 1)) : nullptr;
    if (layer == nullptr)
        return 0;
    std::vector<StaticCollisionLineSegment*> segments;
    // Slots run from 1 to the count minus 1, so slot 0 is never listed. With a count of 4, slots
    // 1, 2 and 3 are read, and PushList then skips any null ones.
    for (int32_t slot = 1; slot < layer->GetStaticLineSegmentCount(); ++slot)
        segments.push_back(layer->StaticSegmentAt(static_cast<uint32_t>(slot)));
    // Static segments go out as handles to the layer's own objects, not as copies.
    return PushList(L, segments, [L](StaticCollisionLineSegment* s) { s->PushToScript(L); });
}

int CollisionEngine::ScriptGetStaticCircles(lua_State* L)
{
    const CollisionLayer* layer = lua_gettop(L) >= 1 ? Layer(ByteArgument(L, 1)) : nullptr;
    if (layer == nullptr)
        return 0;
    std::vector<StaticCollisionCircle*> circles;
    // Same slot range as for segments: slot 0 is not listed.
    for (int32_t slot = 1; slot < layer->GetStaticCircleCount(); ++slot)
        circles.push_back(layer->StaticCircleAt(static_cast<uint32_t>(slot)));
    return PushList(L, circles, [L](StaticCollisionCircle* c) { c->PushToScript(L); });
}

int CollisionEngine::ScriptGetStaticLineSegmentsNumber(lua_State* L)
{
    const CollisionLayer* layer = lua_gettop(L) >= 1 ? Layer(ByteArgument(L, 1)) : nullptr;
    // Pushes the raw count, slot 0 and empty slots included, so it can exceed the length of the
    // table GetStaticLineSegments returns.
    return layer != nullptr ? PushNumber(L, layer->GetStaticLineSegmentCount()) : 0;
}

int CollisionEngine::ScriptGetStaticCirclesNumber(lua_State* L)
{
    const CollisionLayer* layer = lua_gettop(L) >= 1 ? Layer(ByteArgument(L, 1)) : nullptr;
    // Raw count, as for segments.
    return layer != nullptr ? PushNumber(L, layer->GetStaticCircleCount()) : 0;
}

int CollisionEngine::ScriptGetDynamicObjectLineSegments(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    // The body's own shape objects go out as handles; a change made through them reaches the body.
    return PushList(L, body->GetLineSegments(), [L](DynamicCollisionLineSegment* s) { s->PushToScript(L); });
}

int CollisionEngine::ScriptGetDynamicObjectCircles(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    return PushList(L, body->GetCircles(), [L](DynamicCollisionCircle* c) { c->PushToScript(L); });
}

int CollisionEngine::ScriptGetDynamicObjectHotSpots(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    return PushList(L, body->GetHotSpots(), [L](DynamicCollisionHotSpot* h) { h->PushToScript(L); });
}

// The world shapes go out as copies: the pools are rewritten every step.
int CollisionEngine::ScriptGetCurrentDynamicObjectLineSegments(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    // Each element is dereferenced and copied into a new script value.
    return PushList(L, body->GetCurrentLineSegments(),
                    [L](const auto& s) { Script::ClassBinding<Math::LineSegment2D>::PushCopy(L, *s); });
}

int CollisionEngine::ScriptGetCurrentDynamicObjectCircles(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    return PushList(L, body->GetCurrentCircles(), [L](const auto& c) { Script::ClassBinding<Math::Circle2D>::PushCopy(L, *c); });
}

int CollisionEngine::ScriptGetCurrentDynamicObjectHotSpots(lua_State* L)
{
    const DynamicObject* body = lua_gettop(L) >= 1 ? GetDynamicObject(IdArgument(L, 1)) : nullptr;
    if (body == nullptr)
        return 0;
    // Each point is pushed through PushPoint2D.
    return PushList(L, body->GetCurrentHotSpots(), [L](const auto& p) { Script::PushPoint2D(L, *p); });
}

int CollisionEngine::ScriptSetObjectBoundingRectangle(lua_State* L)
{
    if (lua_gettop(L) >= 2)
        SetObjectBoundingRectangle(IdArgument(L, 1), *Script::ClassBinding<ZorRect>::CheckObject(L, 2));
    return 0;
}

int CollisionEngine::ScriptGetObjectBoundingRectangle(lua_State* L)
{
    // Without an id, nothing is pushed.
    if (lua_gettop(L) < 1)
        return 0;
    return Script::ClassBinding<ZorRect>::PushCopy(L, GetObjectBoundingRectangle(IdArgument(L, 1)));
}

int CollisionEngine::ScriptGetCurrentObjectBoundingRectangle(lua_State* L)
{
    // There is no argument-count check here, so a missing id is left to luaL_checknumber instead
    // of giving no result.
    return Script::ClassBinding<ZorRect>::PushCopy(L, GetCurrentObjectBoundingRectangle(IdArgument(L, 1)));
}

} // namespace Collision2D
