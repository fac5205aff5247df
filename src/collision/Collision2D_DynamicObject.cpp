// The moving collision body: its frame and pose, the motion of a step and
// its sub-steps, its shapes placed at both poses, its saved form, and the
// early-outs that spare the pair tests (which live in
// Collision2D_DynamicObjectNarrowPhase.cpp).
//
// What a reader needs to hold on to:
// - PreUpdate opens every step of a body: it fixes the frame, the sub-step
//   count (one per started unit of travel or degree of turn, at least 1,
//   at most the maximum the step hands down), the shapes at both poses and
//   shapeReach (not a number while a shape is missing or not a number).
// - The tests of a sub-step move one side along straight chords while they
//   hold the other where it stands at one end of the sub-step. A contact
//   they find therefore lies within the larger sub-step travel of the two
//   (a side held still travels nothing) plus each moving side's sag of its
//   chords below its arcs plus the collision thickness of the shapes' real
//   places at one moment; with both shape reaches, those gaps are what
//   "bridged" adds up.
// - The early-outs (PassesClearOf a partner, a static circle or a static
//   segment) answer "clear" only when the exact distance between the paths
//   exceeds bridged plus RoundingMargin (0.01 + 1e-3 bridged + 1e-4 times
//   the coordinates' magnitude; derived below, at RoundingMargin): then no
//   test could record a contact, and a pair passed clear is left exactly as
//   such a test leaves it (subStepOrigin at the end of the last sub-step).
//   A pair of circles alone that do not turn gets a finer look with the
//   same margin, leg by leg of the sub-steps (TranslatedCirclesStayClear).
//   A body at rest, a reach not worked out and any value that is not a
//   finite number answer "not clear", so the tests run.
#include "Collision2D_DynamicObject.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_SavedCounts.h"
#include "Collision2D_SharedSettings.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_Utilities.h"
#include "Core_Allocation.h"
#include "Core_CacheLine.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_Matrix3x3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <numbers>

