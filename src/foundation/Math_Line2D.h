#pragma once

#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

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
    /// The script constructor: with at least two arguments the point (a
    /// point table) and the direction (a vector table); otherwise the
    /// default line.
    explicit Line2D(lua_State* L);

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

    /// The script class name: "Line2D".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They and the script constructor
    /// convert through the script engine and are defined with it.
    static const Script::MethodEntry<Line2D> ScriptMethods[];

    // Script methods: arguments from stack index 1, results pushed, their
    // number returned; a method that needs an argument returns nothing
    // without one. Shape arguments are handles of their exact class.

    /// "GetPoint": the point as a point table.
    int GetPoint(lua_State* L);
    /// "SetPoint" (point).
    int SetPoint(lua_State* L);
    /// "GetDirection": the direction as a vector table.
    int GetDirection(lua_State* L);
    /// "SetDirection" (vector).
    int SetDirection(lua_State* L);
    /// "ClassifyToLine" (a Line2D): the code and the point.
    int ClassifyToLine(lua_State* L);
    /// "Perpendicular" (a Line2D): a boolean.
    int Perpendicular(lua_State* L);
    /// "Parallel" (a Line2D): a boolean.
    int Parallel(lua_State* L);
    /// "AngleBetween" (a Line2D or a Ray2D): degrees.
    int AngleBetween(lua_State* L);
    /// "ClassifyToCircle" (a Circle2D): the code and two points.
    int ClassifyToCircle(lua_State* L);
    /// "Tangent" (a Circle2D): a boolean and the point.
    int Tangent(lua_State* L);
    /// "ClassifyToRay" (a Ray2D): the code and the point.
    int ClassifyToRay(lua_State* L);
    /// "ClassifyToLineSegment" (a LineSegment2D): the code and the point of
    /// the segment's ClassifyToLine with this line.
    int ClassifyToLineSegment(lua_State* L);
};

} // namespace Math
