#include "Collision2D_SweepGeometry.h"

#include "Math_Functions.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"
#include "Math_Relation.h"

#include <algorithm>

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
    if (Math::Ray2D(p1, back).ClassifyToCircle(circle, crossings) != Math::Relation::OneCrossing)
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


SweptOffer& SweptOffers::Add(float toi, int points)
{
    SweptOffer& added = offer[count < 5 ? count++ : 4];
    added = SweptOffer();
    added.toi = toi;
    added.points = points;
    return added;
}

namespace {

// Marks an end point that has no candidate.
constexpr float NoDistance = 2000000.0f;
// Distances this close are one contact of two points.
constexpr float SameDistance = 0.0005f;

// d / length as a time; a path of length 0 touches at its start.
float TimeOf(float distance, float length)
{
    return length > 0.0f ? distance / length : 0.0f;
}

float NotNegative(float value)
{
    return value < 0.0f ? 0.0f : value;
}

Math::Vector2D UnitOf(const Math::Vector2D& v)
{
    Math::Vector2D unit = v;
    unit.Normalize();
    return unit;
}

// The chord of a point fixed to a moving object that lies at p1 at the end
// of the sub-step: back along its path to its start.
struct Chord {
    float length = 0.0f;
    Math::Vector2D back;
};

Chord ChordOf(const Math::Point2D& p1, const SubStepMotion& motion)
{
    const Math::Vector2D path = motion.StartOf(p1) - p1;
    return {path.Length(), UnitOf(path)};
}

// First point where the ray meets the segment, or false.
bool RayMeetsSegment(const Math::LineSegment2D& segment, const Math::Point2D& origin,
                     const Math::Vector2D& direction, int& code, Math::Point2D& point)
{
    Math::LineSegment2D overlap;
    code = segment.ClassifyToRay(Math::Ray2D(origin, direction), point, overlap);
    return code == Math::Relation::Crossing;
}

// --- A segment running into a circle -------------------------------------

struct CircleEntry {
    float distance = NoDistance; // from the point's start to the entry
    float length = 0.0f;         // of the point's path
    Math::Point2D entry;
};

// A point of the segment that lies inside or on the circle at the end of
// the sub-step, traced back along its chord. Distances are signed: a point
// inside already at the start gets a negative one.
CircleEntry TraceIntoCircle(const Math::Point2D& p1, const Math::Circle2D& circle, const Math::Vector2D& front,
                            const SubStepMotion& motion, bool& tried)
{
    CircleEntry result;
    const int where = p1.ClassifyToCircle(circle);
    if (where == Math::Relation::Outside)
        return result;
    const Chord chord = ChordOf(p1, motion);
    if (!(front.Dot(chord.back) <= 0.0f) || chord.length == 0.0f)
        return result;
    tried = true;
    result.length = chord.length;
    if (where == Math::Relation::Crossing) { // on the circle
        result.distance = chord.length;
        result.entry = p1;
        return result;
    }
    const PointSweep sweep = SweepPointIntoCircle(p1, chord.back, chord.length, circle);
    if (sweep.contact != SweepContact::None) {
        result.entry = sweep.entry;
        result.distance = chord.length - (p1 - sweep.entry).Length();
    }
    return result;
}

// Offers a traced point: a crossing within the path, or an overlap whose
// depth passes the running minimum.
void OfferCircleEntry(SweptOffers& offers, const CircleEntry& e, const Math::Point2D& p1,
                      const Math::Circle2D& circle, const SubStepMotion& motion, bool clampOverlap,
                      float& runningMinimum)
{
    if (e.distance == NoDistance)
        return;
    const Math::Vector2D normal = UnitOf(e.entry - circle.center);
    const Math::Point2D frameEnd = motion.FrameEndOf(p1);
    float toi = 0.0f;
    if (e.distance >= 0.0f) {
        if (!(e.distance <= e.length))
            return;
        toi = e.distance / e.length;
    } else {
        float depth = (e.entry - p1).Dot(normal);
        if (clampOverlap)
            depth = NotNegative(depth);
        if (!KeepShallowestOverlap(depth, runningMinimum))
            return;
    }
    SweptOffer& offer = offers.Add(toi, 1);
    offer.contactPoint[0] = e.entry;
    offer.normal[0] = normal;
    offer.penetration = NotNegative((e.entry - frameEnd).Dot(normal));
}

// --- A circle running into a segment -------------------------------------

// The segment's end points traced, relative to the circle's object, into
// the circle at the start of the sub-step.
void OfferEndPointsIntoCircle(SweptOffers& offers, const Math::Circle2D& start, const Math::Point2D& c1,
                              const Math::Point2D& frameEndCentre, float radius,
                              const Math::LineSegment2D& segment, const Math::Vector2D& front,
                              const SubStepMotion& motion, float& runningMinimum)
{
    const Math::Point2D* ends[2] = {&segment.pointA, &segment.pointB};
    float distance[2] = {NoDistance, NoDistance};
    Chord chords[2];
    for (int k = 0; k < 2; ++k) {
        chords[k] = ChordOf(*ends[k], motion);
        if (!(front.Dot(chords[k].back) >= 0.0f))
            continue;
        offers.tried = true;
        Math::Point2D crossings[2];
        // Two crossings ahead: the end point enters the circle. One: it lies
        // inside already, which is an overlap, not a crossing.
        if (Math::Ray2D(*ends[k], chords[k].back).ClassifyToCircle(start, crossings) == Math::Relation::TwoCrossings)
            distance[k] = (crossings[0] - *ends[k]).Length();
    }
    const int k = distance[1] > distance[0] ? 0 : 1;
    const Math::Point2D& p = *ends[k];
    const Chord& chord = chords[k];
    Math::Vector2D normal;
    float toi = 0.0f;
    if (distance[k] != NoDistance && chord.length >= distance[k]) {
        toi = distance[k] / chord.length;
        normal = UnitOf(start.center + (c1 - start.center) * toi - p);
    } else {
        if (!(front.Dot(chord.back) >= 0.0f))
            return;
        Math::Point2D crossings[2];
        if (Math::Ray2D(p, chord.back.Negate()).ClassifyToCircle(start, crossings) != Math::Relation::OneCrossing)
            return;
        const float depth = (crossings[0] - p).Length();
        if (!KeepShallowestOverlap(depth, runningMinimum))
            return;
        normal = UnitOf(start.center - p);
    }
    SweptOffer& offer = offers.Add(toi, 1);
    offer.contactPoint[0] = p;
    offer.normal[0] = normal;
    const Math::Point2D leading = frameEndCentre - normal * radius;
    offer.penetration = NotNegative((p - leading).Dot(normal));
}

// --- A segment running into a segment ------------------------------------

struct SegmentHit {
    bool found = false;
    float distance = 0.0f;
    float length = 0.0f;
    Math::Point2D point; // where a moving end point meets, or where a held one meets the moving segment
};

// A moving segment, (start) at the start of the sub-step, (end) at its end
// and frameEnds at the end of the frame, against a segment held still, with
// the fronts the steps of SweepSegmentIntoSegment test against.
struct SegmentPair {
    const Math::LineSegment2D& start;
    const Math::LineSegment2D& end;
    const Math::Point2D* frameEnds[2];
    const Math::LineSegment2D& held;
    const SubStepMotion& moverMotion;
    Math::Vector2D moverFront;
    Math::Vector2D heldDirection;
    Math::Vector2D heldFront;

