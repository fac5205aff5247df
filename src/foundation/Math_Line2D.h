#pragma once

#include "Math_Vector2D.h"

class LuaScript;
struct lua_State;

namespace Math {

class Circle2D;
class Ray2D;

/// Script-visible infinite line (script class "Line2D") through point along
/// direction; the direction may have any length and is never normalised.
class Line2D final {
public:
    Point2D point;
    Vector2D direction;

    /// Point and direction (0, 0).
    Line2D() = default;
    /// The line through point along direction.
    Line2D(const Point2D& point, const Vector2D& direction) : point(point), direction(direction) {}

    /// No script is attached to a shape: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to this line (not a copy) with the "Line2D" metatable;
    /// returns the number of values pushed.
    virtual int PushToScript(lua_State* L);

    /// 0 crossing (point written), 19 the same line, 20 parallel.
    int ClassifyToLine(const Line2D& other, Point2D& point) const;
    /// 0 the ray meets the line (point written), 1 it points away, 19 the ray
    /// lies on the line, 20 parallel.
    int ClassifyToRay(const Ray2D& ray, Point2D& point) const;
    /// 0 two crossing points (both written), 13 touching (first written),
    /// 1 no common point.
    int ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const;
    /// True, with the touching point written, when the line touches the
    /// circle within the tolerance.
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    /// The directions' dot product is within the tolerance of 0.
    bool Perpendicular(const Line2D& other) const;
    /// The directions' cross product is within the tolerance of 0.
    bool Parallel(const Line2D& other) const;
    /// Angle between the two directions in degrees, 0 to 180.
    float AngleBetween(const Line2D& other) const;
};

} // namespace Math
