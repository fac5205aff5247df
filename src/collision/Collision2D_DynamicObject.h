#pragma once
#include "Collision2D_AssetRef.h"
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionResults.h"
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_PoseCache.h"
#include "Collision2D_ShapePool.h"
#include "Collision2D_ShapeRefs.h"
#include "Collision2D_ZorRect.h"
#include "Core_CacheLine.h"
#include "Core_Object.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

class DynamicCollisionCircle;
class DynamicCollisionHotSpot;
class DynamicCollisionLineSegment;
class StaticCollisionCircle;
class StaticCollisionLineSegment;

/// The moving collision body of one game object (object kind 0, script
/// class "DynamicObject"). It takes its shapes from the frames of a
/// collision actor it borrows, keeps its pose at the start and the end of
/// the frame, the frame's shapes placed in the world at both poses, working
/// copies for the sub-step under test, its rectangles for the broad phase,
/// the z group and can-collide table that filter its pairs, the partners
/// the layer found for it and the contacts of the last collision step.
/// Its collision layer owns it. The actor and its frames may be deleted
/// while the object lasts (their level ended, and a holder kept the object
/// past it): the object then finds no actor and no frame, as before any
/// was attached. The state is public for the layer and the
/// pair tests, which read and write it directly.
class DynamicObject : public Core::Object, public MainCollisionObject {
public:
    /// Number of z groups with a can-collide entry that can be set (0-254).
    static constexpr int CanCollidEntries = 255;
    /// Partner slots added to the partner array each time it runs full.
    static constexpr int32_t PartnersGrowth = 5;

    /// The default state: no actor, 10 sub-steps, 5 partner slots, every
    /// can-collide entry 0, rectangle mode.
    DynamicObject();
    /// The script constructor; its arguments are ignored.
    explicit DynamicObject(lua_State* L);
    /// A copy of other's pose, motion, filters and partners with an empty
    /// result set, slot 0, shape pools of its own from other's actor, and
    /// other's frame choice (taking effect at the next PreUpdate).
    DynamicObject(const DynamicObject& other);
    /// Like the copy constructor but keeps this object's slot.
    DynamicObject& operator=(const DynamicObject& other);
    ~DynamicObject() override;

    /// A new copy of this object.
    DynamicObject* Clone() const;

    /// Pushes a handle of class "DynamicObject"; returns 1.
    int PushToScript(lua_State* L) override;
    /// The script class name: "DynamicObject".
    static const char* const ScriptClassName;

    // ---- Accessors ---------------------------------------------------

    /// The z group; 255 is stored as 254.
    void SetZCollision(uint8_t z) { filter.zCollision = z == 255 ? 254 : z; }
    uint8_t GetZCollision() const { return filter.zCollision; }
    /// The end pose's position, given as the world point of the reference
    /// point (stored relative to it).
    void SetPosition(const Math::Vector2D& point) { pose.position = point - pose.center; }
    /// The start pose's position, likewise.
    void SetOldPosition(const Math::Vector2D& point) { pose.oldPosition = point - pose.center; }
    void SetOrientation(float degrees) { pose.orientation = degrees; }
    void SetOldOrientation(float degrees) { pose.oldOrientation = degrees; }
    void SetUpdateOnIdle(bool value) { filter.updateOnIdle = value; }
    bool GetUpdateOnIdle() const { return filter.updateOnIdle; }
    /// Moves the reference point to c, keeping the world point that the
    /// end position stands for where it is.
    void SetCenter(const Math::Vector2D& c);
    const Math::Vector2D& GetCenter() const { return pose.center; }
    CollisionResults* GetCollisionResults() { return &collisionResults; }
    /// The frame in use; null before one is attached and once it has been
    /// deleted.
    CollisionFrame* GetCurrentCollisionFrame() const { return currentFrame.Get(); }
    /// The borrowed actor; null before one is attached and once it has been
    /// deleted.
    CollisionActor* GetCollisionActor() const { return collisionActor.Get(); }
    /// The n-th hot spot at the end pose; (0, 0) when there is none.
    Math::Vector2D GetCurrentHotSpot(uint8_t n) const;