namespace Collision2D {

const char* const DynamicObject::ScriptClassName = "DynamicObject";

namespace {

const std::vector<DynamicCollisionLineSegment*> NoLineSegments;
const std::vector<DynamicCollisionCircle*> NoCircles;
const std::vector<DynamicCollisionHotSpot*> NoHotSpots;

// The most empty entries a saved current list may ask for.
constexpr int32_t MaxSavedListLength = MaxSavedRecords;

double Length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// The room for rounding between an exact distance and what the float
// sub-step tests can take for a contact, for shapes that reach up to
// bridged across and coordinates up to magnitude in size. With u = 2^-24,
// the float rounding unit:
// - Placing: each world point the tests use is a few float sums and
//   products (oldPosition + t * displacement, the turn, the frame point)
//   of values no larger than magnitude + bridged, each rounding by at most
//   u times its size: a point lies within about 8u (magnitude + bridged)
//   of its exact place, a difference of two within 16u (magnitude +
//   bridged), about 1e-6 of it. The distances worked out here in double
//   start from float pivots (one rounding, u * magnitude).
// - Testing: the tests work on those differences, none longer than
//   bridged: lengths, unit vectors, dot and cross products, some twenty
//   roundings of relative size u (about 1e-6 * bridged). The line-circle
//   quadratic decides on r^2 - miss^2, whose rounding of a few u |o|^2
//   (|o| <= bridged) moves the decided miss by a few u |o|^2 / r: within
//   1e-3 * bridged for radii above 2e-4 * bridged, and within the 0.01
//   for radii above 2e-5 * bridged^2. The math library's 0.0005 tolerances
//   (near-parallel lines, short directions) only choose between formulas;
//   a contact either formula gives lies on both shapes.
// So 1e-4 * magnitude covers the placing a hundredfold, 1e-3 * bridged the
// testing (but for smaller circles, as said) and 0.01 is the floor for
// small shapes near the origin. CrossingTheMargin (tests/collision) walks
// grazing pairs and static shapes across it, far from the origin too.
double RoundingMargin(double bridged, double magnitude)
{
    return 0.01 + 1e-3 * bridged + 1e-4 * magnitude;
}

// Whether distance stays clear of what may bridge it, with room for the
// rounding of the tests.
bool StaysClear(double distance, double bridged, double magnitude)
{
    return distance > bridged + RoundingMargin(bridged, magnitude);
}

double Magnitude(std::initializer_list<Math::Point2D> points)
{
    double largest = 0.0;
    for (const Math::Point2D& p : points)
        largest = std::max({largest, std::fabs(double(p.x)), std::fabs(double(p.y))});
    return largest;
}

// Frame f of animation a of actor, or null when either does not exist.
CollisionFrame* FrameOf(const CollisionActor* actor, uint32_t a, uint32_t f)
{
    if (actor == nullptr)
        return nullptr;
    const CollisionAnimation* animation = actor->AnimationAt(a);
    return animation != nullptr ? animation->FrameAt(f) : nullptr;
}

// Places frame points at one pose: through the pose's matrix when it
// turns, and by ApplyUnturned's sums when it does not, so that an object
// that never turns builds no matrix.
class PlacedPose {
public:
    PlacedPose(PoseCache& cache, const Math::Vector2D& position, const Math::Vector2D& pivot, float degrees)
        : position_(position), pivot_(pivot), unturned_(PoseCache::IsZeroAngle(degrees))
    {
        if (!unturned_)
            pose_ = cache.Pose(position, pivot, degrees);
    }
    Math::Vector2D operator()(const Math::Vector2D& p) const
    {
        return unturned_ ? PoseCache::ApplyUnturned(position_, pivot_, p)
                         : Math::Matrix3x3::TransformPoint(pose_, p);
    }

private:
    Math::Vector2D position_;
    Math::Vector2D pivot_;
    bool unturned_;
    Math::Matrix3x3 pose_;
};

// The world bounds of a frame rectangle at a pose turning about pivot.
ZorRect PlaceRectangle(const ZorRect& frameRectangle, const Math::Vector2D& position, const Math::Vector2D& pivot,
                       float degrees)
{
    const ZorRect aroundPivot{frameRectangle.top - pivot.y, frameRectangle.left - pivot.x,
                              frameRectangle.right - pivot.x, frameRectangle.bottom - pivot.y};
    ZorRect world;
    RotateBoundingRectangle(aroundPivot, world, position + pivot, degrees);
    return world;
}

// The frame of the actor with the most shapes of one kind (the first on a
// tie), or null when no frame has any.
template <class CountOf>
const CollisionFrame* LargestFrame(const CollisionActor& actor, CountOf countOf)
{
    const CollisionFrame* largest = nullptr;
    size_t most = 0;
    for (size_t a = 0; a < actor.AnimationsCount(); ++a) {
        const CollisionAnimation* animation = actor.AnimationAt(a);
        for (size_t f = 0; animation != nullptr && f < animation->FramesCount(); ++f) {
            const CollisionFrame* frame = animation->FrameAt(f);
            if (frame != nullptr && countOf(*frame) > most) {
                most = countOf(*frame);
                largest = frame;
            }
        }
    }
    return largest;
}

// Appends three copies (old, current, sub-step pool) of the NoFlip shape
// of every element of elements.
template <class Geometry, class Element>
void AppendPools(const std::vector<Element*>& elements, ShapePool<Geometry>& oldPool, ShapePool<Geometry>& currentPool,
                 ShapePool<Geometry>& stepPool)
{
    for (const Element* element : elements) {
        const Geometry* shape = element->Get(NoFlip);
        const Geometry copy = shape != nullptr ? *shape : Geometry();
        oldPool.Append(copy);
        currentPool.Append(copy);
        stepPool.Append(copy);
    }
}

// Points the front of current at the variant's shapes of elements,
// lengthening it first when it is shorter.
template <class Geometry, class Element>
void PointAtVariant(const std::vector<Element*>& elements, ShapeRefs<Geometry>& current, FlipVariant variant)
{
    current.Grow(elements.size());
    for (size_t k = 0; k < elements.size(); ++k)
        current[k] = elements[k]->Get(variant);
}

template <class Geometry>
void WriteListLength(Core::File& file, const ShapeRefs<Geometry>& list)
{
    Core::File::WriteInt32(file, static_cast<int32_t>(list.size()));
}

template <class Geometry>
void ReadListLength(Core::File& file, ShapeRefs<Geometry>& list)
{
    int32_t length = 0;
    Core::File::ReadInt32(file, length);
    if (file.HasReadFailed())
        return;
    if (length < 0 || length > MaxSavedListLength) {
        RefuseRead(file);
        return;
    }
    list.Reset(static_cast<size_t>(length));
}

} // namespace

DynamicObject::DynamicObject() : MainCollisionObject(ObjectKindDynamicObject), partners(PartnersGrowth, 0) {}

DynamicObject::DynamicObject(lua_State*) : DynamicObject() {}

DynamicObject::DynamicObject(const DynamicObject& other) : Core::Object(other), MainCollisionObject(other)
{
    objectKind_ = ObjectKindDynamicObject;
    index = 0;
    CopyStateFrom(other);
}

DynamicObject& DynamicObject::operator=(const DynamicObject& other)
{
    if (this == &other)
        return *this;
    MainCollisionObject::operator=(other);
    FreeShapePools();
    CopyStateFrom(other);
    return *this;
}

DynamicObject::~DynamicObject() { FreeShapePools(); }

DynamicObject* DynamicObject::Clone() const { return CORE_NEW DynamicObject(*this); }

int DynamicObject::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void DynamicObject::CopyStateFrom(const DynamicObject& other)
{
    pose = other.pose;
    motion = other.motion;
    filter = other.filter;
    cells = other.cells;
    canCollid = other.canCollid;
    reservedPoint = other.reservedPoint;
    reservedAngle = other.reservedAngle;
    partnersCapacity = other.partnersCapacity;
    partnersNumber = other.partnersNumber;
    partners.assign(static_cast<size_t>(partnersCapacity), 0);
    std::copy_n(other.partners.begin(), partnersNumber, partners.begin());
    collisionResults = CollisionResults();
    if (CollisionActor* actor = other.collisionActor.Get())
        AddCollisionData(actor, 0, 0);
    frameChoice = other.frameChoice;
}

void DynamicObject::FreeShapePools()
{
    partners.clear();
    oldLineSegments.clear();
    currentWorldLineSegments.clear();
    subStepLineSegments.clear();
    oldCircles.clear();
    currentWorldCircles.clear();
    subStepCircles.clear();
    oldHotSpots.clear();
    currentWorldHotSpots.clear();
    subStepHotSpots.clear();
    currentLineSegments.clear();
    currentCircles.clear();
    currentHotSpots.clear();
    collisionActor = AssetRef<CollisionActor>();
    UseFrame(nullptr);
}

void DynamicObject::UseFrame(CollisionFrame* frame)
{
    currentCollisionFrame = frame;
    currentFrame = AssetRef<CollisionFrame>(frame);
}

void DynamicObject::SetCenter(const Math::Vector2D& c)
{
    pose.position = pose.position + pose.center - c;
    pose.center = c;
}

Math::Vector2D DynamicObject::GetCurrentHotSpot(uint8_t n) const
{
    return n < currentWorldHotSpots.size() ? *currentWorldHotSpots[n] : Math::Vector2D();
}

void DynamicObject::AddCollisionData(CollisionActor* actor, uint32_t a, uint32_t f)
{
    collisionActor = AssetRef<CollisionActor>(actor);
    UseFrame(FrameOf(actor, a, f));
    if (currentCollisionFrame != nullptr) {
        const ZorRect& rectangle = currentCollisionFrame->GetBoundingRectangle(NoFlip);
        oldBoundingRectangle = currentBoundingRectangle = sweptBoundingRectangle = subStepBoundingRectangle =
            rectangle;
    }
    if (actor == nullptr)
        return;
    if (const CollisionFrame* frame =
            LargestFrame(*actor, [](const CollisionFrame& f) { return f.LineSegments().size(); }))
        AppendPools(frame->LineSegments(), oldLineSegments, currentWorldLineSegments, subStepLineSegments);
    if (const CollisionFrame* frame = LargestFrame(*actor, [](const CollisionFrame& f) { return f.Circles().size(); }))
        AppendPools(frame->Circles(), oldCircles, currentWorldCircles, subStepCircles);
    if (const CollisionFrame* frame = LargestFrame(*actor, [](const CollisionFrame& f) { return f.HotSpots().size(); }))
        AppendPools(frame->HotSpots(), oldHotSpots, currentWorldHotSpots, subStepHotSpots);
}

void DynamicObject::SetCollisionActor(CollisionActor* actor, uint32_t a, uint32_t f)
{
    std::vector<int32_t> keptPartners = std::move(partners);
    FreeShapePools();
    partners = std::move(keptPartners);
    AddCollisionData(actor, a, f);
}

void DynamicObject::SetCurrentCollisionFrame(uint32_t a, uint32_t f, bool hFlip, bool vFlip)
{
    frameChoice.animationIndex = a;
    frameChoice.frameIndex = f;
    frameChoice.horizontalFlip = hFlip;
    frameChoice.verticalFlip = vFlip;
}

void DynamicObject::SetBoundingRectangle(const ZorRect& rectangle, bool flip)
{
    if (CollisionFrame* frame = GetCurrentCollisionFrame())
        frame->SetBoundingRectangle(rectangle, flip);
}

void DynamicObject::SetCanCollid(uint8_t z, uint8_t value)
{
    if (z < CanCollidEntries)
        canCollid[z] = value;
}

const std::vector<DynamicCollisionLineSegment*>& DynamicObject::GetLineSegments() const
{
    const CollisionFrame* frame = GetCurrentCollisionFrame();
    return frame != nullptr ? frame->LineSegments() : NoLineSegments;
}

const std::vector<DynamicCollisionCircle*>& DynamicObject::GetCircles() const
{
    const CollisionFrame* frame = GetCurrentCollisionFrame();
    return frame != nullptr ? frame->Circles() : NoCircles;
}

const std::vector<DynamicCollisionHotSpot*>& DynamicObject::GetHotSpots() const
{
    const CollisionFrame* frame = GetCurrentCollisionFrame();
    return frame != nullptr ? frame->HotSpots() : NoHotSpots;
}

void DynamicObject::ResetMotion()
{
    SettleStepMotion();
    pose.oldPosition = pose.position;
    pose.oldOrientation = pose.orientation;
    if (const CollisionFrame* frame = GetCurrentCollisionFrame())
        currentBoundingRectangle =
            PlaceRectangle(frame->GetBoundingRectangle(NoFlip), pose.position, pose.center, pose.orientation);
    motion.displacement = Math::Vector2D();
    motion.rotation = 0.0f;
}

void DynamicObject::PreUpdate(int32_t maximumSubSteps)
{
    UseFrame(FrameOf(collisionActor.Get(), frameChoice.animationIndex, frameChoice.frameIndex));
    shapeReach = std::numeric_limits<double>::quiet_NaN();
    if (currentCollisionFrame == nullptr)
        return;
    collisionResults.Reset();
    motion.isMoving = pose.position.x != pose.oldPosition.x || pose.position.y != pose.oldPosition.y || !(pose.orientation == pose.oldOrientation);
    motion.displacement = pose.position - pose.oldPosition;
    motion.rotation = pose.orientation - pose.oldOrientation;

    const float turnSteps = std::fabs(motion.rotation) + 0.5f;
    const float travelSteps = motion.displacement.Length() + 0.5f;
    const float steps = std::max(travelSteps, turnSteps);
    // Not-a-number and huge motions take the maximum; at least one sub-step
    // even when a loaded maximum is below 1.
    motion.interpolationValue =
        steps < static_cast<float>(maximumSubSteps) ? static_cast<int32_t>(steps) : maximumSubSteps;
    motion.interpolationValue = std::max(motion.interpolationValue, 1);
    motion.stepMotionFromPose = true;

    const FlipVariant variant = SelectFlipVariant(frameChoice.horizontalFlip, frameChoice.verticalFlip);
    PointAtVariant(currentCollisionFrame->LineSegments(), currentLineSegments, variant);
    PointAtVariant(currentCollisionFrame->Circles(), currentCircles, variant);
    PointAtVariant(currentCollisionFrame->HotSpots(), currentHotSpots, variant);
    boundingRectangle = currentCollisionFrame->GetBoundingRectangle(variant);

    oldBoundingRectangle = PlaceRectangle(boundingRectangle, pose.oldPosition, pose.center, pose.oldOrientation);
    currentBoundingRectangle = PlaceRectangle(boundingRectangle, pose.position, pose.center, pose.orientation);
    UniteRectangles(oldBoundingRectangle, currentBoundingRectangle, sweptBoundingRectangle);

    PlaceWorldShapes();
    MeasureShapeReach();
    partnersNumber = 0;
}

Math::Vector2D DynamicObject::GetStepDisplacement() const
{
    return motion.stepMotionFromPose ? motion.displacement * (1.0f / static_cast<float>(motion.interpolationValue)) : motion.stepDisplacement;
}

float DynamicObject::GetStepRotation() const
{
    return motion.stepMotionFromPose ? motion.rotation * (1.0f / static_cast<float>(motion.interpolationValue)) : motion.stepRotation;
}

void DynamicObject::SettleStepMotion()
{
    motion.stepDisplacement = GetStepDisplacement();
    motion.stepRotation = GetStepRotation();
    motion.stepMotionFromPose = false;
}

void DynamicObject::PrefetchForPreUpdate() const
{
    // The state every step uses leads the object, up to the result set's
    // counts and where its geometric contacts lie (a reset reads that);
    // the rest (the can-collide table, the pose cache, the other record
    // lists) is loaded when a pair or a turn needs it.
    Core::PrefetchLinesForWriting(this, LeadingStateBytes());
}

void DynamicObject::PrefetchForPairTests() const
{
    // The leading state a pair test reads (pose, motion, current shape
    // lists, circle pools, the result set's counts), and the partner list;
    // the arrays and records follow with PrefetchHeldBlocks.
    Core::PrefetchLinesForWriting(this, LeadingStateBytes());
    __builtin_prefetch(&partners, 0);
    if (!partners.empty())
        __builtin_prefetch(partners.data(), 0);
}

void DynamicObject::PrefetchHeldBlocks() const
{
    // Only the arrays, whose places the object holds: their items' places
    // lie in the arrays, which are not loaded yet (PrefetchHeldItems).
    const auto arrays = [](const auto& list) {
        if (const void* entries = list.Rest())
            __builtin_prefetch(entries, 0);
    };
    // A pool's first shape lies in the object; only frames of more shapes
    // of a kind have an array for the rest. The segment and hot-spot pools
    // lie past the leading lines: they are asked for when the frame has
    // such shapes, and their arrays are loaded when first used.
    const auto rest = [](const auto& pool) {
        if (const void* items = pool.Rest())
            __builtin_prefetch(items, 1);
    };
    const auto pools = [](const auto& current, const auto&... pool) {
        if (!current.empty())
            (__builtin_prefetch(&pool, 1), ...);
    };
    arrays(currentLineSegments);
    arrays(currentCircles);
    arrays(currentHotSpots);
    rest(oldCircles);
    rest(currentWorldCircles);
    rest(subStepCircles);
    pools(currentLineSegments, oldLineSegments, currentWorldLineSegments, subStepLineSegments);
    pools(currentHotSpots, oldHotSpots, currentWorldHotSpots, subStepHotSpots);
    const CollisionResults& results = collisionResults;
    if ((results.writtenLists & CollisionResults::ObjectList) != 0)
        __builtin_prefetch(results.objectContacts.data(), 1);
    if ((results.writtenLists & CollisionResults::StaticCircleList) != 0)
        __builtin_prefetch(results.staticCircleContacts.data(), 1);
    if ((results.writtenLists & CollisionResults::StaticLineSegmentList) != 0)
        __builtin_prefetch(results.staticLineSegmentContacts.data(), 1);
}

void DynamicObject::PrefetchHeldItems() const
{
    const auto first = [](const auto& list) {
        if (!list.empty())
            __builtin_prefetch(list[0], 0);
    };
    first(currentLineSegments);
    first(currentCircles);
    first(currentHotSpots);
    const CollisionResults& results = collisionResults;
    if ((results.writtenLists & CollisionResults::ObjectList) == 0 || results.objectContacts.empty())
        return;
    const DGEO_C& record = results.objectContacts.front();
    if (record.circlesWritten > 0)
        __builtin_prefetch(record.circles.data(), 1);
    if (record.lineSegmentsWritten > 0)
        __builtin_prefetch(record.lineSegments.data(), 1);
}

void DynamicObject::PlaceWorldShapes()
{
    // The pools of a kind the frame has none of are not read.
    const size_t segments =
        currentLineSegments.empty() ? 0 : std::min(currentLineSegments.size(), oldLineSegments.size());
    const size_t circles = std::min(currentCircles.size(), oldCircles.size());
    const size_t hotSpots = currentHotSpots.empty() ? 0 : std::min(currentHotSpots.size(), oldHotSpots.size());
    if (segments == 0 && circles == 0 && hotSpots == 0)
        return;
    const PlacedPose atOld(poseCache, pose.oldPosition, pose.center, pose.oldOrientation);
    if (segments != 0 || circles != 0) {
        const PlacedPose atEnd(poseCache, pose.position, pose.center, pose.orientation);
        for (size_t k = 0; k < segments; ++k) {
            if (const Math::LineSegment2D* local = currentLineSegments[k]) {
                oldLineSegments[k]->pointA = atOld(local->pointA);
                oldLineSegments[k]->pointB = atOld(local->pointB);
                currentWorldLineSegments[k]->pointA = atEnd(local->pointA);
                currentWorldLineSegments[k]->pointB = atEnd(local->pointB);
            }
        }
        for (size_t k = 0; k < circles; ++k) {
            if (const Math::Circle2D* local = currentCircles[k]) {
                oldCircles[k]->center = atOld(local->center);
                oldCircles[k]->radius = local->radius;
                currentWorldCircles[k]->center = atEnd(local->center);
                currentWorldCircles[k]->radius = local->radius;
            }
        }
    }
    if (hotSpots == 0)
        return;
    const PlacedPose hotSpotsAtEnd(poseCache, pose.oldPosition + motion.displacement, pose.center, pose.oldOrientation + motion.rotation);
    for (size_t k = 0; k < hotSpots; ++k) {
        if (const Math::Point2D* local = currentHotSpots[k]) {
            *oldHotSpots[k] = atOld(*local);
            *currentWorldHotSpots[k] = hotSpotsAtEnd(*local);
        }
    }
}

void DynamicObject::MeasureShapeReach()
{
    // The pair and shape tests walk the frame's lists, reading the current
    // lists and the pools at the same index.
    const size_t segments = currentCollisionFrame->LineSegments().size();
    const size_t circles = currentCollisionFrame->Circles().size();
    shapeReach = std::numeric_limits<double>::quiet_NaN();
    if (currentLineSegments.size() < segments || currentCircles.size() < circles || subStepCircles.size() < circles)
        return;
    double reach = 0.0;
    const auto farther = [&](double distance) { reach = distance > reach || distance != distance ? distance : reach; };
    for (size_t k = 0; k < segments; ++k) {
        const Math::LineSegment2D* local = currentLineSegments[k];
        if (local == nullptr)
            return;
        farther(Length(double(local->pointA.x) - pose.center.x, double(local->pointA.y) - pose.center.y));
        farther(Length(double(local->pointB.x) - pose.center.x, double(local->pointB.y) - pose.center.y));
    }
    for (size_t k = 0; k < circles; ++k) {
        const Math::Circle2D* local = currentCircles[k];
        if (local == nullptr)
            return;
        const double radius = std::max(std::fabs(double(local->radius)), std::fabs(double(subStepCircles[k]->radius)));
        farther(Length(double(local->center.x) - pose.center.x, double(local->center.y) - pose.center.y) + radius);
    }
    if (std::isfinite(reach))
        shapeReach = reach;
}

double DynamicObject::SubStepTurn(int32_t subStepCount) const
{
    return std::fabs(double(motion.rotation)) * (std::numbers::pi / 180.0) / double(subStepCount);
}

DynamicObject::SubStepSpread DynamicObject::SubStepMotion(int32_t subStepCount) const
{
    const double turn = SubStepTurn(subStepCount);
    const double travel = Length(motion.displacement.x, motion.displacement.y) / double(subStepCount) + turn * shapeReach;
    return {travel, (shapeReach + travel) * turn * turn / 2.0};
}

bool DynamicObject::HasFiniteMotion() const
{
    const float values[] = {pose.oldPosition.x, pose.oldPosition.y, motion.displacement.x,     motion.displacement.y,
                            pose.center.x,      pose.center.y,      motion.rotation,           filter.collisionThickness};
    // A float is finite unless its exponent bits are all set; the values
    // are tested side by side, without a branch each.
    uint32_t bits[std::size(values)];
    std::memcpy(bits, values, sizeof bits);
    uint32_t nonFinite = 0;
    for (const uint32_t b : bits)
        nonFinite |= static_cast<uint32_t>((b & 0x7f800000u) == 0x7f800000u);
    return std::isfinite(shapeReach) && nonFinite == 0;
}

void DynamicObject::EndSubStepsClear(int32_t subStepCount)
{
    const float h = 1.0f / static_cast<float>(subStepCount);
    motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), static_cast<float>(subStepCount) * h);
}

