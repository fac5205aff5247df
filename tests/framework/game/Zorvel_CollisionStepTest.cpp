// The collision step in a running game: two bodies moving into each other
// get their contact records in the frame they touch, scripts and the
// framework read them by collision id, and a game saved then loads with
// the same records; two sprites of a level's layer do the same in geometric
// mode, seen by the hook that follows the collision step and by their own
// tick.
#include "RawImageFile.h"
#include "SavedGameTestSupport.h"

#include "CollisionGameSupport.h"

#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Sprite.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using savedgame::SavedGameFixture;

class CollisionStep : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        Start();
        // The layer index is kept as uint8_t because MakeObject hands it on in that type; both
        // objects go on this one layer, so each can be tested against the other.
        layer_ = static_cast<uint8_t>(Game().CollisionEngine()->AddLayer());
        auto* frame = new Collision2D::CollisionFrame();
        // Both objects share this single frame: a bounding rectangle reaching 5 each way from the
        // object's position, and no circles, so only rectangle-mode records can come of it.
        frame->SetBoundingRectangle(Collision2D::ZorRect(5, -5, 5, -5), true);
        actor_ = savedgame::AddOneFrameActor(Game(), frame);
        // Placed at x 0 and x 30, the two rectangles span -5..5 and 25..35, which leaves a gap of
        // 20 and no contact until one of them moves.
        a_ = MakeObject("first", 0.0f);
        b_ = MakeObject("second", 30.0f);
    }

    Zorvel::GameObject* MakeObject(const char* name, float x)
    {
        // Each object is made by the shared helper on this fixture's layer with the one actor;
        // held_ is passed along and, as a fixture member, lasts as long as the test.
        Zorvel::GameObject* object = savedgame::AddCollidingObject(Game(), held_, actor_, layer_, x, 0);
        object->ChangeName(name);
        return object;
    }

    uint8_t layer_ = 0;
    Collision2D::CollisionActor* actor_ = nullptr;
    Zorvel::GameObject* a_ = nullptr;
    Zorvel::GameObject* b_ = nullptr;
    // Filled through AddCollidingObject; the fixture keeps the vector for the whole test, so
    // anything the helper stores there lasts until teardown.
    std::vector<Core::ObjectPtr> held_;
};

TEST_F(CollisionStep, BodiesMovingIntoEachOtherGetTheirRecordsInTheFrameTheyTouch)
{
    // A first frame with both objects at rest and 20 apart, so neither has a contact yet.
    RunFrame(10);
    EXPECT_FALSE(a_->IsInCollision());
    // At x 25, a spans 20..30 and b spans 25..35, an overlap of 5 reached within one frame.
    a_->MoveToXY(25.0f, 0.0f);
    RunFrame(10);
    // Both sides hold a record in the very frame of the move, not one frame later.
    ASSERT_TRUE(a_->IsInCollision());
    ASSERT_TRUE(b_->IsInCollision());
    const Zorvel::CollisionResultsHandle results = a_->GetCollisionResults();
    // The false flag asks for rectangle-mode records, which is the only kind a frame without
    // circles can produce.
    EXPECT_EQ(results.SpriteCount(false), 1u);
    EXPECT_EQ(results.SpriteOwner(0, false), b_);
    EXPECT_TRUE(results.IsCollidedWithSpriteNamed("second", false));
    // The same pair asked for as a geometric contact is not found.
    EXPECT_FALSE(results.IsCollidedWithSpriteNamed("second", true));
    EXPECT_EQ(b_->GetCollisionResults().SpriteOwner(0, false), a_);
    // The engine, asked by collision id, agrees with the object's own view.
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
    // The id is read before the save, and the loaded engine is then looked up by this same id, so
    // the test also requires collision ids to survive a save and load.
    const uint32_t id = a_->CollisionId();
    const Collision2D::BRECT_C before =
        Game().CollisionEngine()->GetDynamicObjectCollisionResults(id)->rectangleContacts[0];
    // Each request is followed by RunPending so that the save has finished before the load is
    // asked for, and the load has finished before the records are read.
    Game().RequestSave("touching");
    RunPending();
    Game().RequestLoad("touching");
    RunPending();
    const Collision2D::CollisionResults* loaded = Game().CollisionEngine()->GetDynamicObjectCollisionResults(id);
    ASSERT_NE(loaded, nullptr);
    // After the load there is exactly one rectangle record again, just as in the frame of the
    // touch.
    ASSERT_EQ(loaded->rectangleContactsUsed, 1);
    const Collision2D::BRECT_C& after = loaded->rectangleContacts[0];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.contactPosition, before.contactPosition);
    EXPECT_EQ(after.rectangleIntersection.left, before.rectangleIntersection.left);
    EXPECT_EQ(after.rectangleIntersection.right, before.rectangleIntersection.right);
}