    /// Borrows actor, makes frame f of animation a current, sets the four
    /// world rectangles to its NoFlip rectangle and appends world-shape
    /// pools sized for the actor's largest frames. The frame used from the
    /// next PreUpdate on is still the one SetCurrentCollisionFrame chose.
    void AddCollisionData(CollisionActor* actor, uint32_t a, uint32_t f);
    /// Empties the pools and current lists, then AddCollisionData.
    void SetCollisionActor(CollisionActor* actor, uint32_t a, uint32_t f);
    /// Chooses animation, frame and flip variant for the next PreUpdate.
    void SetCurrentCollisionFrame(uint32_t a, uint32_t f, bool hFlip, bool vFlip);
    /// Forwards to the current frame's SetBoundingRectangle (nothing
    /// without a current frame).
    void SetBoundingRectangle(const ZorRect& rectangle, bool flip);
    /// displacement and rotation per sub-step of the last step.
    Math::Vector2D GetStepDisplacement() const;
    float GetStepRotation() const;
    ZorRect GetBoundingRectangle() const { return boundingRectangle; }
    ZorRect GetOldBoundingRectangle() const { return oldBoundingRectangle; }
    ZorRect GetCurrentBoundingRectangle() const { return currentBoundingRectangle; }
    const ZorRect& GetSweptBoundingRectangle() const { return sweptBoundingRectangle; }
    void SetCollisionType(uint8_t type) { filter.collisionType = type; }
    uint8_t GetCollisionType() const { return filter.collisionType; }
    void SetCollisionThickness(float thickness) { filter.collisionThickness = thickness; }
    float GetCollisionThickness() const { return filter.collisionThickness; }
    /// canCollid[z] = value; z 255 changes nothing.
    void SetCanCollid(uint8_t z, uint8_t value);
    /// canCollid[z]; 0 for z 255.
    uint8_t GetCanCollid(uint8_t z) const { return canCollid[z]; }
    void SetBoundingRectangleCheckingTileMap(bool value) { filter.boundingRectangleCheckingTileMap = value; }
    bool GetBoundingRectangleCheckingTileMap() const { return filter.boundingRectangleCheckingTileMap; }

    /// The current frame's shape lists (empty without a frame).
    const std::vector<DynamicCollisionLineSegment*>& GetLineSegments() const;
    const std::vector<DynamicCollisionCircle*>& GetCircles() const;
    const std::vector<DynamicCollisionHotSpot*>& GetHotSpots() const;
    /// The world shapes at the start pose.
    const ShapePool<Math::LineSegment2D>& GetOldLineSegments() const { return oldLineSegments; }
    const ShapePool<Math::Circle2D>& GetOldCircles() const { return oldCircles; }
    const ShapePool<Math::Point2D>& GetOldHotSpots() const { return oldHotSpots; }
    /// The world shapes at the end pose.
    const ShapePool<Math::LineSegment2D>& GetCurrentLineSegments() const
    {
        return currentWorldLineSegments;
    }
    const ShapePool<Math::Circle2D>& GetCurrentCircles() const { return currentWorldCircles; }
    const ShapePool<Math::Point2D>& GetCurrentHotSpots() const { return currentWorldHotSpots; }

    /// The start pose becomes the end pose and the end rectangle is placed
    /// there: the object stands still until moved again.
    void ResetMotion();

    // ---- Collision step ----------------------------------------------

