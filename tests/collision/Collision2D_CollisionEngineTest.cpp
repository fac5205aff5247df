// The collision engine's script methods, driven from a script.
#include "CollisionScriptFixture.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_Allocation.h"

namespace {

using namespace Collision2D;
using CollisionTest::CollisionScripts;

class EngineScripts : public CollisionScripts {
protected:
    void SetUp() override
    {
        CollisionScripts::SetUp();
        // The engine is emptied and given layer 0 before the body is added, so each test starts
        // with exactly one body.
        engine.Reset();
        engine.AddLayer();
        auto* frame = new CollisionFrame();
        // The rectangle is unmirrored, with top 5, left -5, right 5, bottom -5. Placed at (10,20),
        // its current top is 25.
        frame->SetBoundingRectangle(ZorRect(5, -5, 5, -5), false);
        frame->AddLineSegment(Math::Point2D(0, 0), Math::Point2D(1, 0), 3, false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        actor = new CollisionActor();
        actor->AddAnimation(animation);
        auto* body = CORE_NEW DynamicObject();
        body->AddCollisionData(actor, 0, 0);
        // The id the engine returns is what scripts pass as the global id.
        bodyId = engine.AddObject(body, 0, Math::Point2D(10, 20));
        SetGlobal("engine", &engine);
        lua_pushnumber(L, bodyId);
        lua_setglobal(L, "id");
    }
    void TearDown() override
    {
        // The engine is emptied before the actor its bodies show is deleted. The maximum
        // interpolation value is restored to 20 because a test here changes it, and it does not go
        // back on its own.
        engine.Reset();
        std::vector<CollisionActor*> assets{actor};
        CollisionActor::DeleteAll(assets);
        CollisionEngine::RestoreMaximumInterpolationValue(20);
        CollisionScripts::TearDown();
    }
    // Runs "return expression", reads the result's truthiness and puts the Lua stack back as it
    // was.
    bool Boolean(const std::string& expression)
    {
        const int top = lua_gettop(L);
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << expression;
        const bool value = lua_toboolean(L, -1) != 0;
        lua_settop(L, top);
        return value;
    }

    CollisionEngine engine;
    CollisionActor* actor = nullptr;
    uint32_t bodyId = 0;
};

TEST_F(EngineScripts, SettersAndGettersReachTheBodyByItsId)
{
    // Setting 1 leaves the value at 20 while 5 is taken, so a value of 1 is refused.
    Run("engine:SetMaximumInterpolationValue(1)");
    EXPECT_EQ(Number("engine:GetMaximumInterpolationValue()"), 20);
    Run("engine:SetMaximumInterpolationValue(5)");
    EXPECT_EQ(Number("engine:GetMaximumInterpolationValue()"), 5);

    Run("engine:SetDynamicObjectCanCollid(id, 3, true)");
    EXPECT_TRUE(Boolean("engine:GetDynamicObjectCanCollid(id, 3)"));
    EXPECT_FALSE(Boolean("engine:GetDynamicObjectCanCollid(id, 4)"));
    Run("engine:SetDynamicObjectCollisionType(id, true)");
    EXPECT_TRUE(Boolean("engine:GetDynamicObjectCollisionType(id)"));
    // With no flag given, the update-on-idle setting reads back false.
    Run("engine:SetDynamicObjectUpdateOnIdle(id)");
    EXPECT_FALSE(Boolean("engine:GetDynamicObjectUpdateOnIdle(id)"));
    Run("engine:SetDynamicObjectCollisionThickness(id, 0.5)");
    EXPECT_EQ(Number("engine:GetDynamicObjectCollisionThickness(id)"), 0.5);
    Run("engine:SetDynamicObjectBoundingRectangleCheckingTileMap(id, false)");
    EXPECT_FALSE(Boolean("engine:GetDynamicObjectBoundingRectangleCheckingTileMap(id)"));
    EXPECT_FALSE(Boolean("engine:ObjectInCollision(id)"));

    // The rebuilt id carries the new z; the body keeps its slot.
    const double rebuilt = Number("engine:SetObjectZCollision(id, 7)");
    // 9536 is used as the test expects it; the check is that the z part is 7. The old id still
    // reads z 0 while the body itself reports 7.
    EXPECT_EQ(uint32_t(rebuilt), EncodeCollisionId(9536, 0, 7));
    EXPECT_EQ(Number("engine:GetObjectZCollision(" + std::to_string(uint32_t(rebuilt)) + ")"), 7);
    EXPECT_EQ(Number("engine:GetObjectZCollision(id)"), 0);
    EXPECT_EQ(engine.GetDynamicObject(bodyId)->GetZCollision(), 7);
}

TEST_F(EngineScripts, ShapesAndRectanglesComeBackAsScriptObjects)
{
    // One update places the body, so current shapes and rectangles are offset by (10,20): pointA's
    // X is 0 + 10 and the top is 5 + 20.
    engine.Update(0.016f);
    EXPECT_EQ(Number("#engine:GetDynamicObjectLineSegments(id)"), 1);
    EXPECT_EQ(Number("engine:GetCurrentDynamicObjectLineSegments(id)[1]:GetPointA().X"), 10);
    EXPECT_EQ(Number("engine:GetCurrentObjectBoundingRectangle(id).top"), 25);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).right"), 5);
    Run("engine:SetObjectBoundingRectangle(id, ZorRect(8, -8, 8, -8))");
    // An unknown id gives an all-zero rectangle rather than an error. A missing id raises an
    // error, and circles of unknown id 12 return nothing.
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(7777).top"), 0);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).top"), 8);
    EXPECT_NE(ErrorOf("engine:GetCurrentObjectBoundingRectangle()"), "");
    EXPECT_EQ(Number("select('#', engine:GetDynamicObjectCircles(12))"), 0);
}