bool DynamicObject::PassesClearOf(DynamicObject& other)
{
    if (!motion.isMoving || !HasFiniteMotion() || !other.HasFiniteMotion())
        return false;
    const int32_t n = other.motion.isMoving ? std::max(motion.interpolationValue, other.motion.interpolationValue) : motion.interpolationValue;
    const Math::Point2D pivot = pose.oldPosition + pose.center;
    const Math::Point2D otherPivot = other.pose.oldPosition + other.pose.center;
    // The offset between the pivots runs along a straight path over the
    // frame.
    const Math::Point2D start = pivot - otherPivot;
    const Math::Point2D end = start + motion.displacement - other.motion.displacement;
    const double distance = DistanceToSegment(Math::Point2D(), start, end);
    const SubStepSpread own = SubStepMotion(n);
    const SubStepSpread theirs = other.motion.isMoving ? other.SubStepMotion(n) : SubStepSpread{};
    const double thickness = std::max({0.0f, filter.collisionThickness, other.filter.collisionThickness});
    const double bridged = shapeReach + other.shapeReach + std::max(own.travel, theirs.travel) + own.sag +
                           theirs.sag + thickness;
    const double magnitude = Magnitude({pivot, pivot + motion.displacement, otherPivot, otherPivot + other.motion.displacement});
    if (!StaysClear(distance, bridged, magnitude) &&
        !TranslatedCirclesStayClear(other, n, start, thickness, magnitude))
        return false;
    EndSubStepsClear(n);
    if (other.motion.isMoving)
        other.EndSubStepsClear(n);
    return true;
}

