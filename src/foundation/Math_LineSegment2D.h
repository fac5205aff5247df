#pragma once

#include "Math_Vector2D.h"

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

    /// No script is attached to a shape: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to this segment (not a copy) with the "LineSegment2D"
    /// metatable; returns the number of values pushed.
    virtual int PushToScript(lua_State* L);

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
};

} // namespace Math
