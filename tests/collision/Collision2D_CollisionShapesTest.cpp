// Collision shapes: own numbers of the static shapes, deep copies, saved
// forms, and the script methods and properties of all five kinds.
#include "CollisionScriptFixture.h"
#include "Collision2D_CollisionEngine.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::CollisionScripts;

// Saves through the pointer form of Save for shapes derived from Core::Object and through the
// reference form otherwise, chosen at compile time by if constexpr, then returns the file's bytes
// via Bytes.
template <class Shape>
std::vector<uint8_t> SavedBytes(Shape& shape)
{
    Core::MemoryFile file;
    if constexpr (std::is_base_of_v<Core::Object, Shape>)
        shape.Save(&file);
    else
        shape.Save(file);
    return Bytes(file);
}

// Loads with the same compile-time choice as SavedBytes, so one round-trip helper serves both
// shapes that take a file pointer and shapes that take a file reference.
template <class Shape>
void LoadFrom(Shape& shape, Core::File& file)
{
    if constexpr (std::is_base_of_v<Core::Object, Shape>)
        shape.Load(&file);
    else
        shape.Load(file);
}

// Saving, loading into a new shape and saving again gives the same bytes;
// every cut copy of the saved bytes reads as a failed read.
template <class Shape>
void ExpectRoundTrip(Shape& shape)
{
    // The first save is the reference; the reloaded shape must save to exactly these bytes, so a
    // field that is saved but not loaded makes the comparison fail.
    const std::vector<uint8_t> saved = SavedBytes(shape);
    Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
    std::unique_ptr<Shape> loaded(new Shape());
    LoadFrom(*loaded, file);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(SavedBytes(*loaded), saved);
    // Every prefix from 0 bytes up to one byte short is tried, so each saved byte must be needed
    // for a successful load; a load that stops early would leave the flag clear.
    for (size_t length = 0; length < saved.size(); ++length) {
        Core::MemoryFile cut(saved.data(), static_cast<int>(length));
        std::unique_ptr<Shape> partial(new Shape());
        LoadFrom(*partial, cut);
        EXPECT_TRUE(cut.HasReadFailed()) << length;
    }
}

// Each test starts both kinds' number counters again, so the first shape of each kind gets number
// 1.
class StaticShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        StaticCollisionCircle::ResetIdCounter();
        StaticCollisionLineSegment::ResetIdCounter();
    }
};

// The two kinds count separately: two circles take 1 and 2 while the first segment still takes 1.
// CollisionEngine::Reset must restart both counters, so a new shape of either kind is number 1
// again.
TEST_F(StaticShapes, NumbersComeFromEachKindsCounterAndTheEngineResetRestartsThem)
{
    StaticCollisionCircle first;
    StaticCollisionCircle second;
    StaticCollisionLineSegment segment;
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    EXPECT_EQ(segment.GetId(), 1);
    EXPECT_EQ(first.GetObjectKind(), ObjectKindStaticCircle);
    EXPECT_EQ(segment.GetObjectKind(), ObjectKindStaticLineSegment);

    CollisionEngine engine;
    engine.Reset();
    EXPECT_EQ(StaticCollisionCircle().GetId(), 1);
    EXPECT_EQ(StaticCollisionLineSegment().GetId(), 1);
}