namespace {

// What a circle test of a sub-step can meet along one leg of the offset
// between two pivots that do not turn: the leg starts at (x, y) and runs
// by (dx, dy) in a straight line.
struct OffsetLeg {
    double x, y, dx, dy;
};

// Bounds on the circles of two objects about their pivots, for the legs'
// tests: what no test can bridge (far), the start distance below which
// every start overlaps deeper than any contact is kept (deep), the two
// largest centre offsets added up, and the room for rounding.
struct CircleLegBounds {
    double far, deep, offsets, margin;
};

// Whether a circle test along the leg records nothing: the leg heads away
// from the other side from its start, starts so deep in it that the
// overlap is never kept, or stays clear of it throughout.
bool LegRecordsNothing(const OffsetLeg& leg, double legLength, const CircleLegBounds& bounds)
{
    const double startDistance = Length(leg.x, leg.y);
    const double headingAway = leg.x * leg.dx + leg.y * leg.dy;
    const double slack = (bounds.offsets + bounds.margin) * legLength +
                         (startDistance + bounds.offsets + bounds.margin) * bounds.margin;
    if (headingAway > slack || startDistance + bounds.margin < bounds.deep)
        return true;
    // The leg's point nearest the other side, compared squared.
    const double lengthSquared = legLength * legLength;
    const double along = lengthSquared > 0.0 ? std::clamp(-headingAway / lengthSquared, 0.0, 1.0) : 0.0;
    const double nearestX = leg.x + along * leg.dx, nearestY = leg.y + along * leg.dy;
    const double clear = bounds.far + bounds.margin;
    return nearestX * nearestX + nearestY * nearestY > clear * clear;
}

} // namespace