    const Math::Point2D& StartOf(int k) const { return k == 0 ? start.pointA : start.pointB; }
    const Math::Point2D& EndOf(int k) const { return k == 0 ? end.pointA : end.pointB; }
    const Math::Point2D& HeldEnd(int k) const { return k == 0 ? held.pointA : held.pointB; }
};

// Moving end point k against the held segment's front, when its path heads
// into that front and out of the mover's: a crossing within the sub-step is
// returned as a hit; sliding along the held segment and an overlap (no
// deeper than the running minimum) are offered at once.
SegmentHit SweepMovingEnd(const SegmentPair& pair, int k, SweptOffers& offers, float& runningMinimum)
{
    const Math::Point2D& from = pair.StartOf(k);
    const Math::Vector2D path = pair.EndOf(k) - from;
    const float length = path.Length();
    const Math::Vector2D heading = UnitOf(path);
    if (!(pair.heldFront.Dot(heading) <= 0.0f && pair.moverFront.Dot(heading) >= 0.0f))
        return {};
    offers.tried = true;
    int code = Math::Relation::NoContact;
    Math::Point2D hit;
    if (RayMeetsSegment(pair.held, from, heading, code, hit)) {
        const float distance = (hit - from).Length();
        if (distance <= length)
            return {true, distance, length, hit};
    } else if (code == Math::Relation::Overlapping) {
        // Sliding along the held segment, from a start between its ends.
        const Math::LineSegment2D& held = pair.held;
        if ((held.pointA - from).Dot(held.pointB - from) < 0.0f) {
            SweptOffer& offer = offers.Add(1.0f, 1);
            offer.contactPoint[0] = pair.EndOf(k);
            offer.normal[0] = pair.heldFront;
            offer.penetration = NotNegative((*pair.frameEnds[k] - pair.HeldEnd(k)).Dot(pair.heldFront.Negate()));
        }
    } else if (RayMeetsSegment(pair.held, from, pair.heldFront, code, hit)) {
        // Behind the held segment at the start: an overlap, kept when no
        // deeper than the shallowest so far.
        const float depth = (from - hit).Length();
        if (depth <= runningMinimum) {
            runningMinimum = depth;
            SweptOffer& offer = offers.Add(0.0f, 1);
            offer.contactPoint[0] = hit;
            offer.normal[0] = pair.heldFront;
            offer.penetration = NotNegative((*pair.frameEnds[k] - hit).Dot(pair.heldFront.Negate()));
        }
    }
    return {};
}

// Held end point k, relative to the mover, against the moving segment's
// front, when its path (back along the mover's motion) heads into that
// front: a crossing within the sub-step is returned as a hit, one along the
// held segment's own line is offered at once; a point that instead lies
// behind the mover's front at the start, on its side of the held segment,
// is offered as an overlap (no deeper than the running minimum).
SegmentHit SweepHeldEnd(const SegmentPair& pair, int k, SweptOffers& offers, float& runningMinimum)
{
    const Math::Point2D& q = pair.HeldEnd(k);
    const Math::Vector2D path = pair.moverMotion.StartOf(q) - q;
    const float length = path.Length();
    const Math::Vector2D heading = UnitOf(path);
    int code = Math::Relation::NoContact;
    Math::Point2D onMover;
    if (pair.heldFront.Dot(heading) >= 0.0f && pair.moverFront.Dot(heading) <= 0.0f) {
        offers.tried = true;
        if (RayMeetsSegment(pair.start, q, heading, code, onMover)) {
            const float distance = (onMover - q).Length();
            if (distance <= length) {
                const float along = heading.Dot(pair.heldDirection);
                if (!(along == 1.0f || along == -1.0f))
                    return {true, distance, length, onMover};
                SweptOffer& offer = offers.Add(1.0f, 1);
                offer.contactPoint[0] = pair.moverMotion.CarryOverSubStep(onMover);
                offer.normal[0] = pair.moverFront.Negate();
                offer.penetration =
                    NotNegative((pair.moverMotion.CarryToFrameEnd(onMover) - q).Dot(pair.moverFront));
            }
        }
    }
    if (!(pair.heldFront.Dot(heading) >= 0.0f))
        return {};
    const Math::Vector2D w = pair.StartOf(k) - q;
    const float side = pair.heldFront.x * w.y - w.x * pair.heldFront.y;
    if (!(k == 1 ? side > 0.0f : side < 0.0f))
        return {};
    if (RayMeetsSegment(pair.start, q, pair.moverFront, code, onMover)) {
        const float depth = (onMover - q).Length();
        if (depth <= runningMinimum) {
            runningMinimum = depth;
            SweptOffer& offer = offers.Add(0.0f, 1);
            offer.contactPoint[0] = q;
            offer.normal[0] = pair.moverFront.Negate();
            offer.penetration = NotNegative((pair.moverMotion.CarryToFrameEnd(onMover) - q).Dot(pair.moverFront));
        }
    }
    return {};
}

// At most one swept contact from the hits of both steps: the nearer hit,
// or both as one contact of two points when they lie within SameDistance
// of each other. A moving end point's hit is weighed against the held end
// point on its own side.
void OfferNearestHit(const SegmentPair& pair, const SegmentHit (&moving)[2], const SegmentHit (&still)[2],
                     SweptOffers& offers)
{
    const Math::Vector2D back = pair.heldFront.Negate();
    const auto singleMoving = [&](int k) {
        SweptOffer& offer = offers.Add(TimeOf(moving[k].distance, moving[k].length), 1);
        offer.contactPoint[0] = moving[k].point;
        offer.normal[0] = pair.heldFront;
        offer.penetration = NotNegative((*pair.frameEnds[k] - moving[k].point).Dot(back));
    };
    const auto singleStill = [&](int k) {
        SweptOffer& offer = offers.Add(TimeOf(still[k].distance, still[k].length), 1);
        offer.contactPoint[0] = pair.HeldEnd(k);
        offer.normal[0] = pair.moverFront.Negate();
        offer.penetration =
            NotNegative((pair.moverMotion.CarryToFrameEnd(still[k].point) - pair.HeldEnd(k)).Dot(pair.moverFront));
    };
    const auto pairOf = [&](const SegmentHit& first, const Math::Point2D& p, const Math::Point2D& q,
                            float penetration) {
        SweptOffer& offer = offers.Add(TimeOf(first.distance, first.length), 2);
        offer.contactPoint[0] = p;
        offer.contactPoint[1] = q;
        offer.normal[0] = offer.normal[1] = pair.heldFront;
        offer.penetration = NotNegative(penetration);
    };
    const auto near = [](const SegmentHit& first, const SegmentHit& second) {
        return Math::IsWithin(first.distance, second.distance, SameDistance);
    };
    // A moving end point's hit against the held end point on its side.
    const auto movingAgainstStill = [&](int k) {
        if (near(moving[k], still[k]))
            pairOf(moving[k], moving[k].point, pair.HeldEnd(k), (*pair.frameEnds[k] - moving[k].point).Dot(back));
        else if (still[k].distance <= moving[k].distance)
            singleStill(k);
        else
            singleMoving(k);
    };
    if (moving[0].found && moving[1].found) {
        if (near(moving[0], moving[1]))
            pairOf(moving[0], moving[0].point, moving[1].point, (*pair.frameEnds[0] - moving[0].point).Dot(back));
        else
            singleMoving(moving[1].distance <= moving[0].distance ? 1 : 0);
    } else if (moving[0].found && still[0].found) {
        movingAgainstStill(0);
    } else if (moving[0].found) {
        singleMoving(0);
    } else if (moving[1].found && still[1].found) {
        movingAgainstStill(1);
    } else if (moving[1].found) {
        singleMoving(1);
    } else if (still[0].found && still[1].found) {
        if (near(still[0], still[1]))
            pairOf(still[0], pair.held.pointA, pair.held.pointB,
                   (pair.moverMotion.CarryToFrameEnd(still[0].point) - pair.held.pointA).Dot(back));
        else
            singleStill(still[1].distance <= still[0].distance ? 1 : 0);
    } else if (still[0].found || still[1].found) {
        singleStill(still[0].found ? 0 : 1);
    }
}

} // namespace

