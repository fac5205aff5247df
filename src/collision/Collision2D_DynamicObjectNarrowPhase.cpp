// The narrow phase of Collision2D::DynamicObject in geometric mode: swept
// tests over the sub-steps of a frame between two dynamic objects and
// against the static circles and segments of the layer, discrete tests of
// resting objects, and the pair driver that runs them.
//
// What a reader needs to hold on to:
// - The layer runs these only for pairs its early-outs could not pass
//   clear (DynamicObject::PassesClearOf, in Collision2D_DynamicObject.cpp,
//   where the margin they share is worked out). A pair passed clear is left
//   exactly as a test here that finds nothing leaves it: each moving
//   object's subStepOrigin at the end of its last sub-step.
// - A frame of n sub-steps is walked from the first; the walk stops at the
//   first sub-step that records a contact, so later ones are never tested.
//   Sub-step i runs from (i - 1) / n to i / n; a time of impact toi is a
//   fraction of its sub-step (NoContact, 2, when none was found).
// - One test call keeps only the contacts of its earliest time of impact,
//   in the order found (CallRecorder, StaticRecorder); contacts of earlier
//   calls are never overwritten.
// - An overlap present at the start of a sub-step counts only when it is
//   shallower than every overlap kept before in the call; the running
//   minimum starts at the object's collision thickness
//   (KeepShallowestOverlap).
// - Both objects of a pair get records: the one whose test found a contact
//   its own, the other a mirrored copy (normals negated) when it found none.
#include "Collision2D_DynamicObject.h"

#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionId.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_SweepGeometry.h"
#include "Math_Matrix3x3.h"
#include "Math_Relation.h"

#include <algorithm>

namespace Collision2D {

namespace {

// No time of impact found yet.
constexpr float NoContact = 2.0f;

size_t SegmentCount(const DynamicObject& o)
{
    return o.currentCollisionFrame ? o.currentCollisionFrame->LineSegments().size() : 0;
}

size_t CircleCount(const DynamicObject& o)
{
    return o.currentCollisionFrame ? o.currentCollisionFrame->Circles().size() : 0;
}

uint32_t SegmentUserId(const DynamicObject& o, size_t k)
{
    return o.currentCollisionFrame->LineSegments()[k]->GetUserId();
}

uint32_t CircleUserId(const DynamicObject& o, size_t k)
{
    return o.currentCollisionFrame->Circles()[k]->GetUserId();
}

// The object's pose at one frame time: the rotation is worked out once and
// then applied to every point placed at that time; a pose that does not
// turn only moves the points.
class PoseAt {
public:
    PoseAt(const DynamicObject& o, float t) : origin_(o.LocalToWorldAt(Math::Vector2D(), t))
    {
        const float degrees = o.pose.oldOrientation + o.motion.rotation * t;
        unturned_ = PoseCache::IsZeroAngle(degrees);
        if (!unturned_)
            turn_ = o.TurnBy(degrees);
    }
    Math::Point2D operator()(const Math::Point2D& local) const
    {
        return (unturned_ ? local : Math::Matrix3x3::TransformPoint(turn_, local)) + origin_;
    }

private:
    bool unturned_;
    Math::Vector2D origin_;
    Math::Matrix3x3 turn_;
};

// The object's motion over a fraction of the frame, with its rotation
// worked out once.
class MotionOver {
public:
    MotionOver(const DynamicObject& o, float fraction, bool inverse)
    {
        const float sign = inverse ? -1.0f : 1.0f;
        turn_ = o.TurnBy(sign * o.motion.rotation * fraction);
        shift_ = o.motion.displacement * (sign * fraction);
    }
    Math::Point2D operator()(const Math::Point2D& p) const
    {
        const Math::Point2D turned = Math::Matrix3x3::TransformPoint(turn_, p);
        return Math::Point2D(turned.x + shift_.x, turned.y + shift_.y);
    }

private:
    Math::Matrix3x3 turn_;
    Math::Vector2D shift_;
};

// How the points of an object travel over sub-step i of subStepCount: its
// subStepOrigin must hold the frame origin's place at the sub-step's end.
class ObjectSubStep final : public SubStepMotion {
public:
    ObjectSubStep(const DynamicObject& o, float h, float i, int32_t subStepCount)
        : end_(o.motion.subStepOrigin),
          start_(o.LocalToWorldAt(Math::Vector2D(), (i - 1.0f) * h)),
          back_(o, h, true),
          forward_(o, h, false),
          endToFrameEnd_(o, (float(subStepCount) - i) * h, false),
          startToFrameEnd_(o, (float(subStepCount) - i + 1.0f) * h, false)
    {
    }
    Math::Point2D StartOf(const Math::Point2D& p1) const override { return end_ + back_(p1 - end_); }
    Math::Point2D FrameEndOf(const Math::Point2D& p1) const override { return end_ + endToFrameEnd_(p1 - end_); }
    Math::Point2D CarryOverSubStep(const Math::Point2D& p0) const override { return forward_(p0 - start_) + start_; }
    Math::Point2D CarryToFrameEnd(const Math::Point2D& p0) const override
    {
        return startToFrameEnd_(p0 - start_) + start_;
    }

private:
    Math::Vector2D end_;
    Math::Vector2D start_;
    MotionOver back_;
    MotionOver forward_;
    MotionOver endToFrameEnd_;
    MotionOver startToFrameEnd_;
};

// The object's geometric contact record being written; every inner record
// the tests write is opened through EntryOf, so that a reset clears only
// those.
DGEO_C& CurrentObjectContact(DynamicObject& o)
{
    return o.collisionResults.OpenObjectContactByInnerRecord();
}

// Which list of a DGEO_C a contact goes to: named after the other side's
// shape.
enum class Against { LineSegment = 0, Circle = 1 };


ShapeContact& EntryOf(DGEO_C& record, Against list)
{
    if (list == Against::Circle)
        return record.OpenCircle();
    return record.OpenLineSegment();
}

void Advance(DGEO_C& record, Against list)
{
    if (list == Against::Circle)
        record.NextCircle();
    else
        record.NextLineSegment();
}

uint32_t* OwnShapeIds(ShapeContact& contact, Against ownShape)
{
    return ownShape == Against::Circle ? contact.myCircleUserId : contact.myLineSegmentUserId;
}

// The contacts that one test call records for one object in its current
// DGEO_C: only those of the earliest time of impact survive, in the order
// found; contacts of earlier calls are never overwritten.
class CallRecorder {
public:
    CallRecorder(DynamicObject& o, float& toi, bool& hit) : object_(o), toi_(toi), hit_(hit) {}