DynamicObject::CircleSpread DynamicObject::SpreadOfCircles() const
{
    CircleSpread spread;
    const size_t circles = currentCollisionFrame->Circles().size();
    for (size_t k = 0; k < circles; ++k) {
        const Math::Circle2D& local = *currentCircles[k];
        spread.offset = std::max(spread.offset, Length(double(local.center.x) - pose.center.x, double(local.center.y) - pose.center.y));
        // Written so that a value that is not a number gives no radius.
        const double smaller = std::min(double(local.radius), double(subStepCircles[k]->radius));
        spread.radius = smaller >= 0.0 ? std::min(spread.radius, smaller) : -std::numeric_limits<double>::infinity();
    }
    return spread;
}

bool DynamicObject::TranslatedCirclesStayClear(const DynamicObject& other, int32_t subStepCount,
                                               const Math::Point2D& start, double thickness, double magnitude) const
{
    const bool otherTurns = other.motion.isMoving && other.motion.rotation != 0.0f;
    if (motion.rotation != 0.0f || otherTurns || !currentCollisionFrame->LineSegments().empty() ||
        !other.currentCollisionFrame->LineSegments().empty())
        return false;
    // Neither side turns, so every circle keeps its offset from its pivot,
    // and the pivots' offset at the start of sub-step k is start plus k
    // times the difference of the two sub-step moves. The first circle
    // test of a sub-step moves this object's circles against the other's
    // held at the start, the second the other's against this object's
    // held at the end: the offset runs along this object's move, then
    // along the other's move taken back.
    const double n = double(subStepCount);
    const double ux = double(motion.displacement.x) / n, uy = double(motion.displacement.y) / n;
    const double vx = other.motion.isMoving ? -double(other.motion.displacement.x) / n : 0.0;
    const double vy = other.motion.isMoving ? -double(other.motion.displacement.y) / n : 0.0;
    const CircleSpread own = SpreadOfCircles(), theirs = other.SpreadOfCircles();
    const double far = shapeReach + other.shapeReach + thickness;
    // The margin is StaysClear's: the legs are exact steps of k / n along
    // the pivots' offset, the tests' places are float sums of the same
    // values (within the placing term), and a leg's nearest point bounds
    // its circles' the way the distance of the paths does there.
    CircleLegBounds bounds{far, 0.0, own.offset + theirs.offset, RoundingMargin(far, magnitude)};
    bounds.deep = own.radius + theirs.radius - bounds.offsets - thickness;
    const double ownLeg = Length(ux, uy), otherLeg = Length(vx, vy);
    for (int32_t k = 0; k < subStepCount; ++k) {
        const double x = double(start.x) + double(k) * (ux + vx), y = double(start.y) + double(k) * (uy + vy);
        if (!LegRecordsNothing({x, y, ux, uy}, ownLeg, bounds))
            return false;
        if (other.motion.isMoving && !LegRecordsNothing({x + ux, y + uy, vx, vy}, otherLeg, bounds))
            return false;
    }
    return true;
}