    /// Picks the frame, empties the results, works out the motion and its
    /// sub-steps (at most maximumSubSteps, at least one), places the shapes
    /// and rectangles at both poses and forgets the partners. Without actor
    /// or frame it does nothing more.
    void PreUpdate(int32_t maximumSubSteps);
    /// Asks the processor to start loading what PreUpdate reads of this
    /// object (the leading state, below), so that a walk over many objects
    /// overlaps their loads. Changes nothing.
    void PrefetchForPreUpdate() const;
    /// The same for the arrays apart from the object that PreUpdate reads:
    /// the shape lists and pools and the records a reset clears (their
    /// places are read from the object, which should be loaded by then).
    void PrefetchHeldBlocks() const;
    /// The same for what a pair test reads of this object (the leading
    /// state and its partner list).
    void PrefetchForPairTests() const;
    /// The same for what PassesClearOf reads of this object as the
    /// partner of another (its pose, motion, reach and circles' radii),
    /// and the sub-step origin it writes when the pair passes clear.
    void PrefetchForPassingClear() const
    {
        // From the pose to the sub-step circle pool, whose first circle
        // (its radius) lies in it. Inline: the pair tests' look-ahead calls
        // it for every partner.
        const char* first = reinterpret_cast<const char*>(this);
        const char* end = reinterpret_cast<const char*>(&subStepCircles + 1);
        Core::PrefetchLinesForWriting(first, static_cast<size_t>(end - first));
    }
    /// The same for what those arrays point at: the first frame shape of
    /// each current list, and the lists inside the geometric contact
    /// record a reset clears first (the arrays should be loaded by then).
    void PrefetchHeldItems() const;
    /// The same for what pairing this object with one of z group z reads:
    /// its can-collide entry for z.
    void PrefetchForPairing(uint8_t z) const { __builtin_prefetch(&canCollid[z], 0); }
    /// Asks for the line of the pose, which PostUpdate reads and writes.
    void PrefetchForPostUpdate() const { __builtin_prefetch(&pose.oldPosition, 1); }
    /// Adds the slot of another object of the layer to the partners,
    /// unless it is there already.
    void AddPartner(int32_t slot);
    /// Adds the slot to the partners without looking for it among them:
    /// for a caller that knows it is not there.
    void AppendPartner(int32_t slot)
    {
        partners[static_cast<size_t>(partnersNumber)] = slot;
        if (++partnersNumber >= partnersCapacity)
            GrowPartners();
    }
    /// The end pose becomes the next step's start pose.
    void PostUpdate();
    /// Frame point p at frame time t (0 start pose, 1 end pose), turned
    /// about the frame origin.
    Math::Vector2D LocalToWorldAt(const Math::Vector2D& p, float t) const;
    /// The motion from the start pose up to t applied to p.
    Math::Vector2D MotionAt(const Math::Vector2D& p, float t) const;
    /// The counter-clockwise turn by degrees (Matrix3x3::SetRotation's
    /// matrix, remembered for the next call with the same angle).
    Math::Matrix3x3 TurnBy(float degrees) const;
    /// p turned back by the rotation up to t, then moved back by the
    /// displacement up to t.
    Math::Vector2D InverseMotionAt(const Math::Vector2D& p, float t) const;

    /// Whether this object, moving, passes clear of a partner this frame:
    /// the paths of the two pivots never come closer than both shape
    /// reaches, one sub-step's travel of each and the larger collision
    /// thickness, with room for rounding, so the geometric pair test could
    /// find no contact. When clear, both objects are left as a test that
    /// finds nothing leaves them (each moving object's subStepOrigin at the
    /// end of the last sub-step). False for an object at rest, a reach not
    /// worked out and any value that is not a finite number.
    bool PassesClearOf(DynamicObject& other);
    /// What this object's swept tests against static shapes can reach this
    /// frame: the box around its pivot's path widened by everything such a
    /// test can bridge, with room for rounding, and where a walk over the
    /// sub-steps that finds nothing leaves subStepOrigin.
    struct StaticReach {
        /// False for an object at rest or with values that are not finite:
        /// nothing is passed clear then.
        bool known = false;
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
        Math::Vector2D endOrigin;
    };
    /// The reach of the swept tests against static shapes, for the
    /// PassesClearOf calls of this step.
    StaticReach ReachOfStaticTests();
    /// The same as PassesClearOf(other) for the swept test against a static
    /// circle or segment; reach is what ReachOfStaticTests gave this step.
    bool PassesClearOf(const StaticCollisionCircle& circle, const StaticReach& reach);
    bool PassesClearOf(const StaticCollisionLineSegment& segment, const StaticReach& reach);