    // The record for a contact at time t, made by the object's own shape of
    // kind ownShape against the other side's list; null when t is later
    // than the best time so far (or not a number).
    ShapeContact* Slot(float t, Against list, Against ownShape, uint32_t otherUserId, uint32_t ownUserId)
    {
        if (!(t <= toi_))
            return nullptr;
        DGEO_C& record = CurrentObjectContact(object_);
        if (t < toi_) {
            toi_ = t;
            record.currentCirclesNumber = 0;
            record.currentLineSegmentsNumber = 0;
            wrote_[0] = wrote_[1] = false;
        }
        const int k = static_cast<int>(list);
        if (wrote_[k])
            Advance(record, list);
        wrote_[k] = true;
        hit_ = true;
        last_ = list;
        lastOwn_ = ownShape;
        ShapeContact& contact = EntryOf(record, list);
        contact.ClearPoints();
        contact.userId = otherUserId;
        OwnShapeIds(contact, ownShape)[0] = ownUserId;
        return &contact;
    }

    // Records each offer of a swept test, and whether it headed in.
    void RecordOffers(const SweptOffers& offers, Against list, Against ownShape, uint32_t otherUserId,
                      uint32_t ownUserId)
    {
        Tried(offers.tried);
        for (int k = 0; k < offers.count; ++k) {
            const SweptOffer& offer = offers.offer[k];
            ShapeContact* contact = Slot(offer.toi, list, ownShape, otherUserId, ownUserId);
            if (!contact)
                continue;
            contact->numberOfIntersectedPoints = offer.points;
            for (int p = 0; p < offer.points; ++p) {
                contact->contactPoint[p] = offer.contactPoint[p];
                contact->normal[p] = offer.normal[p];
            }
            contact->penetrationDistance = offer.penetration;
        }
    }

    bool Recorded() const { return wrote_[0] || wrote_[1]; }

    // Notes that a candidate of this object's pass headed in (passed its
    // direction test), whether or not it made a contact.
    void Tried(bool headedIn) { tried_ = tried_ || headedIn; }
    bool Tried() const { return tried_; }

    // A mirrored copy of the last contact recorded, appended to the other
    // object's list named after this object's shape kind.
    void MirrorInto(DynamicObject& other)
    {
        if (!Recorded())
            return;
        ShapeContact source = EntryOf(CurrentObjectContact(object_), last_);
        DGEO_C& record = CurrentObjectContact(other);
        ShapeContact& mirror = EntryOf(record, lastOwn_);
        mirror.ClearPoints();
        mirror.numberOfIntersectedPoints = source.numberOfIntersectedPoints;
        mirror.penetrationDistance = source.penetrationDistance;
        for (int p = 0; p < source.numberOfIntersectedPoints; ++p) {
            mirror.contactPoint[p] = source.contactPoint[p];
            mirror.normal[p] = source.normal[p].Negate();
        }
        mirror.userId = OwnShapeIds(source, lastOwn_)[0];
        OwnShapeIds(mirror, last_)[0] = source.userId;
        Advance(record, lastOwn_);
    }