double DynamicObject::StaticBridge() const
{
    return shapeReach + SubStepMotion(motion.interpolationValue).sag + std::max(0.0f, filter.collisionThickness);
}

DynamicObject::StaticReach DynamicObject::ReachOfStaticTests()
{
    StaticReach reach;
    if (!motion.isMoving || !HasFiniteMotion())
        return reach;
    const Math::Point2D from = pose.oldPosition + pose.center;
    const Math::Point2D to = from + motion.displacement;
    const double bridged = StaticBridge();
    // Wide enough for the margin of any shape the box test lets through: a
    // shape the distance test keeps lies within bridged + its margin of the
    // path, and that margin is computed with the shape's own coordinates,
    // up to Magnitude({from, to}) + bridged + margin in size; the 1.01
    // takes in the margin's share of that last margin (1e-4 of it) and the
    // rounding of the edges to float (u of their size, below 1e-6 of the
    // margin's magnitude term), the 1 the rounding of a shape's own box
    // edges (center +- radius) near the origin.
    const double widen = 1.01 * (bridged + RoundingMargin(bridged, Magnitude({from, to}) + bridged)) + 1.0;
    reach.left = static_cast<float>(std::min(from.x, to.x) - widen);
    reach.right = static_cast<float>(std::max(from.x, to.x) + widen);
    reach.bottom = static_cast<float>(std::min(from.y, to.y) - widen);
    reach.top = static_cast<float>(std::max(from.y, to.y) + widen);
    const float h = 1.0f / static_cast<float>(motion.interpolationValue);
    reach.endOrigin = LocalToWorldAt(Math::Vector2D(), static_cast<float>(motion.interpolationValue) * h);
    reach.known = std::isfinite(reach.left) && std::isfinite(reach.right) && std::isfinite(reach.bottom) &&
                  std::isfinite(reach.top);
    return reach;
}

bool DynamicObject::OutsideReach(const Math::Point2D& low, const Math::Point2D& high, const StaticReach& reach)
{
    return high.x < reach.left || low.x > reach.right || high.y < reach.bottom || low.y > reach.top;
}

