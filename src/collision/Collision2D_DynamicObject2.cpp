// The geometric pair tests of Collision2D::DynamicObject and its script
// methods. Until the exact tests are in, every test records no contact and
// every script method does nothing.
#include "Collision2D_DynamicObject.h"

namespace Collision2D {

// The pair driver runs none of the shape tests below and stamps no contact in either object, so
// both objects' results stay as they were before the call.
void DynamicObject::CollideWithDynamicObject(DynamicObject*, const uint8_t*) {}

// Every parameter except the two hit flags is unnamed and unread, so toiSelf and toiOther keep
// whatever value the caller passed in.
void DynamicObject::SweepSegmentsVsSegments(DynamicObject&, const uint8_t*, float, float, float&, float&, int32_t,
                                            bool& hitSelf, bool& hitOther)
{
    // Both flags are assigned rather than left alone, so a caller that reads them without clearing
    // them first still sees no hit.
    hitSelf = hitOther = false;
}

void DynamicObject::SweepSegmentsVsCircles(DynamicObject&, const uint8_t*, float, float, float&, float&, int32_t,
                                           bool& hitSelf, bool& hitOther)
{
    hitSelf = hitOther = false;
}

void DynamicObject::SweepCirclesVsCircles(DynamicObject&, const uint8_t*, float, float, float&, float&, bool& hitSelf,
                                          bool& hitOther)
{
    hitSelf = hitOther = false;
}

// The variants against a resting object report no hit only through the return value; the toi
// reference is never written, so the caller's time stays unchanged.
bool DynamicObject::SweepSegmentsVsRestingSegments(DynamicObject&, const uint8_t*, float, float, float&)
{
    return false;
}

bool DynamicObject::SweepSegmentsVsRestingCircles(DynamicObject&, const uint8_t*, float, float, float&)
{
    return false;
}

bool DynamicObject::SweepCirclesVsRestingSegments(DynamicObject&, const uint8_t*, float, float, float&)
{
    return false;
}

bool DynamicObject::SweepCirclesVsRestingCircles(DynamicObject&, const uint8_t*, float, float, float&)
{
    return false;
}

// These discrete tests open no record in either object's contact results and write no contact
// point or normal.
bool DynamicObject::TouchSegmentsVsSegments(DynamicObject&, const uint8_t*) { return false; }
bool DynamicObject::TouchSegmentsVsCircles(DynamicObject&, const uint8_t*) { return false; }
bool DynamicObject::TouchCirclesVsSegments(DynamicObject&, const uint8_t*) { return false; }
bool DynamicObject::TouchCirclesVsCircles(DynamicObject&, const uint8_t*) { return false; }

// No static record is opened or advanced, so the counts of the object's static contact lists are
// unchanged by these calls.
void DynamicObject::SweepAgainstStaticCircle(StaticCollisionCircle&, const uint8_t*) {}
void DynamicObject::SweepAgainstStaticLineSegment(StaticCollisionLineSegment&, const uint8_t*) {}
void DynamicObject::TouchStaticCircle(StaticCollisionCircle&, const uint8_t*) {}
void DynamicObject::TouchStaticLineSegment(StaticCollisionLineSegment&, const uint8_t*) {}

// Returning 0 tells Lua that the function pushed no results, so a script that assigns the result
// of any of these calls gets nil.
int DynamicObject::ScriptSetZCollision(lua_State*) { return 0; }
int DynamicObject::ScriptSetPosition(lua_State*) { return 0; }
int DynamicObject::ScriptSetOldPosition(lua_State*) { return 0; }
int DynamicObject::ScriptSetOrientation(lua_State*) { return 0; }
int DynamicObject::ScriptSetOldOrientation(lua_State*) { return 0; }
int DynamicObject::ScriptSetUpdateOnIdle(lua_State*) { return 0; }
int DynamicObject::ScriptAddCollisionData(lua_State*) { return 0; }
int DynamicObject::ScriptSetBoundingRectangle(lua_State*) { return 0; }
int DynamicObject::ScriptSetCollisionType(lua_State*) { return 0; }
int DynamicObject::ScriptSetCanCollid(lua_State*) { return 0; }
int DynamicObject::ScriptSetCollisionActor(lua_State*) { return 0; }
int DynamicObject::ScriptSetCurrentCollisionFrame(lua_State*) { return 0; }
int DynamicObject::ScriptSetCollisionThickness(lua_State*) { return 0; }
int DynamicObject::ScriptSetBoundingRectangleCheckingTileMap(lua_State*) { return 0; }
// The getters follow the same rule: a script asking for a rectangle, circles, segments or hot
// spots receives nil rather than an empty table.
int DynamicObject::ScriptGetCurrentHotSpot(lua_State*) { return 0; }
int DynamicObject::ScriptGetBoundingRectangle(lua_State*) { return 0; }
int DynamicObject::ScriptGetBoundingRectangleCheckingTileMap(lua_State*) { return 0; }
int DynamicObject::ScriptGetCanCollid(lua_State*) { return 0; }
int DynamicObject::ScriptGetCircles(lua_State*) { return 0; }
int DynamicObject::ScriptGetCurrentBoundingRectangle(lua_State*) { return 0; }
int DynamicObject::ScriptGetCurrentCircles(lua_State*) { return 0; }
int DynamicObject::ScriptGetCurrentHotSpots(lua_State*) { return 0; }
int DynamicObject::ScriptGetCurrentLineSegments(lua_State*) { return 0; }
int DynamicObject::ScriptGetHotSpots(lua_State*) { return 0; }
int DynamicObject::ScriptGetLineSegments(lua_State*) { return 0; }

} // namespace Collision2D