    // Advances the count of every list this call wrote, so that it counts
    // the list's contacts again.
    void Close()
    {
        DGEO_C& record = CurrentObjectContact(object_);
        if (wrote_[0])
            Advance(record, Against::LineSegment);
        if (wrote_[1])
            Advance(record, Against::Circle);
    }

private:
    DynamicObject& object_;
    float& toi_;
    bool& hit_;
    bool wrote_[2] = {false, false};
    bool tried_ = false;
    Against last_ = Against::LineSegment;
    Against lastOwn_ = Against::LineSegment;
};

// Closing step of a test of two moving objects: when only one of them got
// contacts of its own, the other gets a mirrored copy of the last; and
// when no candidate of the other's pass ever headed in, its hit flag too,
// with a time no later than the end of the sub-step.
void CloseTwoMovingObjects(CallRecorder& self, CallRecorder& other, DynamicObject& selfObject,
                           DynamicObject& otherObject, float& toiSelf, float& toiOther, bool& hitSelf, bool& hitOther)
{
    if (self.Recorded() && !other.Recorded()) {
        self.MirrorInto(otherObject);
        if (!other.Tried()) {
            hitOther = true;
            toiOther = std::min(toiOther, 1.0f);
        }
    } else if (other.Recorded() && !self.Recorded()) {
        other.MirrorInto(selfObject);
        if (!self.Tried()) {
            hitSelf = true;
            toiSelf = std::min(toiSelf, 1.0f);
        }
    }
    self.Close();
    other.Close();
}

// One call of a test of a moving object against a resting one: visit
// records with the call's recorder and running minimum; the last contact
// is then mirrored into the resting object. True when anything was
// recorded.
template <class Visit>
bool SweepAgainstResting(DynamicObject& mover, DynamicObject& resting, float& toi, Visit visit)
{
    bool hit = false;
    float runningMinimum = mover.filter.collisionThickness;
    CallRecorder recorder(mover, toi, hit);
    visit(recorder, runningMinimum);
    recorder.MirrorInto(resting);
    recorder.Close();
    return hit;
}

// A circle of a moving object over one sub-step.
struct MovingCircle {
    Math::Point2D start;
    float startRadius = 0.0f;
    Math::Point2D end;
    float radius = 0.0f;
};

// Places circle k of o at the start and the end of sub-step i and writes
// the end centre into its sub-step entry. The first sub-step starts from
// the old-pose pool.
MovingCircle PlaceCircle(DynamicObject& o, size_t k, float i, const PoseAt& atStart, const PoseAt& atEnd)
{
    const Math::Circle2D& local = *o.currentCircles[k];
    MovingCircle c;
    if (i == 1.0f) {
        c.start = o.oldCircles[k]->center;
        c.startRadius = o.oldCircles[k]->radius;
    } else {
        c.start = atStart(local.center);
        c.startRadius = local.radius;
    }
    c.end = atEnd(local.center);
    c.radius = local.radius;
    o.subStepCircles[k]->center = c.end;
    return c;
}

// Segment k of o at the start of sub-step i (the old-pose pool for the
// first) and at its end, written into its sub-step entry.
void PlaceSegment(DynamicObject& o, size_t k, float i, const PoseAt& atStart, const PoseAt& atEnd,
                  Math::LineSegment2D& start, Math::LineSegment2D& end)
{
    const Math::LineSegment2D& local = *o.currentLineSegments[k];
    if (i == 1.0f)
        start = *o.oldLineSegments[k];
    else
        start = Math::LineSegment2D(atStart(local.pointA), atStart(local.pointB));
    end = Math::LineSegment2D(atEnd(local.pointA), atEnd(local.pointB));
    *o.subStepLineSegments[k] = end;
}

Math::LineSegment2D PlaceSegmentEnd(DynamicObject& o, size_t k, const PoseAt& atEnd)
{
    const Math::LineSegment2D& local = *o.currentLineSegments[k];
    const Math::LineSegment2D end(atEnd(local.pointA), atEnd(local.pointB));
    *o.subStepLineSegments[k] = end;
    return end;
}

// Whether a circle-sweep candidate is kept, with its depth: a crossing
// always, its depth measured with the moving circle (of the radius) at
// crossingReference; an overlap only when it is the shallowest so far, its
// depth measured at overlapReference.
bool KeepCircleSweep(const CircleSweep& sweep, float radius, const Math::Point2D& crossingReference,
                     const Math::Point2D& overlapReference, float& runningMinimum, float& depth)
{
    if (sweep.contact == SweepContact::None)
        return false;
    const bool overlap = sweep.contact == SweepContact::Overlap;
    if (overlap && !KeepShallowestOverlap(sweep.overlap, runningMinimum))
        return false;
    depth = SweptCircleDepth(sweep, overlap ? overlapReference : crossingReference, radius);
    return true;
}

// Records a circle-sweep candidate that KeepCircleSweep keeps.
void RecordCircleSweep(CallRecorder& recorder, const CircleSweep& sweep, float radius,
                       const Math::Point2D& crossingReference, const Math::Point2D& overlapReference,
                       float& runningMinimum, uint32_t otherUserId, uint32_t ownUserId)
{
    float depth = 0.0f;
    if (!KeepCircleSweep(sweep, radius, crossingReference, overlapReference, runningMinimum, depth))
        return;
    ShapeContact* contact = recorder.Slot(sweep.toi, Against::Circle, Against::Circle, otherUserId, ownUserId);
    if (!contact)
        return;
    contact->numberOfIntersectedPoints = 1;
    contact->contactPoint[0] = sweep.contactPoint;
    contact->normal[0] = sweep.normal;
    contact->penetrationDistance = depth;
}

// The one record of a static shape that a swept test fills: up to four
// points of the earliest time found.
class StaticRecorder {
public:
    StaticRecorder(ShapeContact& record) : record_(record) {}

    void Record(const SweptOffer& offer, Against ownShape, uint32_t ownUserId)
    {
        if (!(offer.toi <= toi_))
            return;
        int32_t& n = record_.numberOfIntersectedPoints;
        if (offer.toi < toi_) {
            toi_ = offer.toi;
            record_.ClearPoints();
            n = offer.points;
        } else {
            n = std::min(n + offer.points, int32_t(ShapeContact::MaxPoints));
        }
        const int first = n - offer.points;
        for (int p = 0; p < offer.points; ++p) {
            record_.contactPoint[first + p] = offer.contactPoint[p];
            record_.normal[first + p] = offer.normal[p];
            OwnShapeIds(record_, ownShape)[first + p] = ownUserId;
        }
        record_.penetrationDistance = offer.penetration;
        hit_ = true;
    }

    void RecordAll(const SweptOffers& offers, Against ownShape, uint32_t ownUserId)
    {
        for (int k = 0; k < offers.count; ++k)
            Record(offers.offer[k], ownShape, ownUserId);
    }