    /// Rectangle mode: the two world rectangles advanced together over the
    /// pair's sub-steps; the first overlap of at least 1 x 1 gives each
    /// object one rectangle contact.
    void CollideBoundingRectangles(DynamicObject& other, const uint8_t* layer);

    // ---- Narrow phase (geometric mode) -------------------------------

    /// Tests this object against a partner in geometric mode, sub-step by
    /// sub-step, and stamps and finishes both objects' contact records.
    void CollideWithDynamicObject(DynamicObject* other, const uint8_t* layer);
    /// Swept tests of two moving objects, for sub-step i of length h.
    void SweepSegmentsVsSegments(DynamicObject& other, const uint8_t* layer, float h, float i, float& toiSelf,
                                 float& toiOther, int32_t subStepCount, bool& hitSelf, bool& hitOther);
    void SweepSegmentsVsCircles(DynamicObject& other, const uint8_t* layer, float h, float i, float& toiSelf,
                                float& toiOther, int32_t subStepCount, bool& hitSelf, bool& hitOther);
    void SweepCirclesVsCircles(DynamicObject& other, const uint8_t* layer, float h, float i, float& toiSelf,
                               float& toiOther, bool& hitSelf, bool& hitOther);
    /// Swept tests of this moving object against a resting one; true when
    /// a contact was recorded.
    bool SweepSegmentsVsRestingSegments(DynamicObject& other, const uint8_t* layer, float h, float i, float& toi);
    bool SweepSegmentsVsRestingCircles(DynamicObject& other, const uint8_t* layer, float h, float i, float& toi);
    bool SweepCirclesVsRestingSegments(DynamicObject& other, const uint8_t* layer, float h, float i, float& toi);
    bool SweepCirclesVsRestingCircles(DynamicObject& other, const uint8_t* layer, float h, float i, float& toi);
    /// Discrete tests of two resting objects; true when a contact was
    /// recorded.
    bool TouchSegmentsVsSegments(DynamicObject& other, const uint8_t* layer);
    bool TouchSegmentsVsCircles(DynamicObject& other, const uint8_t* layer);
    bool TouchCirclesVsSegments(DynamicObject& other, const uint8_t* layer);
    bool TouchCirclesVsCircles(DynamicObject& other, const uint8_t* layer);
    /// Swept tests of this moving object against a static shape.
    void SweepAgainstStaticCircle(StaticCollisionCircle& circle, const uint8_t* layer);
    void SweepAgainstStaticLineSegment(StaticCollisionLineSegment& segment, const uint8_t* layer);
    /// Discrete tests of this resting object against a static shape.
    void TouchStaticCircle(StaticCollisionCircle& circle, const uint8_t* layer);
    void TouchStaticLineSegment(StaticCollisionLineSegment& segment, const uint8_t* layer);

    // ---- Persistence -------------------------------------------------

    /// Writes the pose, motion, sub-step count, filters, flags, partners
    /// and contacts (no shapes, no actor); also the engine-wide maximum
    /// sub-step count (SharedSettings).
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a default object; the engine-wide
    /// maximum sub-step count takes the value read. Counts outside the
    /// format fail the file.
    void Load(Core::File* file) override;

    // ---- Script methods ----------------------------------------------

