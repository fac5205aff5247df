#pragma once

#include "Math_Vector2D.h"

class LuaScript;
struct lua_State;

namespace Math {

class Circle2D;
class LineSegment2D;

/// Script-visible half line (script class "Ray2D"): origin + t direction,
/// t >= 0; the direction may have any length.
class Ray2D final {
public:
    Point2D origin;
    Vector2D direction;

    /// Origin and direction (0, 0).
    Ray2D() = default;
    /// The ray from origin along direction.
    Ray2D(const Point2D& origin, const Vector2D& direction) : origin(origin), direction(direction) {}

    /// No script is attached to a shape: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to this ray (not a copy) with the "Ray2D" metatable;
    /// returns the number of values pushed.
    virtual int PushToScript(lua_State* L);

    /// 0 one common point (written), 1 none, 20 parallel, 21 on one line
    /// without contact, 22 overlapping in a segment (written), 23
    /// overlapping in a ray (written).
    int ClassifyToRay(const Ray2D& other, Point2D& point, LineSegment2D& segment, Ray2D& ray) const;
    /// 1 no point ahead of the origin, 14 one (written first), 15 two (the
    /// nearer first). A zero direction gives 1.
    int ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const;
    /// True, with the touching point written, when the ray touches the
    /// circle within the tolerance ahead of its origin.
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    /// The directions' dot product is within the tolerance of 0.
    bool Perpendicular(const Ray2D& other) const;
    /// The directions' cross product is within the tolerance of 0.
    bool Parallel(const Ray2D& other) const;
};

} // namespace Math
