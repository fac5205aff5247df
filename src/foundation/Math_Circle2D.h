#pragma once

#include "Math_Vector2D.h"

class LuaScript;
struct lua_State;

namespace Math {

class LineSegment2D;

/// Script-visible circle (script class "Circle2D"). Copied by value; it has
/// no reference count.
class Circle2D final {
public:
    Point2D center;
    float radius = 1.0f;

    /// Centre (0, 0), radius 1.
    Circle2D() = default;
    /// The given centre and radius.
    Circle2D(const Point2D& center, float radius) : center(center), radius(radius) {}

    /// No script is attached to a shape: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to this circle (not a copy) with the "Circle2D"
    /// metatable; returns the number of values pushed.
    virtual int PushToScript(lua_State* L);

    /// Relation to another circle: 26 other inside this, 3 this inside the
    /// other, 19 the same circle, 27 touching inside, 2 apart, 28 touching
    /// outside, 15 crossing. 27 and 28 write the touching point first; 15
    /// writes both crossing points.
    int ClassifyToCircle(const Circle2D& other, Point2D (&points)[2]) const;
    /// The segment's ClassifyToCircle with this circle.
    int ClassifyToLineSegment(const LineSegment2D& segment, Point2D (&points)[2]) const;

    /// Writes the centre (x, y) then the radius: 12 bytes.
    void Save(Core::File* file) const;
    /// Reads what Save writes.
    void Load(Core::File* file);
};

} // namespace Math