// The source is circle number 1, so its clone draws 2. The clone copies user id, Z byte and the
// tested flag but holds its own circle: different pointer, and changing its radius to 8 leaves the
// source at 3.
TEST_F(StaticShapes, ClonesOwnTheirShapeAndDrawTheNextNumber)
{
    StaticCollisionCircle source;
    source.SetCircle(Math::Circle2D(Math::Point2D(1, 2), 3));
    source.SetUserId(44);
    source.SetZCollision(9);
    source.SetTested(true);
    const std::unique_ptr<StaticCollisionCircle> clone(source.Clone());
    EXPECT_EQ(clone->GetId(), 2);
    EXPECT_EQ(clone->GetUserId(), 44u);
    EXPECT_EQ(clone->GetZ_Collision(), 9);
    EXPECT_TRUE(clone->IsTested());
    ASSERT_NE(clone->GetCircle(), source.GetCircle());
    clone->GetCircle()->radius = 8;
    EXPECT_EQ(source.GetCircle()->radius, 3);

    StaticCollisionLineSegment a;
    StaticCollisionLineSegment b;
    b.SetLineSegment(Math::LineSegment2D(Math::Point2D(1, 1), Math::Point2D(2, 2)));
    b.SetUserId(5);
    // Assignment copies the held segment and user id but not the number, so a stays 1 instead of
    // taking b's 2.
    a = b;
    EXPECT_EQ(a.GetId(), 1) << "assignment keeps the own number";
    EXPECT_EQ(a.GetUserId(), 5u);
    ASSERT_NE(a.GetLineSegment(), b.GetLineSegment());
    EXPECT_EQ(a.GetLineSegment()->pointB, Math::Point2D(2, 2));
    // Self-assignment must leave the held segment intact and readable.
    a = a;
    EXPECT_EQ(a.GetLineSegment()->pointB, Math::Point2D(2, 2));
}

TEST_F(StaticShapes, LoadingRestoresTheCounterWhereTheSaveLeftIt)
{
    // Six temporaries use numbers 1 to 6, so the named circle below is number 7 and leaves the
    // counter at 8.
    for (int i = 0; i < 6; ++i)
        StaticCollisionCircle();
    StaticCollisionCircle circle; // number 7, counter at 8
    circle.SetCircle(Math::Circle2D(Math::Point2D(1, 2), 3));
    circle.SetUserId(0xFFFFFFFFu);
    circle.SetZCollision(255);
    Core::MemoryFile file;
    circle.Save(&file);
    // The saved form is 30 bytes in all: 4 + 12 + 4 + 4 + 4 + 1 + 1.
    EXPECT_EQ(file.GetLength(), 4 + 12 + 4 + 4 + 4 + 1 + 1);

    // After the reset the fresh shape is number 1 with the counter at 2; Load must replace both
    // with the saved 7 and 8.
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionCircle loaded; // number 1, counter at 2
    loaded.Load(&file);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(StaticCollisionCircle::idCounter, 8);
    EXPECT_EQ(loaded.GetId(), 7);
    EXPECT_EQ(loaded.GetUserId(), 0xFFFFFFFFu);
    EXPECT_EQ(loaded.GetZ_Collision(), 255);
    EXPECT_EQ(loaded.GetCircle()->radius, 3);

    ExpectRoundTrip(circle);
    StaticCollisionLineSegment segment;
    segment.SetLineSegment(Math::LineSegment2D(Math::Point2D(1, 2), Math::Point2D(3, 4)));
    ExpectRoundTrip(segment);
}

// Loading a segment's saved bytes into a circle must set the read-failed flag, and the circle must
// keep its own kind.
TEST_F(StaticShapes, ASavedShapeOfTheOtherKindFailsToLoad)
{
    StaticCollisionLineSegment segment;
    Core::MemoryFile file;
    segment.Save(&file);
    StaticCollisionCircle circle;
    circle.Load(&file);
    EXPECT_TRUE(file.HasReadFailed());
    EXPECT_EQ(circle.GetObjectKind(), ObjectKindStaticCircle);
}

