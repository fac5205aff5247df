// The collision step in a running game: two bodies moving into each other
// get their contact records in the frame they touch, scripts and the
// framework read them by collision id, and a game saved then loads with
// the same records.
#include "SavedGameTestSupport.h"

#include "Collision2D_CollisionResults.h"
#include "CollisionGameSupport.h"

namespace {

using savedgame::SavedGameFixture;

class CollisionStep : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        Start();
        layer_ = static_cast<uint8_t>(Game().CollisionEngine()->AddLayer());
        auto* frame = new Collision2D::CollisionFrame();
        frame->SetBoundingRectangle(Collision2D::ZorRect(5, -5, 5, -5), true);
        actor_ = savedgame::AddOneFrameActor(Game(), frame);
        a_ = MakeObject("first", 0.0f);
        b_ = MakeObject("second", 30.0f);
    }

    Zorvel::GameObject* MakeObject(const char* name, float x)
    {
        Zorvel::GameObject* object = savedgame::AddCollidingObject(Game(), held_, actor_, layer_, x, 0);
        object->ChangeName(name);
        return object;
    }

    uint8_t layer_ = 0;
    Collision2D::CollisionActor* actor_ = nullptr;
    Zorvel::GameObject* a_ = nullptr;
    Zorvel::GameObject* b_ = nullptr;
    std::vector<Core::ObjectPtr> held_;
};

TEST_F(CollisionStep, BodiesMovingIntoEachOtherGetTheirRecordsInTheFrameTheyTouch)
{
    RunFrame(10);
    EXPECT_FALSE(a_->IsInCollision());
    a_->MoveToXY(25.0f, 0.0f);
    RunFrame(10);
    ASSERT_TRUE(a_->IsInCollision());
    ASSERT_TRUE(b_->IsInCollision());
    const Zorvel::CollisionResultsHandle results = a_->GetCollisionResults();
    EXPECT_EQ(results.SpriteCount(false), 1u);
    EXPECT_EQ(results.SpriteOwner(0, false), b_);
    EXPECT_TRUE(results.IsCollidedWithSpriteNamed("second", false));
    EXPECT_FALSE(results.IsCollidedWithSpriteNamed("second", true));
    EXPECT_EQ(b_->GetCollisionResults().SpriteOwner(0, false), a_);
    EXPECT_TRUE(Game().CollisionEngine()->ObjectInCollision(a_->CollisionId()));

    // Nothing moves in the next frame and neither is tested at rest.
    RunFrame(10);
    EXPECT_FALSE(a_->IsInCollision());
}

TEST_F(CollisionStep, ASavedGameLoadsWithTheSameRecords)
{
    RunFrame(10);
    a_->MoveToXY(25.0f, 0.0f);
    RunFrame(10);
    ASSERT_TRUE(a_->IsInCollision());
    const uint32_t id = a_->CollisionId();
    const Collision2D::BRECT_C before =
        Game().CollisionEngine()->GetDynamicObjectCollisionResults(id)->rectangleContacts[0];
    Game().RequestSave("touching");
    RunPending();
    Game().RequestLoad("touching");
    RunPending();
    const Collision2D::CollisionResults* loaded = Game().CollisionEngine()->GetDynamicObjectCollisionResults(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->rectangleContactsUsed, 1);
    const Collision2D::BRECT_C& after = loaded->rectangleContacts[0];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.contactPosition, before.contactPosition);
    EXPECT_EQ(after.rectangleIntersection.left, before.rectangleIntersection.left);
    EXPECT_EQ(after.rectangleIntersection.right, before.rectangleIntersection.right);
}

} // namespace
