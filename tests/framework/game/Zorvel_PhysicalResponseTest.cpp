// Collision and physics together in a running game: two round objects with
// rigid bodies fly at each other; the collision step finds their contact,
// the Game turns it into physics contacts and the bodies bounce apart
// instead of passing through, at the restitution FilterContact leaves them;
// a FilterContact that vetoes the pair lets them pass.
#include "SavedGameTestSupport.h"

#include "CollisionGameSupport.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_PhysicsEngine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using savedgame::SavedGameFixture;

constexpr float Radius = 10.0f;
constexpr float Speed = 120.0f;

class PhysicalResponse : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        Start();
        layer_ = static_cast<uint8_t>(Game().CollisionEngine()->AddLayer());
        auto* frame = new Collision2D::CollisionFrame();
        frame->AddCircle(Math::Point2D(0.0f, 0.0f), Radius, 1, false);
        frame->SetBoundingRectangle(Collision2D::ZorRect(Radius, -Radius, Radius, -Radius), false);
        actor_ = savedgame::AddOneFrameActor(Game(), frame);
        a_ = MakeBall(0.0f, Speed);
        b_ = MakeBall(70.0f, -Speed);
        Game().filter = [this](Zorvel::GameObject* a, Zorvel::GameObject* b, float& restitution, float& friction) {
            log_.push_back(std::string(a == a_ ? "A" : "B") + " with " + (b == a_ ? "A" : b == b_ ? "B" : "world") +
                           " " + std::to_string(restitution).substr(0, 3) + " " + std::to_string(friction).substr(0, 3));
            if (restitution_ >= 0.0f)
                restitution = restitution_;
            return !veto_;
        };
    }

    // A ball of radius 10 in geometric collision mode with a body of mass
    // 1, at x on the x axis, moving along it at vx.
    Zorvel::GameObject* MakeBall(float x, float vx)
    {
        Zorvel::GameObject* object = savedgame::AddCollidingObject(Game(), held_, actor_, layer_, x, 1);
        EXPECT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 50.0f, Math::Vector2D()), 0));
        EXPECT_TRUE(object->SetVelocity(Math::Vector2D(vx, 0.0f)));
        return object;
    }

    static float VelocityX(Zorvel::GameObject* object)
    {
        Math::Vector2D velocity;
        EXPECT_TRUE(object->Velocity(velocity));
        return velocity.x;
    }

    // Frames of 16 ms until both balls have flown for a second; the first
    // frame in which the Game was asked about a contact, -1 for none.
    int Fly()
    {
        int firstContact = -1;
        for (int frame = 0; frame < 60; ++frame) {
            RunFrame(16);
            if (firstContact < 0 && !log_.empty())
                firstContact = frame;
            gapAtWorst_ = std::min(gapAtWorst_, b_->Position().x - a_->Position().x);
        }
        return firstContact;
    }

    uint8_t layer_ = 0;
    Collision2D::CollisionActor* actor_ = nullptr;
    Zorvel::GameObject* a_ = nullptr;
    Zorvel::GameObject* b_ = nullptr;
    std::vector<Core::ObjectPtr> held_;
    std::vector<std::string> log_;
    bool veto_ = false;
    /// The restitution the hook gives every contact; below 0 it keeps the
    /// default.
    float restitution_ = -1.0f;
    float gapAtWorst_ = 1e9f;
};

TEST_F(PhysicalResponse, BallsThatMeetBounceApartWithTheDefaultRestitution)
{
    const int firstContact = Fly();
    // The balls close 50 units at 240 units a second: about 13 frames.
    ASSERT_GE(firstContact, 10) << "no contact before they meet";
    ASSERT_LE(firstContact, 16);
    EXPECT_EQ(log_, (std::vector<std::string>{"A with B 0.3 0.5", "B with A 0.3 0.5"}))
        << "one contact point, reported by each ball, with the defaults";
    EXPECT_GT(gapAtWorst_, 2.0f * Radius - 1.0f) << "they never pass into each other";
    EXPECT_LT(a_->Position().x, b_->Position().x);
    const float va = VelocityX(a_);
    const float vb = VelocityX(b_);
    EXPECT_LT(va, 0.0f) << "A turned back";
    EXPECT_GT(vb, 0.0f) << "B turned back";
    EXPECT_NEAR(vb, 0.3f * Speed, 0.02f * Speed) << "B leaves at the restitution of the impact speed";
    EXPECT_NEAR(va, -vb, 0.01f * Speed) << "equal masses part symmetrically";
}

TEST_F(PhysicalResponse, ARestitutionSetByTheFilterIsTheBounce)
{
    restitution_ = 0.8f;
    Fly();
    EXPECT_NEAR(VelocityX(b_), 0.8f * Speed, 0.02f * Speed);
    EXPECT_NEAR(VelocityX(a_), -0.8f * Speed, 0.02f * Speed);
}

TEST_F(PhysicalResponse, AVetoingFilterLetsTheBallsPassThrough)
{
    veto_ = true;
    const int firstContact = Fly();
    EXPECT_GE(firstContact, 10) << "the collision step still reports the contact";
    EXPECT_TRUE(Game().PhysicsEngine()->GetContacts().empty());
    EXPECT_GT(a_->Position().x, b_->Position().x) << "A flew through B";
    EXPECT_FLOAT_EQ(VelocityX(a_), Speed);
    EXPECT_FLOAT_EQ(VelocityX(b_), -Speed);
}

} // namespace
