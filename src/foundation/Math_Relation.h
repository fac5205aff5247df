#pragma once

/// The relation codes the shapes' Classify and RelationTo methods return
/// (LineSegment2D, Line2D, Ray2D, Circle2D and a point's ClassifyToCircle;
/// scripts read them as numbers). Each method says which of them it gives;
/// the names here say what a code means wherever it is given.
namespace Math::Relation {

/// Two lines, segments or a ray and a segment meet in one point; a point
/// lies exactly on a circle.
inline constexpr int Crossing = 0;
/// No common point.
inline constexpr int NoContact = 1;
/// A point, or another circle, wholly outside a circle.
inline constexpr int Outside = 2;
/// A point inside a circle; this circle inside the other.
inline constexpr int Inside = 3;
/// A segment or line touches a circle in one point.
inline constexpr int Touching = 13;
/// A segment or ray crosses a circle once (its start or an end inside).
inline constexpr int OneCrossing = 14;
/// A segment or ray crosses a circle twice; two circles cross.
inline constexpr int TwoCrossings = 15;
/// On one line and overlapping (the shared piece written); the same line;
/// the same circle.
inline constexpr int Overlapping = 19;
/// Parallel and not on one line.
inline constexpr int Parallel = 20;
/// On one line and apart.
inline constexpr int ApartOnOneLine = 21;
/// Two rays overlap in a segment (written).
inline constexpr int RaysOverlapInSegment = 22;
/// Two rays overlap in a ray (written).
inline constexpr int RaysOverlapInRay = 23;
/// The other circle inside this one.
inline constexpr int Contains = 26;
/// Two circles touch, one inside the other.
inline constexpr int TouchingInside = 27;
/// Two circles touch from outside.
inline constexpr int TouchingOutside = 28;

} // namespace Math::Relation