SweptOffers SweepSegmentIntoCircle(const Math::Point2D& a1, const Math::Point2D& b1, const Math::Circle2D& circle,
                                   const SubStepMotion& segmentMotion, float& runningMinimum)
{
    SweptOffers offers;
    const Math::Vector2D front = FrontNormal(UnitOf(b1 - a1));
    Math::Point2D foot;
    const float distance = circle.center.DistanceToLine(a1, UnitOf(b1 - a1), foot);
    const float footSide = (a1 - foot).Dot(b1 - foot);
    if (circle.radius > distance && footSide < 0.0f) {
        const CircleEntry e = TraceIntoCircle(foot, circle, front, segmentMotion, offers.tried);
        OfferCircleEntry(offers, e, foot, circle, segmentMotion, true, runningMinimum);
    } else if (circle.radius > distance) {
        const CircleEntry ea = TraceIntoCircle(a1, circle, front, segmentMotion, offers.tried);
        const CircleEntry eb = TraceIntoCircle(b1, circle, front, segmentMotion, offers.tried);
        if (eb.distance > ea.distance)
            OfferCircleEntry(offers, ea, a1, circle, segmentMotion, false, runningMinimum);
        else
            OfferCircleEntry(offers, eb, b1, circle, segmentMotion, false, runningMinimum);
    } else if (circle.radius == distance && footSide <= 0.0f) {
        const Chord chord = ChordOf(foot, segmentMotion);
        if (front.Dot(chord.back) <= 0.0f) {
            offers.tried = true;
            SweptOffer& offer = offers.Add(1.0f, 1);
            offer.contactPoint[0] = foot;
            offer.normal[0] = UnitOf(foot - circle.center);
            offer.penetration = NotNegative((foot - segmentMotion.FrameEndOf(foot)).Dot(offer.normal[0]));
        }
    }
    return offers;
}

