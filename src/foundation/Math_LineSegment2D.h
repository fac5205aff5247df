#pragma once

#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

class LuaScript;
struct lua_State;

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;

/// Script-visible segment (script class "LineSegment2D") from pointA to
/// pointB: the points pointA + t (pointB - pointA), t in 0..1.
class LineSegment2D final {
public:
    Point2D pointA;
    Point2D pointB;

    /// Both points (0, 0).
    LineSegment2D() = default;
    /// The segment between two points.
    LineSegment2D(const Point2D& pointA, const Point2D& pointB) : pointA(pointA), pointB(pointB) {}
    /// The script constructor: with at least two arguments pointA and pointB
    /// (point tables); otherwise the default segment.
    explicit LineSegment2D(lua_State* L);

    // The script glue below is found by the class binding at compile time;
    // nothing calls it through a base, so a segment holds its fields alone.

    /// No script is attached to a shape: always null.
    LuaScript* GetScript();
    /// Pushes a handle to this segment (not a copy) with the "LineSegment2D"
    /// metatable; returns the number of values pushed.
    int PushToScript(lua_State* L);

    /// 0 crossing (point written), 1 no crossing, 19 on one line and
    /// overlapping (the shared piece written as segment), 20 parallel,
    /// 21 on one line and apart. Segments count as on one line when the
    /// cross product of their offset and this direction is within -1..1.
    int ClassifyToLineSegment(const LineSegment2D& other, Point2D& point, LineSegment2D& segment) const;
    /// The same codes with nothing written; here the segments count as on
    /// one line only when exactly so.
    int RelationToLineSegment(const LineSegment2D& other) const;
    /// 1 no point within the segment, 13 touching (written), 14 one
    /// crossing (written first), 15 two crossings (the one nearer pointA
    /// first).
    int ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const;
    /// True, with the touching point written, when the segment touches the
    /// circle within the tolerance.
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    /// 0 the ray meets the segment (point written), 1 no meeting, 19 the ray
    /// runs along part of the segment (that part written), 20 parallel,
    /// 21 on the ray's line but wholly behind its origin.
    int ClassifyToRay(const Ray2D& ray, Point2D& point, LineSegment2D& segment) const;
    /// 0 the line crosses the segment (point written), 1 it misses it,
    /// 19 the segment lies on the line, 20 parallel.
    int ClassifyToLine(const Line2D& line, Point2D& point) const;
    /// The directions' dot product is within the tolerance of 0.
    bool Perpendicular(const LineSegment2D& other) const;
    /// The directions' cross product is within the tolerance of 0.
    bool Parallel(const LineSegment2D& other) const;
    /// Parallel, and other's pointA lies exactly on this segment's line.
    bool Alligned(const LineSegment2D& other) const;
    /// Angle between the two directions in radians.
    float AngleBetween(const LineSegment2D& other) const;

    /// Writes pointA then pointB: 16 bytes.
    void Save(Core::File* file) const;
    /// Reads what Save writes.
    void Load(Core::File* file);

    /// Pushes a new LineSegment2D object holding a copy of segment, made as
    /// the class's "new" makes one; returns 1.
    static int PushCopy(lua_State* L, const LineSegment2D& segment);

    /// The script class name: "LineSegment2D".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They, the script constructor and
    /// PushCopy convert through the script engine and are defined with it.
    static const Script::MethodEntry<LineSegment2D> ScriptMethods[];

    // Script methods: arguments from stack index 1, results pushed, their
    // number returned; a method that needs an argument returns nothing
    // without one. Shape arguments are handles of their exact class.

    /// "GetPointA": pointA as a point table.
    int GetPointA(lua_State* L);
    /// "SetPointA" (point).
    int SetPointA(lua_State* L);
    /// "GetPointB": pointB as a point table.
    int GetPointB(lua_State* L);
    /// "SetPointB" (point).
    int SetPointB(lua_State* L);
    /// "ClassifyToLineSegment" (a LineSegment2D, or pointA and pointB): the
    /// code, the point and a new LineSegment2D holding the overlap.
    int ClassifyToLineSegment(lua_State* L);
    /// "Perpendicular" (a LineSegment2D): a boolean.
    int Perpendicular(lua_State* L);
    /// "Parallel" (a LineSegment2D): a boolean.
    int Parallel(lua_State* L);
    /// "Alligned" (a LineSegment2D): a boolean.
    int Alligned(lua_State* L);
    /// "AngleBetween" (a LineSegment2D): radians.
    int AngleBetween(lua_State* L);
    /// "ClassifyToCircle" (a Circle2D): the code and two points.
    int ClassifyToCircle(lua_State* L);
    /// "Tangent" (a Circle2D): a boolean and the point.
    int Tangent(lua_State* L);
    /// "ClassifyToRay" (a Ray2D): the code, the point and a new LineSegment2D
    /// holding the overlap.
    int ClassifyToRay(lua_State* L);
    /// "ClassifyToLine" (a Line2D): the code and the point.
    int ClassifyToLine(lua_State* L);
};

} // namespace Math
