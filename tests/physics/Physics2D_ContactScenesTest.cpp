// Contact scenes with known answers: a box sliding down a slope with
// friction, a box held by friction on a slope, and a stack of boxes coming
// to rest. The contacts are made here each frame, as the game's collision
// step would report them: the bottom corners of a box that reach into the
// ground plane or into the top face of the box below it.
#include "PhysicsTestSupport.h"

#include "Physics2D_Contact.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointNail.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using physicstest::PhysicsFixture;

constexpr float FrameDt = 1.0f / 60.0f;
constexpr float Gravity = 10.0f;
constexpr float Half = 0.5f; // half the side of a unit box
constexpr float DegreesToRadians = 0.017453292f;

class BoxScene : public PhysicsFixture {
protected:
    BoxScene()
    {
        engine.SetAccuracy(150);
        engine.SetContactListUpdate(&BoxScene::MakeContacts);
        engine.SetContactListUpdateData(this);
    }

    /// A unit box of mass 1 under gravity, turned by degrees; its id.
    uint32_t AddBox(const Math::Vector2D& centre, float degrees = 0.0f)
    {
        const float inertia = (2.0f * Half) * (2.0f * Half) * 2.0f / 12.0f;
        const uint32_t id = AddBody(1.0f, inertia, centre);
        Body(id).SetOrientation(degrees);
        Body(id).AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), Gravity));
        boxes_.push_back(id);
        return id;
    }

    /// The ground: the line through the origin at degrees from the x axis.
    void SetGround(float degrees, float friction)
    {
        const float a = degrees * DegreesToRadians;
        groundNormal_ = Math::Vector2D(-std::sin(a), std::cos(a));
        friction_ = friction;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Update(FrameDt);
            engine.PostCollisionUpdate(FrameDt);
        }
    }

    std::vector<Math::Vector2D> Positions()
    {
        std::vector<Math::Vector2D> positions;
        for (uint32_t id : boxes_)
            positions.push_back(Body(id).GetPosition());
        return positions;
    }

    /// FNV-1a over the bits of every box's position, orientation, velocity
    /// and angular velocity: any change in the solver's arithmetic shows.
    uint64_t StateHash()
    {
        uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](float value) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int k = 0; k < 4; ++k) {
                hash ^= (bits >> (8 * k)) & 0xffu;
                hash *= 1099511628211ull;
            }
        };
        for (uint32_t id : boxes_) {
            Physics2D::RigidBody& body = Body(id);
            for (float value : {body.GetPosition().x, body.GetPosition().y, body.GetOrientation(),
                                body.GetVelocity().x, body.GetVelocity().y, body.GetAngularVelocity()})
                mix(value);
        }
        return hash;
    }

    std::vector<uint32_t> boxes_;
    /// Contacts through the engine's AddContact that makes them.
    bool engineMadeContacts_ = false;

private:
    // The corners of a box's bottom face, in the world.
    static void BottomCorners(Physics2D::RigidBody& box, Math::Vector2D corners[2])
    {
        const Math::Matrix3x3& matrix = box.GetMatrix();
        corners[0] = Math::Matrix3x3::TransformPoint(matrix, Math::Vector2D(-Half, -Half));
        corners[1] = Math::Matrix3x3::TransformPoint(matrix, Math::Vector2D(Half, -Half));
    }

    static Math::Vector2D Up(Physics2D::RigidBody& box)
    {
        const float a = box.GetOrientation() * DegreesToRadians;
        return Math::Vector2D(-std::sin(a), std::cos(a));
    }

    // One contact, made here or by the engine, which may use a dropped one
    // again.
    void Add(Physics2D::PhysicsEngine& physics, uint32_t id1, uint32_t id2, const Math::Vector2D& point,
             const Math::Vector2D& normal, const Math::Vector2D& reference1, const Math::Vector2D& reference2,
             float depth) const
    {
        if (engineMadeContacts_)
            physics.AddContact(id1, id2, point, normal, reference1, reference2, depth, 0.0f, friction_, 1);
        else
            physics.AddContact(id1, id2,
                               new Physics2D::Contact(point, normal, reference1, reference2, depth, 0.0f, friction_, 1));
    }

    static void MakeContacts(Physics2D::PhysicsEngine* physics, void* data)
    {
        auto& scene = *static_cast<BoxScene*>(data);
        for (std::size_t k = 0; k < scene.boxes_.size(); ++k) {
            Physics2D::RigidBody& box = *physics->GetRigidBody(scene.boxes_[k]);
            Math::Vector2D corners[2];
            BottomCorners(box, corners);
            for (const Math::Vector2D& corner : corners) {
                // The first box stands on the ground, each other one on the
                // box below it.
                if (k == 0) {
                    const float depth = -corner.Dot(scene.groundNormal_);
                    if (depth >= 0.0f)
                        scene.Add(*physics, scene.boxes_[k], 0, corner, scene.groundNormal_, box.GetPosition(),
                                  Math::Vector2D(), depth);
                    continue;
                }
                Physics2D::RigidBody& below = *physics->GetRigidBody(scene.boxes_[k - 1]);
                const Math::Vector2D up = Up(below);
                const float depth = (below.GetPosition() + up * Half - corner).Dot(up);
                if (depth >= 0.0f)
                    scene.Add(*physics, scene.boxes_[k], scene.boxes_[k - 1], corner, up, box.GetPosition(),
                              below.GetPosition(), depth);
            }
        }
    }

    Math::Vector2D groundNormal_{0.0f, 1.0f};
    float friction_ = 0.5f;
};

