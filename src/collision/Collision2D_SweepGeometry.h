#pragma once
// Crossing times of the swept tests: one moving shape against one shape held
// still, over one straight path. Single-precision float throughout; the
// callers turn results into contact records.
#include "Math_Circle2D.h"
#include "Math_Vector2D.h"

namespace Collision2D {

/// How a swept shape meets a shape held still over one path.
enum class SweepContact {
    None,     ///< no contact within the path
    Overlap,  ///< the shapes overlap already at the start of the path
    Crossing, ///< first touch at `toi` of the path (0 start, 1 end)
};

/// A circle moving from c0 to c1 against a circle held still.
struct CircleSweep {
    SweepContact contact = SweepContact::None;
    /// The moving circle heads towards the still one (the direction to the
    /// still centre and the motion make an angle of at most 90 degrees).
    bool headingIn = false;
    /// Fraction of the path at the first touch (0 for an overlap).
    float toi = 2.0f;
    /// Overlap depth at the start of the path: (ra + rb) - |cb - c0|.
    float overlap = 0.0f;
    /// Unit vector from the still centre towards the moving centre at the
    /// touch; (0, 0) only when the two centres coincide and nothing moves.
    Math::Vector2D normal;
    /// The touching point on the surface of the still circle.
    Math::Point2D contactPoint;
};

/// Sweeps the circle of radius ra from c0 to c1 against the circle (cb, rb).
/// A circle heading away gives no contact, even when the two overlap. A
/// circle whose centre does not move gives an overlap when the two overlap,
/// a crossing at time 0 when they touch, and nothing otherwise. A motion
/// shorter than 0.0005 is used as it is, not normalised.
CircleSweep SweepCircleAgainstCircle(const Math::Point2D& c0, const Math::Point2D& c1, float ra,
                                     const Math::Point2D& cb, float rb);

/// Depth of the moving circle (radius ra, centre at referenceCentre) past
/// the sweep's touching point along its normal, never negative.
float SweptCircleDepth(const CircleSweep& sweep, const Math::Point2D& referenceCentre, float ra);

/// A point of a moving shape against a circle held still.
struct PointSweep {
    SweepContact contact = SweepContact::None;
    /// Fraction of the path at which the point enters the circle.
    float toi = 2.0f;
    /// Where the point's path enters the circle (for an overlap: where its
    /// backward path leaves it).
    Math::Point2D entry;
};

/// A point that lies at p1 at the end of a path of length pathLength, coming
/// from the direction back (unit, pointing from p1 back along the path), and
/// that lies inside the circle at p1. The crossing time is measured with a
/// sign: a point already inside at the start of the path is an overlap,
/// never a crossing. A point that does not move gives nothing.
PointSweep SweepPointIntoCircle(const Math::Point2D& p1, const Math::Vector2D& back, float pathLength,
                                const Math::Circle2D& circle);

/// The front normal of a segment direction: the direction turned by +90
/// degrees, (-u.y, u.x).
Math::Vector2D FrontNormal(const Math::Vector2D& direction);

/// How far point lies behind the line through linePoint whose front normal
/// is normal (unit): Dot(linePoint - point, normal), 0 for a point in front.
float DepthBehindLine(const Math::Point2D& point, const Math::Point2D& linePoint, const Math::Vector2D& normal);

} // namespace Collision2D