bool DynamicObject::PassesClearOf(const StaticCollisionCircle& circle, const StaticReach& reach)
{
    const Math::Circle2D* held = circle.GetCircle();
    if (held == nullptr || !reach.known)
        return false;
    const float r = std::fabs(held->radius);
    if (OutsideReach(Math::Point2D(held->center.x - r, held->center.y - r),
                     Math::Point2D(held->center.x + r, held->center.y + r), reach)) {
        motion.subStepOrigin = reach.endOrigin;
        return true;
    }
    const Math::Point2D pivot = pose.oldPosition + pose.center;
    const double distance = DistanceToSegment(held->center, pivot, pivot + motion.displacement) - double(r);
    if (!StaysClear(distance, StaticBridge(), Magnitude({pivot, pivot + motion.displacement, held->center})))
        return false;
    motion.subStepOrigin = reach.endOrigin;
    return true;
}

bool DynamicObject::PassesClearOf(const StaticCollisionLineSegment& segment, const StaticReach& reach)
{
    const Math::LineSegment2D* held = segment.GetLineSegment();
    if (held == nullptr || !reach.known)
        return false;
    const Math::Point2D& a = held->pointA;
    const Math::Point2D& b = held->pointB;
    // Both ends on the far side of one edge (a comparison with a value that
    // is not a number fails, so such a segment is never passed here).
    if ((a.x < reach.left && b.x < reach.left) || (a.x > reach.right && b.x > reach.right) ||
        (a.y < reach.bottom && b.y < reach.bottom) || (a.y > reach.top && b.y > reach.top)) {
        motion.subStepOrigin = reach.endOrigin;
        return true;
    }
    const Math::Point2D pivot = pose.oldPosition + pose.center;
    const double distance = SegmentsDistance(pivot, pivot + motion.displacement, a, b);
    if (!StaysClear(distance, StaticBridge(), Magnitude({pivot, pivot + motion.displacement, a, b})))
        return false;
    motion.subStepOrigin = reach.endOrigin;
    return true;
}

void DynamicObject::AddPartner(int32_t slot)
{
    for (int32_t k = 0; k < partnersNumber; ++k)
        if (partners[static_cast<size_t>(k)] == slot)
            return;
    AppendPartner(slot);
}

void DynamicObject::GrowPartners()
{
    partnersCapacity += PartnersGrowth;
    partners.resize(static_cast<size_t>(partnersCapacity), 0);
}

void DynamicObject::PostUpdate()
{
    pose.oldPosition = pose.position;
    pose.oldOrientation = pose.orientation;
}

Math::Vector2D DynamicObject::MotionAt(const Math::Vector2D& p, float t) const
{
    return Math::Matrix3x3::TransformPoint(poseCache.Pose(motion.displacement * t, Math::Vector2D(), motion.rotation * t), p);
}

Math::Matrix3x3 DynamicObject::TurnBy(float degrees) const { return poseCache.Rotation(degrees); }

Math::Vector2D DynamicObject::InverseMotionAt(const Math::Vector2D& p, float t) const
{
    Math::Matrix3x3 back;
    back.SetTranslation(motion.displacement * -t);
    Math::Matrix3x3 turn;
    turn.SetRotation(-motion.rotation * t);
    Math::Matrix3x3 undo;
    back.Multiply(turn, undo);
    return Math::Matrix3x3::TransformPoint(undo, p);
}

void DynamicObject::CollideBoundingRectangles(DynamicObject& other, const uint8_t* layer)
{
    subStepBoundingRectangle = oldBoundingRectangle;
    other.subStepBoundingRectangle = other.oldBoundingRectangle;
    const int32_t steps = std::max(motion.interpolationValue, other.motion.interpolationValue);
    const float h = 1.0f / static_cast<float>(steps);
    for (int32_t i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) * h;
        motion.subStepOrigin = LocalToWorldAt(Math::Vector2D(), t);
        other.motion.subStepOrigin = other.LocalToWorldAt(Math::Vector2D(), t);
        // Each rectangle at the object's pose at t, turned about its own
        // pivot.
        const ZorRect a = PlaceRectangle(boundingRectangle, pose.oldPosition + motion.displacement * t, pose.center,
                                         pose.oldOrientation + motion.rotation * t);
        const ZorRect b = PlaceRectangle(other.boundingRectangle, other.pose.oldPosition + other.motion.displacement * t,
                                         other.pose.center, other.pose.oldOrientation + other.motion.rotation * t);
        ZorRect overlap;
        IntersectRectangles(a, b, overlap);
        const bool touching = std::trunc(overlap.right - overlap.left) > 0.0f &&
                              std::trunc(overlap.top - overlap.bottom) > 0.0f;
        if (!touching) {
            subStepBoundingRectangle = a;
            other.subStepBoundingRectangle = b;
            continue;
        }
        const auto record = [&](DynamicObject& self, const DynamicObject& partner) {
            CollisionResults& results = self.collisionResults;
            BRECT_C& contact = results.OpenRectangleContact();
            contact.rectangleIntersection = overlap;
            contact.id = static_cast<int32_t>(EncodeCollisionId(DynamicObjectBase + static_cast<uint32_t>(partner.index), *layer,
                                           partner.filter.zCollision));
            contact.contactPosition = self.motion.subStepOrigin;
            contact.contactOrientation = self.motion.rotation * t + self.pose.oldOrientation;
            contact.otherOwner = partner.GetOwner();
        };
        record(*this, other);
        record(other, *this);
        collisionResults.NextRectangleContact();
        other.collisionResults.NextRectangleContact();
        return;
    }
}

