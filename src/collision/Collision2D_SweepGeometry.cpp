#include "Collision2D_SweepGeometry.h"

#include "Math_Line2D.h"
#include "Math_Ray2D.h"
#include "Math_Functions.h"

namespace Collision2D {

namespace {

// The point of the path from c0 along the motion m nearest to cb, and the
// distance from c0 to it along the path. Without motion the path is c0.
void ClosestApproach(const Math::Point2D& c0, const Math::Vector2D& m, const Math::Point2D& cb,
                     Math::Point2D& foot, float& along)
{
    if (m.x == 0.0f && m.y == 0.0f) {
        foot = c0;
        along = 0.0f;
        return;
    }
    const Math::Line2D across(cb, Math::Vector2D(-m.y, m.x));
    along = c0.DistanceToLine2D(across, foot);
}

} // namespace

CircleSweep SweepCircleAgainstCircle(const Math::Point2D& c0, const Math::Point2D& c1, float ra,
                                     const Math::Point2D& cb, float rb)
{
    CircleSweep result;
    Math::Vector2D toStill = cb - c0;
    const float startDistance = toStill.Length();
    toStill.Normalize();
    Math::Vector2D motion = c1 - c0;
    const float pathLength = motion.Length();
    motion.Normalize();
    if (toStill.Dot(motion) < 0.0f)
        return result;
    result.headingIn = true;

    Math::Point2D foot;
    float along = 0.0f;
    ClosestApproach(c0, motion, cb, foot, along);
    const float reach = ra + rb;
    const float miss = (cb - foot).Length();
    if (!(miss <= reach))
        return result;
    const float halfChord = Math::SquareRoot(reach * reach - miss * miss);
    const float travel = along - halfChord;
    if (travel < 0.0f) {
        result.contact = SweepContact::Overlap;
        result.toi = 0.0f;
        result.overlap = reach - startDistance;
    } else if (pathLength == 0.0f) {
        // Touching exactly and not moving: a touch at the start.
        result.contact = SweepContact::Crossing;
        result.toi = 0.0f;
    } else if (travel <= pathLength) {
        result.contact = SweepContact::Crossing;
        result.toi = travel / pathLength;
    } else {
        return result;
    }
    const Math::Point2D touchCentre = foot - motion * halfChord;
    result.normal = touchCentre - cb;
    result.normal.Normalize();
    result.contactPoint = cb + result.normal * rb;
    return result;
}

float SweptCircleDepth(const CircleSweep& sweep, const Math::Point2D& referenceCentre, float ra)
{
    const Math::Point2D leading = referenceCentre - sweep.normal * ra;
    const float depth = sweep.normal.Negate().Dot(leading - sweep.contactPoint);
    return depth < 0.0f ? 0.0f : depth;
}

PointSweep SweepPointIntoCircle(const Math::Point2D& p1, const Math::Vector2D& back, float pathLength,
                                const Math::Circle2D& circle)
{
    PointSweep result;
    Math::Point2D crossings[2];
    if (Math::Ray2D(p1, back).ClassifyToCircle(circle, crossings) != 14)
        return result;
    result.entry = crossings[0];
    // Distance from the start of the path to the entry, negative when the
    // entry lies behind the start: the point was inside already.
    const float beforeEntry = pathLength - (p1 - crossings[0]).Length();
    if (beforeEntry >= 0.0f && pathLength > 0.0f) {
        result.contact = SweepContact::Crossing;
        result.toi = beforeEntry / pathLength;
    } else if (beforeEntry < 0.0f) {
        result.contact = SweepContact::Overlap;
        result.toi = 0.0f;
    }
    return result;
}

Math::Vector2D FrontNormal(const Math::Vector2D& direction)
{
    return Math::Vector2D(-direction.y, direction.x);
}

float DepthBehindLine(const Math::Point2D& point, const Math::Point2D& linePoint, const Math::Vector2D& normal)
{
    const float depth = (linePoint - point).Dot(normal);
    return depth < 0.0f ? 0.0f : depth;
}

} // namespace Collision2D