    int ScriptSetZCollision(lua_State* L);
    int ScriptSetPosition(lua_State* L);
    int ScriptSetOldPosition(lua_State* L);
    int ScriptSetOrientation(lua_State* L);
    int ScriptSetOldOrientation(lua_State* L);
    int ScriptSetUpdateOnIdle(lua_State* L);
    int ScriptAddCollisionData(lua_State* L);
    int ScriptSetBoundingRectangle(lua_State* L);
    int ScriptSetCollisionType(lua_State* L);
    int ScriptSetCanCollid(lua_State* L);
    int ScriptSetCollisionActor(lua_State* L);
    int ScriptSetCurrentCollisionFrame(lua_State* L);
    int ScriptSetCollisionThickness(lua_State* L);
    int ScriptSetBoundingRectangleCheckingTileMap(lua_State* L);
    int ScriptGetCurrentHotSpot(lua_State* L);
    int ScriptGetBoundingRectangle(lua_State* L);
    int ScriptGetBoundingRectangleCheckingTileMap(lua_State* L);
    int ScriptGetCanCollid(lua_State* L);
    int ScriptGetCircles(lua_State* L);
    int ScriptGetCurrentBoundingRectangle(lua_State* L);
    int ScriptGetCurrentCircles(lua_State* L);
    int ScriptGetCurrentHotSpots(lua_State* L);
    int ScriptGetCurrentLineSegments(lua_State* L);
    int ScriptGetHotSpots(lua_State* L);
    int ScriptGetLineSegments(lua_State* L);

    // ---- State -------------------------------------------------------
    //
    // What a collision step reads and writes of every body lies in small
    // named structs, copied whole by assignment and saved field by field;
    // the shapes, rectangles, contacts and partners follow.

    /// Where the body stands at the start and the end of the frame.
    struct Pose {
        /// Start and end position of the frame, relative to center.
        Math::Vector2D oldPosition;
        Math::Vector2D position;
        /// Start and end orientation of the frame, degrees.
        float oldOrientation = 0.0f;
        float orientation = 0.0f;
        /// Reference point (centre of rotation) in frame coordinates.
        Math::Vector2D center;
    };
    /// The motion of the frame, as PreUpdate works it out from the pose,
    /// and the scratch place of the sub-step under test.
    struct Motion {
        /// position - oldPosition and orientation - oldOrientation.
        Math::Vector2D displacement;
        float rotation = 0.0f;
        /// Sub-steps of this frame (1 up to the engine's maximum).
        int32_t interpolationValue = 10;
        /// The pose changed this frame.
        bool isMoving = false;
        /// The motion per sub-step is displacement and rotation over
        /// interpolationValue, worked out when asked for (false:
        /// stepDisplacement and stepRotation hold it).
        bool stepMotionFromPose = false;
        /// displacement and rotation per sub-step, for copies and the saved
        /// form (see stepMotionFromPose).
        Math::Vector2D stepDisplacement;
        float stepRotation = 0.0f;
        /// World position of the frame origin at the end of the sub-step
        /// under test (scratch of the pair tests).
        Math::Vector2D subStepOrigin;
    };
    /// What decides which pairs the body takes part in and how it is tested.
    struct Filter {
        /// z group; other bodies' can-collide tables are indexed by it.
        uint8_t zCollision = 0;
        /// Tested against others and static shapes also while at rest.
        bool updateOnIdle = false;
        /// 0 rectangle mode, 1 geometric mode.
        uint8_t collisionType = 0;
        /// Collision tile maps test the body with its rectangle (true) or
        /// its hot spots (false).
        bool boundingRectangleCheckingTileMap = true;
        /// Overlap depth below which an overlap present at the start of a
        /// sub-step still counts as a contact.
        float collisionThickness = 0.0f;
    };
    /// Grid cells covered by the swept rectangle (set by the layer).
    struct CellRange {
        int32_t minCellX = 0;
        int32_t maxCellX = 0;
        int32_t minCellY = 0;
        int32_t maxCellY = 0;
    };
    /// The animation, frame and flip variant chosen for the next PreUpdate.
    struct FrameChoice {
        uint32_t animationIndex = 0;
        uint32_t frameIndex = 0;
        bool horizontalFlip = false;
        bool verticalFlip = false;
    };