// A box resting on a slope of the given angle, its bottom face on it.
Math::Vector2D OnSlope(float degrees, float along)
{
    const float a = degrees * DegreesToRadians;
    const Math::Vector2D downhill(-std::cos(a), -std::sin(a));
    const Math::Vector2D normal(-std::sin(a), std::cos(a));
    return downhill * -along + normal * Half;
}

TEST_F(BoxScene, ABoxSlidesDownASlopeAtTheAccelerationFrictionLeaves)
{
    struct Case {
        float degrees, friction;
    };
    for (const Case c : {Case{30.0f, 0.2f}, Case{30.0f, 0.4f}, Case{45.0f, 0.5f}, Case{30.0f, 0.0f}}) {
        engine.Reset();
        boxes_.clear();
        SetGround(c.degrees, c.friction);
        const uint32_t box = AddBox(OnSlope(c.degrees, 0.0f), c.degrees);
        const float a = c.degrees * DegreesToRadians;
        const Math::Vector2D downhill(-std::cos(a), -std::sin(a));
        Frames(30);
        const float speed0 = Body(box).GetVelocity().Dot(downhill);
        const int frames = 60;
        Frames(frames);
        const float speed1 = Body(box).GetVelocity().Dot(downhill);
        const float expected = Gravity * (std::sin(a) - c.friction * std::cos(a));
        EXPECT_NEAR((speed1 - speed0) / (frames * FrameDt), expected, 0.005f * Gravity)
            << c.degrees << " degrees, friction " << c.friction;
        const Math::Vector2D normal(-std::sin(a), std::cos(a));
        EXPECT_NEAR(Body(box).GetPosition().Dot(normal), Half, 0.02f) << "stays on the slope, " << c.degrees;
        EXPECT_NEAR(Body(box).GetOrientation(), c.degrees, 1.0f) << "slides without tipping, " << c.degrees;
    }
}

TEST_F(BoxScene, FrictionOfAtLeastTheSlopesTangentHoldsABoxInPlace)
{
    for (float friction : {0.6f, 1.0f}) { // tan 30 degrees = 0.577
        engine.Reset();
        boxes_.clear();
        SetGround(30.0f, friction);
        const Math::Vector2D start = OnSlope(30.0f, 0.0f);
        const uint32_t box = AddBox(start, 30.0f);
        Frames(180);
        EXPECT_LT((Body(box).GetPosition() - start).Length(), 0.02f) << friction;
        EXPECT_LT(Body(box).GetVelocity().Length(), 0.02f) << friction;
    }
}

TEST_F(BoxScene, AStackOfFiveBoxesComesToRestAndStays)
{
    SetGround(0.0f, 0.5f);
    for (int k = 0; k < 5; ++k)
        AddBox(Math::Vector2D(0.0f, Half + 2.0f * Half * static_cast<float>(k)));
    Frames(60);
    const std::vector<Math::Vector2D> settled = Positions();
    Frames(4 * 60);
    const std::vector<Math::Vector2D> later = Positions();
    for (std::size_t k = 0; k < later.size(); ++k) {
        EXPECT_LT((later[k] - settled[k]).Length(), 0.01f) << "box " << k << " keeps still";
        EXPECT_NEAR(later[k].x, 0.0f, 0.01f) << "box " << k;
        EXPECT_NEAR(later[k].y, Half + static_cast<float>(k), 0.01f) << "box " << k << " sinks little";
        EXPECT_NEAR(Body(boxes_[k]).GetOrientation(), 0.0f, 0.5f) << "box " << k;
        EXPECT_LT(Body(boxes_[k]).GetVelocity().Length(), 0.02f) << "box " << k;
    }
}

// A leaning stack with the top box nailed to the world: contacts that slip
// and stick, friction rows at their bounds, joint rows among contact rows,
// with the solver's warm start off and on. The state after a fixed number of
// frames is pinned to the bit, on the solver's fast route and on its
// reference route alike, so that both must do exactly the same arithmetic;
// contacts that the engine makes, from the ones it dropped, give the same
// bits as new ones.
TEST_F(BoxScene, ALeaningNailedStackEndsInTheSameStateToTheBit)
{
    struct Case {
        bool warmStart;
        bool engineMade;
        uint64_t hash;
    };
    // Each route runs the cases in this order: a warm start begins from the
    // multipliers the case before it left.
    using Route = Physics2D::ConstraintSolver::Route;
    for (const Route route : {Route::Fast, Route::Reference})
        for (const Case c : {Case{false, false, 0xa01504515d9b0bd2ull}, Case{true, false, 0xc8fc13391b0a7b72ull},
                             Case{false, true, 0xa01504515d9b0bd2ull}, Case{true, true, 0xc8fc13391b0a7b72ull}}) {
            engine.Reset();
            engine.GetSolver().SetRoute(route);
            boxes_.clear();
            engineMadeContacts_ = c.engineMade;
            engine.SetAccuracy(20);
            engine.GetSolver().SetWarmStart(c.warmStart);
            SetGround(5.0f, 0.4f);
            for (int k = 0; k < 6; ++k)
                AddBox(Math::Vector2D(0.15f * static_cast<float>(k), Half + 2.0f * Half * static_cast<float>(k)),
                       3.0f * static_cast<float>(k));
            ASSERT_NE(engine.AddJoint(boxes_.back(), 0,
                                      new Physics2D::JointNail(Math::Vector2D(0.75f, 6.0f), 0.2f)),
                      nullptr);
            Frames(90);
            EXPECT_EQ(StateHash(), c.hash) << "warm start " << c.warmStart << ", engine-made " << c.engineMade
                                           << ", reference route " << (route == Route::Reference);
        }
}

} // namespace