void DynamicObject::Save(Core::File* file)
{
    SettleStepMotion();
    Core::File& out = *file;
    MainCollisionObject::Save(out);
    Core::File::WriteInt32(out, frameChoice.animationIndex);
    Core::File::WriteInt32(out, frameChoice.frameIndex);
    Core::File::WriteInt32(out, SharedSettings::Shared().maximumInterpolationValue);
    Core::File::WriteInt32(out, index);
    Core::File::WriteByte(out, filter.zCollision);
    Core::File::WriteVector2D(out, pose.oldPosition);
    Core::File::WriteVector2D(out, pose.position);
    Core::File::WriteVector2D(out, motion.subStepOrigin);
    Core::File::WriteInt32(out, pose.oldOrientation);
    Core::File::WriteInt32(out, pose.orientation);
    Core::File::WriteVector2D(out, reservedPoint);
    Core::File::WriteInt32(out, reservedAngle);
    Core::File::WriteVector2D(out, motion.displacement);
    Core::File::WriteInt32(out, motion.rotation);
    Core::File::WriteVector2D(out, motion.stepDisplacement);
    Core::File::WriteInt32(out, motion.stepRotation);
    Core::File::WriteByte(out, filter.updateOnIdle);
    WriteListLength(out, currentLineSegments);
    WriteListLength(out, currentCircles);
    WriteListLength(out, currentHotSpots);
    boundingRectangle.Save(out);
    Core::File::WriteByte(out, frameChoice.horizontalFlip);
    Core::File::WriteByte(out, frameChoice.verticalFlip);
    Core::File::WriteByte(out, motion.isMoving);
    Core::File::WriteInt32(out, motion.interpolationValue);
    for (int z = 0; z < CanCollidEntries; ++z)
        Core::File::WriteByte(out, canCollid[static_cast<size_t>(z)]);
    Core::File::WriteInt32(out, cells.minCellX);
    Core::File::WriteInt32(out, cells.maxCellX);
    Core::File::WriteInt32(out, cells.minCellY);
    Core::File::WriteInt32(out, cells.maxCellY);
    Core::File::WriteInt32(out, partnersCapacity);
    Core::File::WriteInt32(out, partnersNumber);
    for (int32_t k = 0; k < partnersNumber; ++k)
        Core::File::WriteInt32(out, partners[static_cast<size_t>(k)]);
    Core::File::WriteByte(out, filter.collisionType);
    Core::File::WriteInt32(out, filter.collisionThickness);
    collisionResults.Save(out);
    Core::File::WriteByte(out, filter.boundingRectangleCheckingTileMap);
}

void DynamicObject::Load(Core::File* file)
{
    Core::File& in = *file;
    MainCollisionObject::Load(in);
    if (objectKind_ != ObjectKindDynamicObject) {
        objectKind_ = ObjectKindDynamicObject;
        RefuseRead(in);
        return;
    }
    Core::File::ReadInt32(in, frameChoice.animationIndex);
    Core::File::ReadInt32(in, frameChoice.frameIndex);
    int32_t maximum = 0;
    Core::File::ReadInt32(in, maximum);
    Core::File::ReadInt32(in, index);
    Core::File::ReadByte(in, filter.zCollision);
    Core::File::ReadVector2D(in, pose.oldPosition);
    Core::File::ReadVector2D(in, pose.position);
    Core::File::ReadVector2D(in, motion.subStepOrigin);
    Core::File::ReadInt32(in, pose.oldOrientation);
    Core::File::ReadInt32(in, pose.orientation);
    Core::File::ReadVector2D(in, reservedPoint);
    Core::File::ReadInt32(in, reservedAngle);
    Core::File::ReadVector2D(in, motion.displacement);
    Core::File::ReadInt32(in, motion.rotation);
    motion.stepMotionFromPose = false;
    Core::File::ReadVector2D(in, motion.stepDisplacement);
    Core::File::ReadInt32(in, motion.stepRotation);
    Core::File::ReadByte(in, filter.updateOnIdle);
    ReadListLength(in, currentLineSegments);
    ReadListLength(in, currentCircles);
    ReadListLength(in, currentHotSpots);
    boundingRectangle.Load(in);
    Core::File::ReadByte(in, frameChoice.horizontalFlip);
    Core::File::ReadByte(in, frameChoice.verticalFlip);
    Core::File::ReadByte(in, motion.isMoving);
    Core::File::ReadInt32(in, motion.interpolationValue);
    for (int z = 0; z < CanCollidEntries; ++z)
        Core::File::ReadByte(in, canCollid[static_cast<size_t>(z)]);
    Core::File::ReadInt32(in, cells.minCellX);
    Core::File::ReadInt32(in, cells.maxCellX);
    Core::File::ReadInt32(in, cells.minCellY);
    Core::File::ReadInt32(in, cells.maxCellY);
    if (in.HasReadFailed() || !ReadHeldAndUsed(in, partnersCapacity, partnersNumber, 4))
        return;
    partners.assign(static_cast<size_t>(partnersCapacity), 0);
    for (int32_t k = 0; k < partnersNumber; ++k)
        Core::File::ReadInt32(in, partners[static_cast<size_t>(k)]);
    Core::File::ReadByte(in, filter.collisionType);
    Core::File::ReadInt32(in, filter.collisionThickness);
    if (in.HasReadFailed() || !collisionResults.Load(in))
        return;
    Core::File::ReadByte(in, filter.boundingRectangleCheckingTileMap);
    if (in.HasReadFailed())
        return;
    if (maximum < 1 || maximum > MaxSavedRecords) {
        RefuseRead(in);
        return;
    }
    SharedSettings::Shared().maximumInterpolationValue = maximum;
}

} // namespace Collision2D