TEST(DynamicShapes, CopiesAreDeepAndSavedFormsRoundTrip)
{
    DynamicCollisionCircle circle;
    // An unset flip variant reads as nullptr.
    EXPECT_EQ(circle.Get(NoFlip), nullptr);
    circle.Set(NoFlip, Math::Circle2D(Math::Point2D(1, 2), 3));
    circle.Set(HFlip, Math::Circle2D(Math::Point2D(-1, 2), 3));
    circle.SetUserId(12);
    // The copy holds its own circle per variant; VFlip, never set, stays nullptr in the copy.
    DynamicCollisionCircle copy(circle);
    ASSERT_NE(copy.Get(NoFlip), circle.Get(NoFlip));
    EXPECT_EQ(copy.Get(HFlip)->center, Math::Point2D(-1, 2));
    EXPECT_EQ(copy.Get(VFlip), nullptr);
    EXPECT_EQ(copy.GetUserId(), 12u);
    // Setting all four variants makes the round trip cover every variant's saved form.
    circle.Set(VFlip, Math::Circle2D(Math::Point2D(1, -2), 3));
    circle.Set(HVFlip, Math::Circle2D(Math::Point2D(-1, -2), 3));
    ExpectRoundTrip(circle);

    DynamicCollisionLineSegment segment;
    for (FlipVariant v : {NoFlip, HVFlip, HFlip, VFlip})
        segment.Set(v, Math::LineSegment2D(Math::Point2D(v, 1), Math::Point2D(2, v)));
    segment.SetUserId(7);
    DynamicCollisionLineSegment assigned;
    assigned = segment;
    EXPECT_EQ(assigned.Get(VFlip)->pointA, Math::Point2D(VFlip, 1));
    ExpectRoundTrip(segment);

    DynamicCollisionHotSpot hotSpot;
    for (FlipVariant v : {NoFlip, HVFlip, HFlip, VFlip})
        hotSpot.Set(v, Math::Point2D(v, -v));
    const std::unique_ptr<DynamicCollisionHotSpot> clone(hotSpot.Clone());
    EXPECT_EQ(*clone->Get(HFlip), Math::Point2D(HFlip, -HFlip));
    ExpectRoundTrip(hotSpot);
}

TEST_F(CollisionScripts, UserIdsAndZBytesAreTruncatedAsTheirWidthAllows)
{
    struct Case {
        const char* value;
        double userId;
        double z;
    };
    // -1 wraps to 4294967295 as a user id; 3.9 drops its fraction; 258 keeps its value as a user
    // id but is 258 mod 256 = 2 as a Z byte; 4294967298 is 2^32 + 2, so the user id wraps to 2.
    const Case cases[] = {{"-1", 4294967295.0, 255}, {"3.9", 3, 3}, {"258", 258, 2}, {"4294967298", 2, 255}}; // z: beyond 32 bits the truncation saturates
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Run(std::string("s = StaticCollisionCircle() s:SetUserId(") + c.value + ") s:SetZCollision(" + c.value +
            ") d = DynamicCollisionLineSegment() d:SetUserId(" + c.value + ")");
        EXPECT_EQ(Number("s:GetUserId()"), c.userId);
        EXPECT_EQ(Number("s:GetZ_Collision()"), c.z);
        EXPECT_EQ(Number("d:GetUserId()"), c.userId);
    }
    // The last case left the user id at 2, so calling both setters with no argument must keep 2.
    Run("s:SetUserId() s:SetZCollision()");
    EXPECT_EQ(Number("s:GetUserId()"), 2) << "no argument: nothing changes";
    EXPECT_NE(ErrorOf("s:SetUserId('x')"), "");
}

TEST_F(CollisionScripts, StaticShapesCopyTheShapesTheyAreGiven)
{
    // SetCircle copies: after c's radius is set to 9 the shape still reads 3.
    Run("c = Circle2D(CreatePoint(1, 2), 3) s = StaticCollisionCircle() s:SetCircle(c) c:SetRadius(9)");
    EXPECT_EQ(Number("s:GetCircle():GetRadius()"), 3) << "the script's circle stays the script's";
    Run("s.circle = Circle2D(CreatePoint(5, 6), 7)");
    EXPECT_EQ(Number("s.circle:GetRadius()"), 7);
    // GetCircle returns a handle to the circle the shape holds, so setting the radius through it
    // changes the shape.
    Run("held = s:GetCircle() held:SetRadius(4)");
    EXPECT_EQ(Number("s.circle:GetRadius()"), 4) << "the getter hands out the held circle itself";

    Run("l = StaticCollisionLineSegment() l:SetLineSegment(LineSegment2D(CreatePoint(1, 2), CreatePoint(3, 4)))");
    EXPECT_EQ(Number("l.lineSegment:GetPointB().Y"), 4);
    // The comma expression runs the chunk first and then tests its result on top of the stack: a
    // new static circle with no circle set returns nil.
    EXPECT_TRUE(lua_isnil(L, (luaL_dostring(L, "return StaticCollisionCircle():GetCircle()"), -1)));
    lua_settop(L, 0);

    // A shape of the wrong type, or a non-shape, passed to a setter or assigned to a property must
    // raise a script error.
    EXPECT_NE(ErrorOf("s:SetCircle(LineSegment2D(CreatePoint(0, 0), CreatePoint(1, 1)))"), "");
    EXPECT_NE(ErrorOf("s.circle = 5"), "");
    EXPECT_NE(ErrorOf("l:SetLineSegment(s)"), "");
}