SweptOffers SweepCircleIntoSegment(const Math::Circle2D& start, const Math::Point2D& c1,
                                   const Math::Point2D& frameEndCentre, float radius,
                                   const Math::LineSegment2D& segment, const SubStepMotion& circleMotion,
                                   float& runningMinimum)
{
    SweptOffers offers;
    const Math::Vector2D front = FrontNormal(UnitOf(segment.pointB - segment.pointA));
    if (front.x == 0.0f && front.y == 0.0f)
        return offers; // a segment of no length has no front
    const Math::Point2D leading = start.center - front * start.radius;
    const Math::Vector2D motion = c1 - start.center;
    const float length = motion.Length();
    const Math::Vector2D heading = UnitOf(motion);
    int code = Math::Relation::NoContact;
    if (front.Dot(heading) <= 0.0f) {
        offers.tried = true;
        Math::Point2D hit;
        RayMeetsSegment(segment, leading, heading, code, hit);
        if (code == Math::Relation::Crossing) {
            const float distance = (hit - leading).Length();
            if (length >= distance) {
                SweptOffer& offer = offers.Add(TimeOf(distance, length), 1);
                offer.contactPoint[0] = hit;
                offer.normal[0] = front;
                const Math::Point2D endLeading = frameEndCentre - front * radius;
                offer.penetration = NotNegative((hit - endLeading).Dot(front));
            }
        } else if (code == Math::Relation::Overlapping) {
            const float distance = std::min((segment.pointA - leading).Length(), (segment.pointB - leading).Length());
            if (length >= distance) {
                SweptOffer& offer = offers.Add(TimeOf(distance, length), 1);
                offer.contactPoint[0] = leading;
                offer.normal[0] = UnitOf(start.center - leading);
            }
        } else {
            int behind = Math::Relation::NoContact;
            Math::Point2D onSegment;
            if (RayMeetsSegment(segment, leading, front, behind, onSegment)) {
                const float depth = (leading - onSegment).Length();
                if (KeepShallowestOverlap(depth, runningMinimum)) {
                    SweptOffer& offer = offers.Add(0.0f, 1);
                    offer.contactPoint[0] = leading;
                    offer.normal[0] = front;
                    offer.penetration = DepthBehindLine(frameEndCentre - front * radius, segment.pointA, front);
                }
            }
        }
    }
    // A leading point that misses the segment (moving away, parallel to it,
    // or past its end) may still meet an end point.
    if (code != Math::Relation::Crossing && code != Math::Relation::Overlapping)
        OfferEndPointsIntoCircle(offers, start, c1, frameEndCentre, radius, segment, front, circleMotion,
                                 runningMinimum);
    return offers;
}

