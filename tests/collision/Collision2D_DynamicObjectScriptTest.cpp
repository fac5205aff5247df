// The script class "DynamicObject", driven from Lua.
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "CollisionScriptFixture.h"

#include <memory>

namespace {

using namespace Collision2D;

class DynamicObjectScript : public CollisionTest::CollisionScripts {
protected:
    // The frame's numbers are chosen so the getters can be checked: a segment from (0, 0) to (4,
    // 0) with user id 1, a circle at (1, 1) of radius 2, a hot spot at (3, 0) and a bounding
    // rectangle whose right edge is 6.
    void SetUp() override
    {
        CollisionScripts::SetUp();
        auto* frame = new CollisionFrame();
        frame->AddLineSegment({0, 0}, {4, 0}, 1, false);
        frame->AddCircle({1, 1}, 2, 2, false);
        frame->AddHotSpot({3, 0}, false);
        frame->SetBoundingRectangle(ZorRect(5, -1, 6, -2), false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        actor = new CollisionActor();
        actor->AddAnimation(animation);
        // assets holds the actor so that TearDown can free it through CollisionActor::DeleteAll.
        assets.push_back(actor);
        // The object is a fixture member, so the pointer handed to the script as "obj" stays valid
        // for the whole test.
        SetGlobal("obj", &object);
        SetGlobal("actor", actor);
    }
    void TearDown() override
    {
        // The script side is torn down before the actor is freed, so "actor" is not deleted while
        // a script global still refers to it.
        CollisionScripts::TearDown();
        CollisionActor::DeleteAll(assets);
    }

    DynamicObject object;
    CollisionActor* actor = nullptr;
    std::vector<CollisionActor*> assets;
};

TEST_F(DynamicObjectScript, SettersReachTheObject)
{
    // The setters are given Lua values of different kinds: booleans and numbers for flags, and for
    // points both a CreatePoint result and a plain {X = , Y = } table.
    Run("obj:SetZCollision(255) obj:SetCanCollid(3, true) obj:SetCanCollid(4, 0) obj:SetCollisionType(true)"
        " obj:SetCollisionThickness(0.5) obj:SetUpdateOnIdle(1) obj:SetOrientation(30) obj:SetOldOrientation(10)"
        " obj:SetPosition(CreatePoint(5, 6)) obj:SetOldPosition({X = 1, Y = 2})"
        " obj:SetBoundingRectangleCheckingTileMap(false) obj:AddCollisionData(actor)"
        " obj:SetCurrentCollisionFrame(0, 0, nil, false)");
    // 255 is stored as 254, the same limit SetZCollision keeps when it is called from C++.
    EXPECT_EQ(object.filter.zCollision, 254);
    EXPECT_EQ(object.canCollid[3], 1);
    EXPECT_EQ(object.canCollid[4], 1); // 0 is true to a script
    // A true passed to SetCollisionType is stored as 1.
    EXPECT_EQ(object.filter.collisionType, 1);
    EXPECT_FLOAT_EQ(object.filter.collisionThickness, 0.5f);
    EXPECT_TRUE(object.filter.updateOnIdle);
    EXPECT_FLOAT_EQ(object.pose.orientation, 30);
    EXPECT_FLOAT_EQ(object.pose.oldOrientation, 10);
    EXPECT_EQ(object.pose.position, Math::Vector2D(5, 6));
    EXPECT_EQ(object.pose.oldPosition, Math::Vector2D(1, 2));
    EXPECT_FALSE(object.filter.boundingRectangleCheckingTileMap);
    EXPECT_EQ(object.GetCollisionActor(), actor);
    EXPECT_NE(object.GetCurrentCollisionFrame(), nullptr);

    // Too few arguments change nothing; a wrong number is a script error.
    Run("obj:SetZCollision() obj:SetCanCollid(7) obj:SetCurrentCollisionFrame(1, 1, true)");
    // These still hold the values from the first Run, because the calls with too few arguments
    // were ignored.
    EXPECT_EQ(object.filter.zCollision, 254);
    EXPECT_EQ(object.canCollid[7], 0);
    EXPECT_NE(ErrorOf("obj:SetOrientation('left')"), "");
    // An object of another class is refused, not taken for an actor.
    EXPECT_NE(ErrorOf("obj:SetCollisionActor(CollisionFrame(), 0, 0)"), "");
}

TEST_F(DynamicObjectScript, GettersGiveShapesListsAndCopies)
{
    // After the actor is attached, the object is placed at x 10 at both poses, and PreUpdate
    // builds its current (world) shapes from the frame.
    Run("obj:AddCollisionData(actor, 0, 0) obj:SetCanCollid(3, true)");
    object.SetPosition({10, 0});
    object.SetOldPosition({10, 0});
    object.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(Number("#obj:GetLineSegments()"), 1);
    EXPECT_EQ(Number("#obj:GetCircles()"), 1);
    EXPECT_EQ(Number("#obj:GetHotSpots()"), 1);
    EXPECT_EQ(Number("obj:GetLineSegments()[1]:GetUserId()"), 1);
    // The current shapes are the frame's shapes moved by 10 in x: the segment's A (0, 0) becomes
    // 10, the hot spot's 3 becomes 13 and the rectangle's right edge 6 becomes 16.
    EXPECT_EQ(Number("obj:GetCurrentLineSegments()[1]:GetPointA().X"), 10);
    EXPECT_EQ(Number("obj:GetCurrentCircles()[1]:GetRadius()"), 2);
    EXPECT_EQ(Number("obj:GetCurrentHotSpots()[1].X"), 13);
    EXPECT_EQ(Number("obj:GetCurrentHotSpot(0).X"), 13);
    // There is no hot spot at index 1, and the X read back for it is 0.
    EXPECT_EQ(Number("obj:GetCurrentHotSpot(1).X"), 0);
    EXPECT_EQ(Number("obj:GetBoundingRectangle().right"), 6);
    EXPECT_EQ(Number("obj:GetCurrentBoundingRectangle().right"), 16);
    // GetCanCollid returns a boolean to Lua, so "and 1 or 0" turns it into a number.
    EXPECT_EQ(Number("obj:GetCanCollid(3) and 1 or 0"), 1);
    EXPECT_EQ(Number("obj:GetCanCollid(4) and 1 or 0"), 0);
    // This test never sets the flag, so this reads the value the object starts with.
    EXPECT_EQ(Number("obj:GetBoundingRectangleCheckingTileMap() and 1 or 0"), 1);
    EXPECT_EQ(Number("tostring(obj) == 'DynamicObject' and 1 or 0"), 1);
}

TEST_F(DynamicObjectScript, ConstructorGivesTheInitialState)
{
    ASSERT_EQ(luaL_dostring(L, "return DynamicObject.new(1, 2, 3)"), 0);
    // The new object is popped from the stack and owned by the unique_ptr, which deletes it at the
    // end of the test.
    std::unique_ptr<DynamicObject> made(static_cast<DynamicObject*>(Script::ToCoreObject(L, -1)));
    lua_pop(L, 1);
    ASSERT_NE(made, nullptr);
    // A fresh object starts with 10 sub-steps, room for 5 partners, collision type 0 and no frame.
    EXPECT_EQ(made->motion.interpolationValue, 10);
    EXPECT_EQ(made->partnersCapacity, 5);
    EXPECT_EQ(made->filter.collisionType, 0);
    EXPECT_EQ(made->GetCurrentCollisionFrame(), nullptr);
    // Without a frame the frame lists are not there.
    made->PushToScript(L);
    lua_setglobal(L, "made");
    // select('#', ...) counts the returned values, so GetCircles returns nothing at all here
    // rather than an empty table.
    EXPECT_EQ(Number("select('#', made:GetCircles())"), 0);
}

} // namespace