// The rectangle set by id is the body's own: it reads back at once, and a
// second body showing the same collision frame keeps the frame's rectangle.
TEST_F(EngineScripts, SettingABodysRectangleLeavesItsSharedFrameAlone)
{
    auto* twin = CORE_NEW DynamicObject();
    twin->AddCollisionData(actor, 0, 0);
    const uint32_t twinId = engine.AddObject(twin, 0, Math::Point2D(100, 20));
    lua_pushnumber(L, twinId);
    lua_setglobal(L, "twin");
    engine.Update(0.016f);

    // Only the body's own rectangle changes. The twin and the shared frame keep top 5, and after
    // the next update the twin's current top is still 5 + 20.
    Run("engine:SetObjectBoundingRectangle(id, ZorRect(8, -6, 7, -9))");
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).top"), 8);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).left"), -6);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).right"), 7);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(id).bottom"), -9);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(twin).top"), 5);

    const CollisionFrame* frame = engine.GetDynamicObject(bodyId)->GetCurrentCollisionFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBoundingRectangle(NoFlip).top, 5);
    engine.Update(0.016f);
    EXPECT_EQ(Number("engine:GetObjectBoundingRectangle(twin).top"), 5);
    EXPECT_EQ(Number("engine:GetCurrentObjectBoundingRectangle(twin).top"), 25);
}

TEST_F(EngineScripts, StaticSegmentsAreListedWithoutRemovedSlots)
{
    std::vector<uint32_t> ids;
    for (int k = 0; k < 3; ++k) {
        auto* segment = CORE_NEW StaticCollisionLineSegment();
        segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 0), Math::Point2D(float(k), 5)));
        ids.push_back(engine.AddObject(segment, 0, Math::Point2D()));
    }
    // Removing the middle segment leaves entries k = 0 and 2, so the second listed segment's point
    // B has X 2.
    engine.RemoveObject(ids[1]);
    EXPECT_EQ(Number("#engine:GetStaticLineSegments(0)"), 2);
    EXPECT_EQ(Number("engine:GetStaticLineSegments(0)[2]:GetLineSegment():GetPointB().X"), 2);
    // The reported counts are 4 and 1 even though two segments and no circles are listed, so these
    // numbers do not count listed entries.
    EXPECT_EQ(Number("engine:GetStaticLineSegmentsNumber(0)"), 4);
    EXPECT_EQ(Number("engine:GetStaticCirclesNumber(0)"), 1);
    EXPECT_EQ(Number("select('#', engine:GetStaticCircles(9))"), 0);
}

TEST_F(EngineScripts, ScriptsMakeBodiesMapsAndEnginesOfTheirOwn)
{
    // The extra 'ignored' argument is dropped. The new engine has no layer 0, so its count comes
    // back nil and reads as -1 here.
    Run("body = DynamicObject(4, 'ignored') other = CollisionEngine() map = CollisionTileMap()");
    EXPECT_EQ(Number("map:Dimension()"), 0);
    EXPECT_EQ(Number("other:GetStaticCirclesNumber(0) or -1"), -1);
    EXPECT_EQ(Number("select('#', map:GetCellUsed(1))"), 0);
    EXPECT_FALSE(Boolean("map:GetCellUsed(1, 1)"));
}

} // namespace
