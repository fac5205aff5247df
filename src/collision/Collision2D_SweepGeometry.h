#pragma once
// Crossing times of the swept tests: one moving shape against one shape held
// still, over one straight path. Single-precision float throughout; the
// callers turn results into contact records.
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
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

/// The rule for overlaps present at the start of a path within one test
/// call: one is kept only when it is shallower than every overlap kept so
/// far (runningMinimum, which starts at the object's collision thickness),
/// and a kept one becomes the new minimum. True when depth is kept.
inline bool KeepShallowestOverlap(float depth, float& runningMinimum)
{
    if (!(depth < runningMinimum))
        return false;
    runningMinimum = depth;
    return true;
}

/// How far point lies behind the line through linePoint whose front normal
/// is normal (unit): Dot(linePoint - point, normal), 0 for a point in front.
float DepthBehindLine(const Math::Point2D& point, const Math::Point2D& linePoint, const Math::Vector2D& normal);


/// How the points of a moving object travel over one sub-step: each point
/// fixed to the object moves along a straight chord from where it lies at
/// the start of the sub-step to where it lies at its end.
class SubStepMotion {
public:
    virtual ~SubStepMotion() = default;
    /// Where the point of the object that lies at p1 at the end of the
    /// sub-step lay at its start. For a point not fixed to the object this
    /// is where it lay relative to the object's motion.
    virtual Math::Point2D StartOf(const Math::Point2D& p1) const = 0;
    /// Where the point of the object that lies at p1 at the end of the
    /// sub-step lies at the end of the frame.
    virtual Math::Point2D FrameEndOf(const Math::Point2D& p1) const = 0;
    /// Where the point of the object that lies at p0 at the start of the
    /// sub-step lies at its end.
    virtual Math::Point2D CarryOverSubStep(const Math::Point2D& p0) const = 0;
    /// Where the point of the object that lies at p0 at the start of the
    /// sub-step lies at the end of the frame.
    virtual Math::Point2D CarryToFrameEnd(const Math::Point2D& p0) const = 0;
};

/// One contact that a swept shape test offers for recording: up to two
/// points of one time of impact, with their normals (unit, from the shape
/// held towards the moving one) and the depth at the end of the frame
/// (never negative).
struct SweptOffer {
    float toi = 2.0f;
    int points = 0;
    Math::Point2D contactPoint[2];
    Math::Vector2D normal[2];
    float penetration = 0.0f;
};

/// The offers of one pair of shapes in one sub-step, in the order found.
struct SweptOffers {
    SweptOffer offer[5];
    int count = 0;
    /// A candidate passed its direction test (the shapes head for each
    /// other), whether or not it then made a contact.
    bool tried = false;
    /// Appends an offer; returns it for filling.
    SweptOffer& Add(float toi, int points);
};

/// A segment of a moving object, lying at (a1, b1) at the end of the
/// sub-step, against a circle held still. Points of the segment inside or
/// on the circle at the end of the sub-step are traced back along their
/// chords to where they entered; only a segment whose front leads counts.
/// An overlap present at the start counts only when its depth is below
/// runningMinimum, which it then becomes.
SweptOffers SweepSegmentIntoCircle(const Math::Point2D& a1, const Math::Point2D& b1, const Math::Circle2D& circle,
                                   const SubStepMotion& segmentMotion, float& runningMinimum);

/// A circle of a moving object, (c0, r0) at the start of the sub-step and
/// centred on c1 at its end, against a segment held still: the circle's
/// point that leads against the segment's front is cast along the motion;
/// when that misses, the segment's end points are traced relative to the
/// circle's object. frameEndCentre and radius place the circle at the end
/// of the frame for the depth. An overlap present at the start counts only
/// when its depth is below runningMinimum, which it then becomes.
SweptOffers SweepCircleIntoSegment(const Math::Circle2D& start, const Math::Point2D& c1,
                                   const Math::Point2D& frameEndCentre, float radius,
                                   const Math::LineSegment2D& segment, const SubStepMotion& circleMotion,
                                   float& runningMinimum);

/// A segment of a moving object, (a0, b0) at the start of the sub-step and
/// (a1, b1) at its end, against a segment (qa, qb) held still: the moving
/// end points are swept against the held segment's front, the held end
/// points, relative to the moving object, against the moving segment's
/// front. aEnd and bEnd are the moving end points at the end of the frame.
/// Overlaps count when no deeper than runningMinimum, which they then
/// become. At most one swept contact is offered, after any sliding or
/// overlap offers.
SweptOffers SweepSegmentIntoSegment(const Math::LineSegment2D& start, const Math::LineSegment2D& end,
                                    const Math::Point2D& aEnd, const Math::Point2D& bEnd,
                                    const Math::LineSegment2D& held, const SubStepMotion& moverMotion,
                                    float& runningMinimum);

} // namespace Collision2D