TEST_F(CollisionScripts, AHandleToAHeldShapeDiesWithItsShape)
{
    // The shape is made and deleted from C++ while the script still holds a handle into it; using
    // the handle afterwards must raise an error.
    auto* shape = new StaticCollisionCircle();
    shape->SetCircle(Math::Circle2D(Math::Point2D(), 2));
    SetGlobal("s", shape);
    Run("held = s:GetCircle()");
    delete shape;
    EXPECT_NE(ErrorOf("return held:GetRadius()"), "");
}

TEST_F(CollisionScripts, FlipPropertiesOfDynamicShapes)
{
    CollisionFrame frame;
    frame.AddCircle(Math::Point2D(1, 2), 3, 0, true);
    frame.AddLineSegment(Math::Point2D(1, 2), Math::Point2D(5, 2), 0, true);
    frame.AddHotSpot(Math::Point2D(3, 4), true);
    SetGlobal("c", frame.Circles()[0]);
    SetGlobal("l", frame.LineSegments()[0]);
    SetGlobal("h", frame.HotSpots()[0]);

    // Assigning one flip property replaces only that variant; VFlip still holds the circle built
    // from (1, 2) with its Y negated.
    Run("c.circleHFlip = Circle2D(CreatePoint(-7, 8), 9)");
    EXPECT_EQ(frame.Circles()[0]->Get(HFlip)->center, Math::Point2D(-7, 8));
    EXPECT_EQ(frame.Circles()[0]->Get(HFlip)->radius, 9);
    EXPECT_EQ(frame.Circles()[0]->Get(VFlip)->center, Math::Point2D(1, -2)) << "other variants unchanged";
    EXPECT_EQ(Number("c.circleHVFlip:GetCenter().X"), -1);
    EXPECT_EQ(Number("l.lineSegmentVFlip:GetPointA().X"), 5);
    Run("l.lineSegmentNoFlip = LineSegment2D(CreatePoint(0, 0), CreatePoint(0, 9))");
    EXPECT_EQ(frame.LineSegments()[0]->Get(NoFlip)->pointB, Math::Point2D(0, 9));

    EXPECT_EQ(Number("h:GetHotSpotHVFlip().X"), -3);
    EXPECT_EQ(Number("h:GetHotSpotVFlip().Y"), -4);
    // Setting VFlip from a number, not a point table, stores (0, 0).
    Run("h:SetHotSpotHFlip(CreatePoint(10, 11)) h:SetHotSpotVFlip(7)");
    EXPECT_EQ(*frame.HotSpots()[0]->Get(HFlip), Math::Point2D(10, 11));
    EXPECT_EQ(*frame.HotSpots()[0]->Get(VFlip), Math::Point2D(0, 0)) << "a non-table gives (0, 0)";
    lua_settop(L, 0);
    // A hot spot built in a script holds no point, so its getter returns nil rather than raising
    // an error.
    EXPECT_EQ(luaL_dostring(L, "return DynamicCollisionHotSpot():GetHotSpotNoFlip()"), 0);
    EXPECT_TRUE(lua_isnil(L, -1)) << "a script-made hot spot holds no point";
}

} // namespace