// A sprite that notes in every tick (its script event "Update") the frame
// and whether its collision results hold a contact.
class ProbeSprite : public Zorvel::Sprite {
public:
    // The log and the frame number are held by reference to the fixture's members, so each tick
    // writes the fixture's current frame number, and the fixture must outlive the sprite.
    ProbeSprite(const Core::String& image, std::vector<std::string>& log, const int& frame)
        : Zorvel::Sprite(image), log_(log), frame_(frame)
    {
    }
    void Update(float dt) override
    {
        Zorvel::Sprite::Update(dt);
        // IsInCollision here reads whatever the last collision step left; the log shows this is
        // the step of the previous frame, because ticks run before the step.
        log_.push_back(std::string(Name().c_str()) + " tick " + std::to_string(frame_) + " " +
                       (IsInCollision() ? "touching" : "clear"));
    }

private:
    std::vector<std::string>& log_;
    const int& frame_;
};

// Two sprites of radius 5 in a layer of the running level, built as a
// level's script builds them: a dynamic collision object in geometric mode
// holding the Game's collision actor, added to the layer's collision layer.
class SpritesColliding : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        // The 8 by 8 image that every ProbeSprite loads is written under the fixture's root before
        // the game starts.
        std::filesystem::create_directories(root_ / "Resources" / "Animations");
        ASSERT_TRUE(WriteRawImage((root_ / "Resources" / "Animations" / "ball.raw").string(), 8, 8));
        Start();
        layer_ = new Zorvel::Layer(0.0f);
        Level()->AddLayer(layer_);
        auto* frame = new Collision2D::CollisionFrame();
        frame->SetBoundingRectangle(Collision2D::ZorRect(5, -5, 5, -5), true);
        // A circle of radius 5 at the centre with user id 7; the geometric tests look for 7 as
        // both this sprite's circle and the other sprite's circle.
        frame->AddCircle(Math::Point2D(0, 0), 5, 7, true);
        Collision2D::CollisionActor* actor = savedgame::AddOneFrameActor(Game(), frame);
        a_ = MakeSprite("first", 0.0f, actor);
        b_ = MakeSprite("second", 30.0f, actor);
        // Runs after each collision step and logs the frame together with the state of both
        // sprites, so the log can show which step a tick observes.
        Game().postCollision = [this](float) {
            log_.push_back("post-collision " + std::to_string(frame_) + " " + Touching(a_) + " " + Touching(b_));
        };
        NextFrame(); // the layer attaches both sprites
    }

    ProbeSprite* MakeSprite(const char* name, float x, Collision2D::CollisionActor* actor)
    {
        auto* sprite = new ProbeSprite(Core::String((root_ / "Resources" / "Animations" / "ball.raw").c_str()), log_,
                                       frame_);
        sprite->ChangeName(name);
        sprite->MoveToXY(x, 0.0f);
        // Collision type 1 puts the body in geometric mode, so contacts come from the circles
        // rather than only from the rectangle.
        savedgame::AttachBodyAndInsert(sprite, layer_, actor, 1);
        return sprite;
    }

    static std::string Touching(const Zorvel::GameObject* object)
    {
        return object->IsInCollision() ? "touching" : "clear";
    }

    void NextFrame()
    {
        // Raised before the frame runs, so every tick and hook line of that frame carries the new
        // number; the NextFrame in SetUp is therefore frame 1.
        ++frame_;
        RunFrame(10);
    }

    Zorvel::Layer* layer_ = nullptr;
    ProbeSprite* a_ = nullptr;
    ProbeSprite* b_ = nullptr;
    std::vector<std::string> log_;
    int frame_ = 0;
};

TEST_F(SpritesColliding, TheHookAfterTheCollisionStepSeesTheTouchInItsFrameAndTheTicksInTheNext)
{
    NextFrame(); // frame 2: apart
    a_->MoveToXY(25.0f, 0.0f);
    NextFrame(); // frame 3: a runs into b, touching at 20
    NextFrame(); // frame 4: nothing moves
    // Frame 3's step finds the touch, but its ticks ran before that step and still say clear;
    // frame 4's ticks see frame 3's records; frame 4's step, with nothing moving, leaves both
    // clear.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "first tick 1 clear", "second tick 1 clear", "post-collision 1 clear clear",
                        "first tick 2 clear", "second tick 2 clear", "post-collision 2 clear clear",
                        "first tick 3 clear", "second tick 3 clear", "post-collision 3 touching touching",
                        "first tick 4 touching", "second tick 4 touching", "post-collision 4 clear clear"}));
}