    Pose pose;
    Motion motion;
    Filter filter;
    CellRange cells;
    FrameChoice frameChoice;
    /// How far the current frame's shapes (and the radii the pair tests
    /// give its circles) reach from center, set by PreUpdate; not a number
    /// until then or when a shape is missing or not a number.
    double shapeReach = std::numeric_limits<double>::quiet_NaN();
    /// The used part of partners (below).
    int32_t partnersNumber = 0;
    /// The frame in use within a collision step, as PreUpdate chose it from
    /// the actor. Outside a step it is read through currentFrame, which
    /// knows when the frame has been deleted.
    CollisionFrame* currentCollisionFrame = nullptr;
    AssetRef<CollisionFrame> currentFrame;
    /// The current frame's shapes in the chosen flip variant, frame
    /// coordinates (pointing into the frame; entries may name no shape).
    ShapeRefs<Math::LineSegment2D> currentLineSegments;
    ShapeRefs<Math::Circle2D> currentCircles;
    /// World circles of the sub-step under test; sized for the actor's
    /// largest frame, only the front is meaningful (as in the pools below).
    ShapePool<Math::Circle2D> subStepCircles;
    /// The borrowed actor (none once it has been deleted).
    AssetRef<CollisionActor> collisionActor;
    /// The current frame's hot spots in the chosen flip variant, as the
    /// segment and circle lists above.
    ShapeRefs<Math::Point2D> currentHotSpots;
    /// The current frame's rectangle in the chosen flip variant.
    ZorRect boundingRectangle{0.0f, 0.0f, 0.0f, 0.0f};
    /// World rectangles at the start pose, at the end pose and their union
    /// (the broad phase's).
    ZorRect oldBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    ZorRect currentBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    ZorRect sweptBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    /// World shapes at the start pose and at the end pose; the circle
    /// pools lie before the result set, the others after it, so that a
    /// body of circles alone is read from fewer lines.
    ShapePool<Math::Circle2D> oldCircles;
    ShapePool<Math::Circle2D> currentWorldCircles;
    /// The contacts of the last collision step (its counts first).
    CollisionResults collisionResults;
    ShapePool<Math::LineSegment2D> oldLineSegments;
    ShapePool<Math::LineSegment2D> currentWorldLineSegments;
    ShapePool<Math::LineSegment2D> subStepLineSegments;
    ShapePool<Math::Point2D> oldHotSpots;
    ShapePool<Math::Point2D> currentWorldHotSpots;
    ShapePool<Math::Point2D> subStepHotSpots;
    /// The rectangle-mode working rectangle.
    ZorRect subStepBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    /// Layer slots of this step's partners; partnersCapacity entries of
    /// which the first partnersNumber are used.
    std::vector<int32_t> partners;
    int32_t partnersCapacity = PartnersGrowth;
    /// Slot in the layer's dynamic-object array (set by the layer). Only
    /// contacts and saved games read it: a step's pairs go by the slots
    /// the layer holds.
    int32_t index = 0;
    /// Kept by copies and the saved form only.
    Math::Vector2D reservedPoint;
    float reservedAngle = 0.0f;
    /// Non-zero where this object may collide with z group z. The entry for
    /// z 255 exists so that any z byte can be looked up; it stays 0.
    std::array<uint8_t, CanCollidEntries + 1> canCollid{};

private:
    // Copies the per-step structs, filters and partners (everything but the
    // base, the slot and the result set), then attaches other's actor.
    void CopyStateFrom(const DynamicObject& other);
    // Releases the pools and current lists and forgets actor and frame.
    void FreeShapePools();
    // Makes frame (or none) the frame in use.
    void UseFrame(CollisionFrame* frame);
    // Places the current lists' shapes at both poses.
    void PlaceWorldShapes();
    // Works out shapeReach for the current lists.
    void MeasureShapeReach();
    // The turn of one of subStepCount sub-steps, in radians.
    double SubStepTurn(int32_t subStepCount) const;
    // For a point within shapeReach of the pivot and one of subStepCount
    // sub-steps: how far it travels (the pivot's share of the displacement
    // plus the arc of its share of the rotation), and a bound (four times
    // the true one) on how far its straight chord strays from its arc.
    struct SubStepSpread {
        double travel = 0.0;
        double sag = 0.0;
    };
    SubStepSpread SubStepMotion(int32_t subStepCount) const;
    // Whether the pose values the reach checks read are finite numbers.
    bool HasFiniteMotion() const;
    // Leaves subStepOrigin where the last of subStepCount sub-steps ends.
    void EndSubStepsClear(int32_t subStepCount);
    // The largest distance of a circle's centre from center, and the
    // smallest radius the pair tests give a circle (minus infinity when
    // one is negative or not a number).
    struct CircleSpread {
        double offset = 0.0;
        double radius = std::numeric_limits<double>::infinity();
    };
    CircleSpread SpreadOfCircles() const;
    // Whether, for two objects of circles only that do not turn, every
    // circle test of every sub-step records nothing: each leg of the
    // pivots' offset that a test sweeps heads away, starts deeper than a
    // contact is kept, or stays clear of both shape reaches and the
    // thickness. start is the offset at the start of the frame.
    bool TranslatedCirclesStayClear(const DynamicObject& other, int32_t subStepCount, const Math::Point2D& start,
                                    double thickness, double magnitude) const;
    // What a swept test against a static shape can bridge: the shapes'
    // reach, the sag of the chords and the collision thickness.
    double StaticBridge() const;
    // Whether a static shape whose corners span the box from low to high
    // lies wholly outside reach (false when a value is not a number).
    static bool OutsideReach(const Math::Point2D& low, const Math::Point2D& high, const StaticReach& reach);