    bool Hit() const { return hit_; }
    float Toi() const { return toi_; }

private:
    ShapeContact& record_;
    float toi_ = NoContact;
    bool hit_ = false;
};

// A circle-sweep candidate as a swept offer with its depth.
SweptOffer OfferOf(const CircleSweep& sweep, float depth)
{
    SweptOffer offer;
    offer.toi = sweep.toi;
    offer.points = 1;
    offer.contactPoint[0] = sweep.contactPoint;
    offer.normal[0] = sweep.normal;
    offer.penetration = depth;
    return offer;
}

// Stamps a finished static record: who was hit, and where this object
// stood and how it was turned at the contact.
void StampStaticRecord(ShapeContact& record, uint32_t idBase, const StaticCollisionShape& shape, const uint8_t* layer,
                       const Math::Vector2D& position, float orientation)
{
    record.id = static_cast<int32_t>(
        EncodeCollisionId(idBase + static_cast<uint32_t>(shape.GetId()), *layer, shape.GetZ_Collision()));
    record.contactPosition = position;
    record.contactOrientation = orientation;
    record.userId = shape.GetUserId();
    record.otherOwner = shape.GetOwner();
}

// Stamps a swept static record at the contact time tc.
void StampSweptRecord(const DynamicObject& o, ShapeContact& record, uint32_t idBase, const StaticCollisionShape& shape,
                      const uint8_t* layer, float tc)
{
    StampStaticRecord(record, idBase, shape, layer, o.LocalToWorldAt(Math::Vector2D(), tc),
                      o.pose.oldOrientation + o.motion.rotation * tc);
}

// The swept test of o against one static shape: the sub-steps of o's
// frame, one after the other, until a contact is recorded in record;
// visit(recorder, runningMinimum, i, subStep, atStart, atEnd) tests one.
// A contact stamps record with the shape and o's pose at its time. True
// when one was found.
template <class Visit>
bool SweepAgainstStatic(DynamicObject& o, ShapeContact& record, uint32_t idBase, const StaticCollisionShape& shape,
                        const uint8_t* layer, Visit visit)
{
    StaticRecorder recorder(record);
    float runningMinimum = o.filter.collisionThickness;
    const int32_t n = o.motion.interpolationValue;
    const float h = 1.0f / float(n);
    float i = 1.0f;
    for (int32_t step = 1; step <= n && !recorder.Hit(); ++step) {
        i = float(step);
        o.motion.subStepOrigin = o.LocalToWorldAt(Math::Vector2D(), i * h);
        const ObjectSubStep subStep(o, h, i, n);
        const PoseAt atStart(o, (i - 1.0f) * h), atEnd(o, i * h);
        visit(recorder, runningMinimum, i, subStep, atStart, atEnd);
    }
    if (!recorder.Hit())
        return false;
    StampSweptRecord(o, record, idBase, shape, layer, (i - 1.0f) * h + recorder.Toi() * h);
    return true;
}

} // namespace

// ---- Swept circle tests ------------------------------------------------

bool DynamicObject::SweepCirclesVsRestingCircles(DynamicObject& other, const uint8_t*, float h, float i, float& toi)
{
    if (CircleCount(*this) == 0)
        return false;
    const PoseAt atStart(*this, (i - 1.0f) * h), atEnd(*this, i * h), atFrameEnd(*this, 1.0f);
    return SweepAgainstResting(*this, other, toi, [&](CallRecorder& recorder, float& runningMinimum) {
        for (size_t k = 0; k < CircleCount(*this); ++k) {
            const MovingCircle c = PlaceCircle(*this, k, i, atStart, atEnd);
            const Math::Point2D frameEnd = atFrameEnd(currentCircles[k]->center);
            for (size_t m = 0; m < CircleCount(other); ++m) {
                const Math::Circle2D& still = *other.oldCircles[m];
                const CircleSweep sweep =
                    SweepCircleAgainstCircle(c.start, c.end, c.radius, still.center, still.radius);
                RecordCircleSweep(recorder, sweep, c.radius, frameEnd, oldCircles[k]->center, runningMinimum,
                                  CircleUserId(other, m), CircleUserId(*this, k));
            }
        }
    });
}

void DynamicObject::SweepCirclesVsCircles(DynamicObject& other, const uint8_t*, float h, float i, float& toiSelf,
                                          float& toiOther, bool& hitSelf, bool& hitOther)
{
    if (CircleCount(*this) == 0)
        return;
    float minSelf = filter.collisionThickness, minOther = other.filter.collisionThickness;
    CallRecorder self(*this, toiSelf, hitSelf), partner(other, toiOther, hitOther);
    const PoseAt atStart(*this, (i - 1.0f) * h), atEnd(*this, i * h);
    const PoseAt otherAtStart(other, (i - 1.0f) * h), otherAtEnd(other, i * h);
    for (size_t k = 0; k < CircleCount(*this); ++k) {
        const MovingCircle a = PlaceCircle(*this, k, i, atStart, atEnd);
        for (size_t m = 0; m < CircleCount(other); ++m) {
            const MovingCircle b = PlaceCircle(other, m, i, otherAtStart, otherAtEnd);
            // This circle moves against the other's held at its start...
            const CircleSweep first = SweepCircleAgainstCircle(a.start, a.end, a.radius, b.start, b.radius);
            self.Tried(first.headingIn);
            RecordCircleSweep(self, first, a.radius, a.end, oldCircles[k]->center, minSelf, CircleUserId(other, m),
                              CircleUserId(*this, k));
            if (self.Recorded())
                continue;
            // ...then the other's moves against this one held at its end.
            const CircleSweep second =
                SweepCircleAgainstCircle(b.start, b.end, b.radius, a.end, subStepCircles[k]->radius);
            partner.Tried(second.headingIn);
            RecordCircleSweep(partner, second, b.radius, b.end, other.oldCircles[m]->center, minOther,
                              CircleUserId(*this, k), CircleUserId(other, m));
        }
    }
    CloseTwoMovingObjects(self, partner, *this, other, toiSelf, toiOther, hitSelf, hitOther);
}

// ---- Swept segment and circle tests ------------------------------------

void DynamicObject::SweepSegmentsVsCircles(DynamicObject& other, const uint8_t*, float h, float i, float& toiSelf,
                                           float& toiOther, int32_t subStepCount, bool& hitSelf, bool& hitOther)
{
    float minSelf = filter.collisionThickness, minOther = other.filter.collisionThickness;
    motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
    other.motion.subStepOrigin = other.LocalToWorldAt(Math::Vector2D(), i * h);
    if (SegmentCount(*this) == 0)
        return;
    const ObjectSubStep subStep(*this, h, i, subStepCount), otherSubStep(other, h, i, subStepCount);
    CallRecorder self(*this, toiSelf, hitSelf), partner(other, toiOther, hitOther);
    const PoseAt atEnd(*this, i * h);
    const PoseAt otherAtStart(other, (i - 1.0f) * h), otherAtEnd(other, i * h), otherAtFrameEnd(other, 1.0f);
    for (size_t k = 0; k < SegmentCount(*this); ++k) {
        const Math::LineSegment2D segment = PlaceSegmentEnd(*this, k, atEnd);
        for (size_t m = 0; m < CircleCount(other); ++m) {
            const MovingCircle b = PlaceCircle(other, m, i, otherAtStart, otherAtEnd);
            const SweptOffers first = SweepSegmentIntoCircle(segment.pointA, segment.pointB,
                                                             Math::Circle2D(b.start, b.radius), subStep, minSelf);
            self.RecordOffers(first, Against::Circle, Against::LineSegment, CircleUserId(other, m),
                              SegmentUserId(*this, k));
            if (self.Recorded())
                continue;
            const Math::Point2D frameEnd = otherAtFrameEnd(other.currentCircles[m]->center);
            const SweptOffers second = SweepCircleIntoSegment(Math::Circle2D(b.start, b.radius), b.end, frameEnd,
                                                              b.radius, segment, otherSubStep, minOther);
            partner.RecordOffers(second, Against::LineSegment, Against::Circle, SegmentUserId(*this, k),
                                 CircleUserId(other, m));
        }
    }
    CloseTwoMovingObjects(self, partner, *this, other, toiSelf, toiOther, hitSelf, hitOther);
}

bool DynamicObject::SweepSegmentsVsRestingCircles(DynamicObject& other, const uint8_t*, float h, float i, float& toi)
{
    motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
    if (SegmentCount(*this) == 0)
        return false;
    const ObjectSubStep subStep(*this, h, i, motion.interpolationValue);
    const PoseAt atEnd(*this, i * h);
    return SweepAgainstResting(*this, other, toi, [&](CallRecorder& recorder, float& runningMinimum) {
        for (size_t k = 0; k < SegmentCount(*this); ++k) {
            const Math::LineSegment2D segment = PlaceSegmentEnd(*this, k, atEnd);
            for (size_t m = 0; m < CircleCount(other); ++m) {
                const SweptOffers offers = SweepSegmentIntoCircle(segment.pointA, segment.pointB,
                                                                  *other.oldCircles[m], subStep, runningMinimum);
                recorder.RecordOffers(offers, Against::Circle, Against::LineSegment, CircleUserId(other, m),
                                      SegmentUserId(*this, k));
            }
        }
    });
}

bool DynamicObject::SweepCirclesVsRestingSegments(DynamicObject& other, const uint8_t*, float h, float i, float& toi)
{
    if (CircleCount(*this) == 0)
        return false;
    // subStepOrigin is where the earlier tests of the sub-step left it.
    const ObjectSubStep subStep(*this, h, i, motion.interpolationValue);
    const PoseAt atStart(*this, (i - 1.0f) * h), atEnd(*this, i * h), atFrameEnd(*this, 1.0f);
    return SweepAgainstResting(*this, other, toi, [&](CallRecorder& recorder, float& runningMinimum) {
        for (size_t k = 0; k < CircleCount(*this); ++k) {
            const MovingCircle c = PlaceCircle(*this, k, i, atStart, atEnd);
            const Math::Point2D frameEnd = atFrameEnd(currentCircles[k]->center);
            for (size_t m = 0; m < SegmentCount(other); ++m) {
                const SweptOffers offers =
                    SweepCircleIntoSegment(Math::Circle2D(c.start, c.startRadius), c.end, frameEnd, c.radius,
                                           *other.oldLineSegments[m], subStep, runningMinimum);
                recorder.RecordOffers(offers, Against::LineSegment, Against::Circle, SegmentUserId(other, m),
                                      CircleUserId(*this, k));
            }
        }
    });
}

// ---- Swept segment-versus-segment tests --------------------------------

void DynamicObject::SweepSegmentsVsSegments(DynamicObject& other, const uint8_t*, float h, float i, float& toiSelf,
                                            float& toiOther, int32_t subStepCount, bool& hitSelf, bool& hitOther)
{
    float minSelf = filter.collisionThickness, minOther = other.filter.collisionThickness;
    motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
    other.motion.subStepOrigin = other.LocalToWorldAt(Math::Vector2D(), i * h);
    if (SegmentCount(*this) == 0)
        return;
    const ObjectSubStep subStep(*this, h, i, subStepCount), otherSubStep(other, h, i, subStepCount);
    CallRecorder self(*this, toiSelf, hitSelf), partner(other, toiOther, hitOther);
    const PoseAt atStart(*this, (i - 1.0f) * h), atEnd(*this, i * h), atFrameEnd(*this, 1.0f);
    const PoseAt otherAtStart(other, (i - 1.0f) * h), otherAtEnd(other, i * h), otherAtFrameEnd(other, 1.0f);
    for (size_t k = 0; k < SegmentCount(*this); ++k) {
        Math::LineSegment2D start, end;
        PlaceSegment(*this, k, i, atStart, atEnd, start, end);
        const Math::LineSegment2D& local = *currentLineSegments[k];
        const Math::Point2D aEnd = atFrameEnd(local.pointA), bEnd = atFrameEnd(local.pointB);
        for (size_t m = 0; m < SegmentCount(other); ++m) {
            Math::LineSegment2D otherStart, otherEnd;
            PlaceSegment(other, m, i, otherAtStart, otherAtEnd, otherStart, otherEnd);
            const SweptOffers first = SweepSegmentIntoSegment(start, end, aEnd, bEnd, otherStart, subStep, minSelf);
            self.RecordOffers(first, Against::LineSegment, Against::LineSegment, SegmentUserId(other, m),
                              SegmentUserId(*this, k));
            if (self.Recorded())
                continue;
            const Math::LineSegment2D& otherLocal = *other.currentLineSegments[m];
            const SweptOffers second =
                SweepSegmentIntoSegment(otherStart, otherEnd, otherAtFrameEnd(otherLocal.pointA),
                                        otherAtFrameEnd(otherLocal.pointB), end, otherSubStep, minOther);
            partner.RecordOffers(second, Against::LineSegment, Against::LineSegment, SegmentUserId(*this, k),
                                 SegmentUserId(other, m));
        }
    }
    CloseTwoMovingObjects(self, partner, *this, other, toiSelf, toiOther, hitSelf, hitOther);
}

bool DynamicObject::SweepSegmentsVsRestingSegments(DynamicObject& other, const uint8_t*, float h, float i, float& toi)
{
    motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
    if (SegmentCount(*this) == 0)
        return false;
    const ObjectSubStep subStep(*this, h, i, motion.interpolationValue);
    const PoseAt atStart(*this, (i - 1.0f) * h), atEnd(*this, i * h), atFrameEnd(*this, 1.0f);
    return SweepAgainstResting(*this, other, toi, [&](CallRecorder& recorder, float& runningMinimum) {
        for (size_t k = 0; k < SegmentCount(*this); ++k) {
            Math::LineSegment2D start, end;
            PlaceSegment(*this, k, i, atStart, atEnd, start, end);
            const Math::LineSegment2D& local = *currentLineSegments[k];
            const Math::Point2D aEnd = atFrameEnd(local.pointA), bEnd = atFrameEnd(local.pointB);
            for (size_t m = 0; m < SegmentCount(other); ++m) {
                const SweptOffers offers = SweepSegmentIntoSegment(start, end, aEnd, bEnd, *other.oldLineSegments[m],
                                                                   subStep, runningMinimum);
                recorder.RecordOffers(offers, Against::LineSegment, Against::LineSegment, SegmentUserId(other, m),
                                      SegmentUserId(*this, k));
            }
        }
    });
}

// ---- Discrete tests of resting objects ---------------------------------

namespace {

// Contact points and normal of one relation test that touched.
struct Touch {
    int points = 0;
    Math::Point2D point[2];
    Math::Vector2D normal;
};

Math::Vector2D LeftNormal(const Math::LineSegment2D& s)
{
    Math::Vector2D u = s.pointB - s.pointA;
    u.Normalize();
    return FrontNormal(u);
}

Touch TouchSegments(const Math::LineSegment2D& own, const Math::LineSegment2D& other)
{
    Touch touch;
    Math::LineSegment2D shared;
    const int code = own.ClassifyToLineSegment(other, touch.point[0], shared);
    if (code == Math::Relation::Crossing) {
        touch.points = 1;
    } else if (code == Math::Relation::Overlapping) {
        touch.points = 2;
        touch.point[0] = shared.pointA;
        touch.point[1] = shared.pointB;
    }
    touch.normal = LeftNormal(other);
    return touch;
}

// The points a segment-circle relation writes: one where the segment
// touches or crosses once, two where it crosses twice.
int PointsOfSegmentCircle(int code)
{
    if (code == Math::Relation::Touching || code == Math::Relation::OneCrossing)
        return 1;
    return code == Math::Relation::TwoCrossings ? 2 : 0;
}

// Own segment against another's circle: the normal is the opposite of the
// segment's left normal.
Touch TouchSegmentCircle(const Math::LineSegment2D& own, const Math::Circle2D& other)
{
    Touch touch;
    touch.points = PointsOfSegmentCircle(own.ClassifyToCircle(other, touch.point));
    touch.normal = LeftNormal(own).Negate();
    return touch;
}

Touch TouchCircleSegment(const Math::Circle2D& own, const Math::LineSegment2D& other)
{
    Touch touch;
    touch.points = PointsOfSegmentCircle(own.ClassifyToLineSegment(other, touch.point));
    touch.normal = LeftNormal(other);
    return touch;
}

Touch TouchCircles(const Math::Circle2D& own, const Math::Circle2D& other)
{
    Touch touch;
    const int code = own.ClassifyToCircle(other, touch.point);
    if (code == Math::Relation::TouchingInside || code == Math::Relation::TouchingOutside)
        touch.points = 1;
    else
        touch.points = code == Math::Relation::TwoCrossings ? 2 : 0;
    touch.normal = own.center - other.center;
    touch.normal.Normalize();
    return touch;
}

void WriteTouch(ShapeContact& contact, const Touch& touch, bool negate)
{
    contact.ClearPoints();
    contact.numberOfIntersectedPoints = touch.points;
    contact.penetrationDistance = 0.0f;
    for (int p = 0; p < touch.points; ++p) {
        contact.contactPoint[p] = touch.point[p];
        contact.normal[p] = negate ? touch.normal.Negate() : touch.normal;
    }
}

// Every touching pair of an own shape S and another's shape T becomes a
// record in both objects' current DGEO_C at once.
template <class OwnShapes, class OtherShapes, class Test>
bool TouchPairs(DynamicObject& self, DynamicObject& other, Against ownKind, Against otherKind, size_t ownCount,
                size_t otherCount, const OwnShapes& own, const OtherShapes& others, Test test)
{
    bool hit = false;
    for (size_t k = 0; k < ownCount; ++k) {
        for (size_t m = 0; m < otherCount; ++m) {
            const Touch touch = test(*own[k], *others[m]);
            if (touch.points == 0)
                continue;
            hit = true;
            const uint32_t ownId = ownKind == Against::Circle ? CircleUserId(self, k) : SegmentUserId(self, k);
            const uint32_t otherId = otherKind == Against::Circle ? CircleUserId(other, m) : SegmentUserId(other, m);
            DGEO_C& mine = CurrentObjectContact(self);
            ShapeContact& contact = EntryOf(mine, otherKind);
            WriteTouch(contact, touch, false);
            contact.userId = otherId;
            OwnShapeIds(contact, ownKind)[0] = ownId;
            DGEO_C& theirs = CurrentObjectContact(other);
            ShapeContact& mirror = EntryOf(theirs, ownKind);
            WriteTouch(mirror, touch, true);
            mirror.userId = ownId;
            OwnShapeIds(mirror, otherKind)[0] = otherId;
            Advance(mine, otherKind);
            Advance(theirs, ownKind);
        }
    }
    return hit;
}

// Gathers the touches of one object with one static shape in one record.
class StaticTouches {
public:
    explicit StaticTouches(ShapeContact& record) : record_(record) {}
    void Add(const Touch& touch, Against ownKind, uint32_t ownId)
    {
        if (touch.points == 0)
            return;
        int32_t& n = record_.numberOfIntersectedPoints;
        n = std::min(n + touch.points, int32_t(ShapeContact::MaxPoints));
        for (int p = 0; p < touch.points; ++p) {
            const int slot = n - touch.points + p;
            record_.contactPoint[slot] = touch.point[p];
            record_.normal[slot] = touch.normal;
            OwnShapeIds(record_, ownKind)[slot] = ownId;
        }
        record_.penetrationDistance = 0.0f;
        hit_ = true;
    }
    bool Hit() const { return hit_; }

private:
    ShapeContact& record_;
    bool hit_ = false;
};

// Every own segment, then every own circle, where it stands, against one
// static shape; the touches gather in record. True when any touched.
template <class Geometry, class SegmentTest, class CircleTest>
bool TouchStatic(const DynamicObject& o, ShapeContact& record, const Geometry& g, SegmentTest segmentTest,
                 CircleTest circleTest)
{
    StaticTouches touches(record);
    for (size_t k = 0; k < SegmentCount(o); ++k)
        touches.Add(segmentTest(*o.oldLineSegments[k], g), Against::LineSegment, SegmentUserId(o, k));
    for (size_t k = 0; k < CircleCount(o); ++k)
        touches.Add(circleTest(*o.oldCircles[k], g), Against::Circle, CircleUserId(o, k));
    return touches.Hit();
}

} // namespace

bool DynamicObject::TouchSegmentsVsSegments(DynamicObject& other, const uint8_t*)
{
    return TouchPairs(*this, other, Against::LineSegment, Against::LineSegment, SegmentCount(*this),
                      SegmentCount(other), oldLineSegments, other.oldLineSegments, TouchSegments);
}

bool DynamicObject::TouchSegmentsVsCircles(DynamicObject& other, const uint8_t*)
{
    return TouchPairs(*this, other, Against::LineSegment, Against::Circle, SegmentCount(*this), CircleCount(other),
                      oldLineSegments, other.oldCircles, TouchSegmentCircle);
}

bool DynamicObject::TouchCirclesVsSegments(DynamicObject& other, const uint8_t*)
{
    return TouchPairs(*this, other, Against::Circle, Against::LineSegment, CircleCount(*this), SegmentCount(other),
                      oldCircles, other.oldLineSegments, TouchCircleSegment);
}

bool DynamicObject::TouchCirclesVsCircles(DynamicObject& other, const uint8_t*)
{
    return TouchPairs(*this, other, Against::Circle, Against::Circle, CircleCount(*this), CircleCount(other),
                      oldCircles, other.oldCircles, TouchCircles);
}

void DynamicObject::TouchStaticLineSegment(StaticCollisionLineSegment& segment, const uint8_t* layer)
{
    if (const Math::LineSegment2D* g = segment.GetLineSegment()) {
        ShapeContact& record = collisionResults.OpenStaticLineSegment();
        if (TouchStatic(*this, record, *g, TouchSegments, TouchCircleSegment)) {
            StampStaticRecord(record, StaticSegmentBase, segment, layer, pose.oldPosition, pose.oldOrientation);
            collisionResults.NextStaticLineSegment();
        }
    }
}

void DynamicObject::TouchStaticCircle(StaticCollisionCircle& circle, const uint8_t* layer)
{
    if (const Math::Circle2D* g = circle.GetCircle()) {
        ShapeContact& record = collisionResults.OpenStaticCircle();
        if (TouchStatic(*this, record, *g, TouchSegmentCircle, TouchCircles)) {
            StampStaticRecord(record, StaticCircleBase, circle, layer, pose.oldPosition, pose.oldOrientation);
            collisionResults.NextStaticCircle();
        }
    }
}

// ---- Swept tests against static shapes ---------------------------------

void DynamicObject::SweepAgainstStaticCircle(StaticCollisionCircle& staticCircle, const uint8_t* layer)
{
    const Math::Circle2D* still = staticCircle.GetCircle();
    if (!still)
        return;
    const PoseAt atFrameEnd(*this, 1.0f);
    const auto visit = [&](StaticRecorder& recorder, float& runningMinimum, float i, const ObjectSubStep& subStep,
                           const PoseAt& atStart, const PoseAt& atEnd) {
        for (size_t k = 0; k < SegmentCount(*this); ++k) {
            const Math::LineSegment2D end = PlaceSegmentEnd(*this, k, atEnd);
            recorder.RecordAll(SweepSegmentIntoCircle(end.pointA, end.pointB, *still, subStep, runningMinimum),
                               Against::LineSegment, SegmentUserId(*this, k));
        }
        for (size_t k = 0; k < CircleCount(*this); ++k) {
            const MovingCircle c = PlaceCircle(*this, k, i, atStart, atEnd);
            const CircleSweep sweep = SweepCircleAgainstCircle(c.start, c.end, c.radius, still->center, still->radius);
            if (sweep.contact == SweepContact::None)
                continue;
            float depth = 0.0f;
            if (KeepCircleSweep(sweep, c.radius, atFrameEnd(currentCircles[k]->center), oldCircles[k]->center,
                                runningMinimum, depth))
                recorder.Record(OfferOf(sweep, depth), Against::Circle, CircleUserId(*this, k));
        }
    };
    if (SweepAgainstStatic(*this, collisionResults.OpenStaticCircle(), StaticCircleBase, staticCircle, layer, visit))
        collisionResults.NextStaticCircle();
}

void DynamicObject::SweepAgainstStaticLineSegment(StaticCollisionLineSegment& staticSegment, const uint8_t* layer)
{
    const Math::LineSegment2D* held = staticSegment.GetLineSegment();
    if (!held)
        return;
    const PoseAt atFrameEnd(*this, 1.0f);
    const auto visit = [&](StaticRecorder& recorder, float& runningMinimum, float i, const ObjectSubStep& subStep,
                           const PoseAt& atStart, const PoseAt& atEnd) {
        for (size_t k = 0; k < SegmentCount(*this); ++k) {
            Math::LineSegment2D start, end;
            PlaceSegment(*this, k, i, atStart, atEnd, start, end);
            const Math::LineSegment2D& local = *currentLineSegments[k];
            recorder.RecordAll(SweepSegmentIntoSegment(start, end, atFrameEnd(local.pointA),
                                                       atFrameEnd(local.pointB), *held, subStep, runningMinimum),
                               Against::LineSegment, SegmentUserId(*this, k));
        }
        for (size_t k = 0; k < CircleCount(*this); ++k) {
            const MovingCircle c = PlaceCircle(*this, k, i, atStart, atEnd);
            const Math::Point2D frameEnd = atFrameEnd(currentCircles[k]->center);
            recorder.RecordAll(SweepCircleIntoSegment(Math::Circle2D(c.start, c.startRadius), c.end, frameEnd,
                                                      c.radius, *held, subStep, runningMinimum),
                               Against::Circle, CircleUserId(*this, k));
        }
    };
    if (SweepAgainstStatic(*this, collisionResults.OpenStaticLineSegment(), StaticSegmentBase, staticSegment, layer,
                           visit))
        collisionResults.NextStaticLineSegment();
}

// ---- Pair driver -------------------------------------------------------

namespace {

void SetContactPose(DynamicObject& o, float t)
{
    DGEO_C& record = CurrentObjectContact(o);
    record.contactPosition = o.LocalToWorldAt(Math::Vector2D(), t);
    record.contactOrientation = o.pose.oldOrientation + o.motion.rotation * t;
}

void SetRestingContactPose(DynamicObject& o)
{
    DGEO_C& record = CurrentObjectContact(o);
    record.contactPosition = o.pose.oldPosition;
    record.contactOrientation = o.pose.oldOrientation;
}

void StampPair(DynamicObject& self, DynamicObject& other, const uint8_t* layer)
{
    DGEO_C& mine = CurrentObjectContact(self);
    mine.id = static_cast<int32_t>(
        EncodeCollisionId(DynamicObjectBase + static_cast<uint32_t>(other.index), *layer, other.filter.zCollision));
    mine.otherOwner = other.GetOwner();
    DGEO_C& theirs = CurrentObjectContact(other);
    theirs.id = static_cast<int32_t>(
        EncodeCollisionId(DynamicObjectBase + static_cast<uint32_t>(self.index), *layer, self.filter.zCollision));
    theirs.otherOwner = self.GetOwner();
    self.collisionResults.NextObjectContactByInnerRecord();
    other.collisionResults.NextObjectContactByInnerRecord();
}

} // namespace

void DynamicObject::CollideWithDynamicObject(DynamicObject* other, const uint8_t* layer)
{
    // A shape test between two lists of which one is empty only places the
    // sub-step origins (done once per sub-step here) and the sub-step
    // pools, which nothing reads afterwards, so it is not run at all.
    const bool segments = SegmentCount(*this) > 0, circles = CircleCount(*this) > 0;
    const bool otherSegments = SegmentCount(*other) > 0, otherCircles = CircleCount(*other) > 0;
    bool contact = false;
    if (motion.isMoving && other->motion.isMoving) {
        const int32_t n = std::max(motion.interpolationValue, other->motion.interpolationValue);
        const float h = 1.0f / float(n);
        for (int32_t step = 1; step <= n && !contact; ++step) {
            const float i = float(step);
            float toiSelf = NoContact, toiOther = NoContact;
            bool anySelf = false, anyOther = false;
            auto run = [&](bool needed, auto test) {
                if (!needed)
                    return;
                bool hitSelf = false, hitOther = false;
                test(hitSelf, hitOther);
                anySelf = anySelf || hitSelf;
                anyOther = anyOther || hitOther;
            };
            motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
            other->motion.subStepOrigin = other->LocalToWorldAt(Math::Vector2D(), i * h);
            run(segments && otherSegments,
                [&](bool& a, bool& b) { SweepSegmentsVsSegments(*other, layer, h, i, toiSelf, toiOther, n, a, b); });
            run(segments && otherCircles,
                [&](bool& a, bool& b) { SweepSegmentsVsCircles(*other, layer, h, i, toiSelf, toiOther, n, a, b); });
            run(otherSegments && circles, [&](bool& a, bool& b) {
                other->SweepSegmentsVsCircles(*this, layer, h, i, toiOther, toiSelf, n, b, a);
            });
            run(circles && otherCircles,
                [&](bool& a, bool& b) { SweepCirclesVsCircles(*other, layer, h, i, toiSelf, toiOther, a, b); });
            if (anySelf) {
                const float t = (i - 1.0f) * h + toiSelf * h;
                SetContactPose(*this, t);
                if (!anyOther)
                    SetContactPose(*other, t);
            }
            if (anyOther) {
                const float t = (i - 1.0f) * h + toiOther * h;
                SetContactPose(*other, t);
                if (!anySelf)
                    SetContactPose(*this, t);
            }
            contact = anySelf || anyOther;
        }
    } else if (motion.isMoving) {
        const int32_t n = motion.interpolationValue;
        const float h = 1.0f / float(n);
        for (int32_t step = 1; step <= n && !contact; ++step) {
            const float i = float(step);
            float toi = NoContact;
            motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), i * h);
            bool hit = segments && otherSegments && SweepSegmentsVsRestingSegments(*other, layer, h, i, toi);
            hit = (segments && otherCircles && SweepSegmentsVsRestingCircles(*other, layer, h, i, toi)) || hit;
            hit = (circles && otherSegments && SweepCirclesVsRestingSegments(*other, layer, h, i, toi)) || hit;
            hit = (circles && otherCircles && SweepCirclesVsRestingCircles(*other, layer, h, i, toi)) || hit;
            if (hit) {
                SetContactPose(*this, (i - 1.0f) * h + toi * h);
                SetRestingContactPose(*other);
                contact = true;
            }
        }
    } else if (filter.updateOnIdle) {
        bool hit = TouchSegmentsVsSegments(*other, layer);
        hit = TouchSegmentsVsCircles(*other, layer) || hit;
        hit = TouchCirclesVsSegments(*other, layer) || hit;
        hit = TouchCirclesVsCircles(*other, layer) || hit;
        if (hit) {
            SetRestingContactPose(*this);
            SetRestingContactPose(*other);
            contact = true;
        }
    }
    if (contact)
        StampPair(*this, *other, layer);
}

} // namespace Collision2D