SweptOffers SweepSegmentIntoSegment(const Math::LineSegment2D& start, const Math::LineSegment2D& end,
                                    const Math::Point2D& aEnd, const Math::Point2D& bEnd,
                                    const Math::LineSegment2D& held, const SubStepMotion& moverMotion,
                                    float& runningMinimum)
{
    const Math::Vector2D heldDirection = UnitOf(held.pointB - held.pointA);
    const SegmentPair pair{start,
                           end,
                           {&aEnd, &bEnd},
                           held,
                           moverMotion,
                           FrontNormal(UnitOf(start.pointB - start.pointA)),
                           heldDirection,
                           FrontNormal(heldDirection)};
    SweptOffers offers;
    // The moving end points against the held segment's front.
    const SegmentHit moving[2] = {SweepMovingEnd(pair, 0, offers, runningMinimum),
                                  SweepMovingEnd(pair, 1, offers, runningMinimum)};
    // The held end points, relative to the mover, against the moving
    // segment's front: the second only when the first moving end point
    // missed, the first only when the second missed.
    SegmentHit still[2];
    for (int k = 1; k >= 0; --k)
        if (!moving[1 - k].found)
            still[k] = SweepHeldEnd(pair, k, offers, runningMinimum);
    OfferNearestHit(pair, moving, still, offers);
    return offers;
}

} // namespace Collision2D