TEST_F(SpritesColliding, BothSpritesGetGeometricRecordsOfEachOther)
{
    a_->MoveToXY(25.0f, 0.0f);
    NextFrame();
    // Each sprite is checked in turn against the other, so both ends of the pair must hold a
    // geometric record.
    for (auto [self, other] : {std::pair{a_, b_}, std::pair{b_, a_}}) {
        const Zorvel::CollisionResultsHandle results = self->GetCollisionResults();
        ASSERT_EQ(results.SpriteCount(true), 1u);
        // A geometric contact does not show up among the rectangle records.
        EXPECT_EQ(results.SpriteCount(false), 0u);
        EXPECT_EQ(results.SpriteOwner(0, true), other);
        EXPECT_TRUE(results.IsCollidedWithSpriteNamed(other->Name(), true));
        EXPECT_TRUE(results.IsCollidedWithSpriteCircle(7));
        EXPECT_TRUE(results.IsMyCircleCollided(7, 7));
    }
    const Collision2D::DGEO_C& contact = a_->GetCollisionResults().Results()->objectContacts[0];
    ASSERT_EQ(contact.currentCirclesNumber, 1);
    // b's centre is at 30 and its radius is 5, so its rim facing a is at 25.
    EXPECT_FLOAT_EQ(contact.circles[0].contactPoint[0].x, 25.0f) << "b's rim, facing a";
    // a's radius is 5, so it first touches b's rim at 25 when its centre is at 20, a point between
    // its old x of 0 and its new x of 25.
    EXPECT_FLOAT_EQ(contact.contactPosition.x, 20.0f) << "a where it first touches b";
}

TEST_F(SpritesColliding, AGameSavedInTheFrameOfTheTouchLoadsWithTheSameRecordsAndLinks)
{
    a_->MoveToXY(25.0f, 0.0f);
    NextFrame();
    // Copies are taken, not references, so the values from before the save can still be compared
    // after the load has replaced the results.
    const Collision2D::DGEO_C before = a_->GetCollisionResults().Results()->objectContacts[0];
    const Collision2D::DGEO_C beforeOther = b_->GetCollisionResults().Results()->objectContacts[0];
    // Cleared so the hook no longer reads a_ and b_ during the save and load frames; the loaded
    // sprites are looked up by name further down.
    Game().postCollision = nullptr;
    Game().RequestSave("touching");
    RunPending();
    Game().RequestLoad("touching");
    // What the loaded level holds before the load frame's own collision
    // step replaces it.
    bool checked = false;
    // The check runs once, in the first update after the load has been counted; this is before
    // that frame's collision step writes fresh records.
    Game().preUpdate = [&](float) {
        if (checked || Game().loads == 0)
            return;
        checked = true;
        // The sprites are found again by name in the loaded level's layer 0, and their records are
        // then compared with the copies taken before the save.
        Zorvel::Layer* layer = Level()->LayerAt(0);
        ASSERT_NE(layer, nullptr);
        auto* first = dynamic_cast<Zorvel::Sprite*>(layer->FindGameObject(Core::String("first")));
        auto* second = dynamic_cast<Zorvel::Sprite*>(layer->FindGameObject(Core::String("second")));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        for (auto [self, other, saved] : {std::tuple{first, second, &before}, std::tuple{second, first, &beforeOther}}) {
            const Zorvel::CollisionResultsHandle results = self->GetCollisionResults();
            ASSERT_EQ(results.SpriteCount(true), 1u);
            EXPECT_EQ(results.SpriteOwner(0, true), other);
            const Collision2D::DGEO_C& after = results.Results()->objectContacts[0];
            // The loaded record must point at the loaded sprite that is its partner, not only
            // carry the same collision id.
            EXPECT_EQ(after.otherOwner, other) << "the link to the other sprite is restored";
            EXPECT_EQ(after.id, saved->id);
            EXPECT_EQ(after.contactPosition, saved->contactPosition);
            EXPECT_EQ(after.contactOrientation, saved->contactOrientation);
            ASSERT_EQ(after.currentCirclesNumber, saved->currentCirclesNumber);
            EXPECT_EQ(after.circles[0].contactPoint[0], saved->circles[0].contactPoint[0]);
            EXPECT_EQ(after.circles[0].normal[0], saved->circles[0].normal[0]);
            EXPECT_EQ(after.circles[0].userId, saved->circles[0].userId);
        }
    };
    RunPending();
    // A single load took place, and the preUpdate hook ran its check during it.
    EXPECT_EQ(Game().loads, 1);
    EXPECT_TRUE(checked);
}

} // namespace
