#pragma once

#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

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
    /// The script constructor: with at least two arguments the origin (a
    /// point table) and the direction (a vector table); otherwise the
    /// default ray.
    explicit Ray2D(lua_State* L);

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

    /// Pushes a new Ray2D object holding a copy of ray, made as the class's
    /// "new" makes one; returns 1.
    static int PushCopy(lua_State* L, const Ray2D& ray);

    /// The script class name: "Ray2D".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They, the script constructor and
    /// PushCopy convert through the script engine and are defined with it.
    static const Script::MethodEntry<Ray2D> ScriptMethods[];

    // Script methods: arguments from stack index 1, results pushed, their
    // number returned; a method that needs an argument returns nothing
    // without one. Shape arguments are handles of their exact class.

    /// "GetOrigin": the origin as a point table.
    int GetOrigin(lua_State* L);
    /// "SetOrigin" (point).
    int SetOrigin(lua_State* L);
    /// "GetDirection": the direction as a vector table.
    int GetDirection(lua_State* L);
    /// "SetDirection" (vector); without an argument the direction becomes
    /// (0, 0).
    int SetDirection(lua_State* L);
    /// "ClassifyToRay" (a Ray2D): the code, the point, a new LineSegment2D
    /// holding the overlap segment and a new Ray2D holding the overlap ray.
    int ClassifyToRay(lua_State* L);
    /// "Perpendicular" (a Ray2D): a boolean.
    int Perpendicular(lua_State* L);
    /// "Parallel" (a Ray2D): a boolean.
    int Parallel(lua_State* L);
    /// "AngleBetween" (a Line2D or a Ray2D): degrees, as the line's.
    int AngleBetween(lua_State* L);
    /// "ClassifyToCircle" (a Circle2D): the code and two points.
    int ClassifyToCircle(lua_State* L);
    /// "Tangent" (a Circle2D): a boolean and the point.
    int Tangent(lua_State* L);
    /// "ClassifyToLineSegment" (a LineSegment2D): the code, the point and a
    /// new LineSegment2D holding the overlap, of the segment's ClassifyToRay
    /// with this ray.
    int ClassifyToLineSegment(lua_State* L);
    /// "ClassifyToLine" (a Line2D): the code and the point of the line's
    /// ClassifyToRay with this ray.
    int ClassifyToLine(lua_State* L);
};

} // namespace Math