    // The bytes from the object's start up to the result set's counts and
    // the place of its geometric contacts: what every step reads of it.
    size_t LeadingStateBytes() const
    {
        return static_cast<size_t>(reinterpret_cast<const char*>(&collisionResults.objectContacts + 1) -
                                   reinterpret_cast<const char*>(this));
    }

    // The poses this object placed its shapes at lately; neither copied
    // nor saved.
    mutable PoseCache poseCache;

    // Stores the motion per sub-step, when it is to be worked out, in
    // stepDisplacement and stepRotation.
    void SettleStepMotion();
    // Lengthens the partner list by PartnersGrowth entries when its last
    // one was taken.
    void GrowPartners();

public:
    // Narrow-phase state

    /// The script methods, in the order of the class's method table.
    static const Script::MethodEntry<DynamicObject> ScriptMethods[];
};

// The per-step structs stay small and plain: a step touches them for every
// body, and a copy takes them whole.
static_assert(sizeof(DynamicObject::Pose) == 32);
static_assert(sizeof(DynamicObject::Motion) == 40);
static_assert(sizeof(DynamicObject::Filter) == 8);
static_assert(sizeof(DynamicObject::CellRange) == 16);
static_assert(sizeof(DynamicObject::FrameChoice) == 12);

inline Math::Vector2D DynamicObject::LocalToWorldAt(const Math::Vector2D& p, float t) const
{
    // oldPosition + displacement * t, written out as the vector operators
    // work it out. Inline: the pair tests place the frame origin of both
    // objects at every sub-step.
    const Math::Vector2D at(pose.oldPosition.x + t * motion.displacement.x, pose.oldPosition.y + t * motion.displacement.y);
    const float degrees = pose.oldOrientation + motion.rotation * t;
    if (PoseCache::IsZeroAngle(degrees))
        return PoseCache::ApplyUnturned(at, pose.center, p);
    return Math::Matrix3x3::TransformPoint(poseCache.Pose(at, pose.center, degrees), p);
}

} // namespace Collision2D
