#include "Collision2D_CollisionEngine.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_ObjectHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Zorvel::GameObject;

// A host with real engines and a record of the layer calls.
class TestHost : public Zorvel::ObjectHost {
public:
    TestHost() { SetCurrent(this); }
    ~TestHost() override { SetCurrent(nullptr); }
    Collision2D::CollisionEngine* GetCollisionEngine() override { return &collisions; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return &physics; }
    void EraseGameObject(Core::Object*, GameObject* object) override { erased.push_back(object); }
    void RenameIndex(Core::Object*, GameObject*, const Core::String& oldName, const Core::String& newName) override
    {
        renames.push_back(std::string(oldName.c_str()) + ">" + newName.c_str());
    }

    Collision2D::CollisionEngine collisions;
    Physics2D::PhysicsEngine physics;
    std::vector<GameObject*> erased;
    std::vector<std::string> renames;
};

TEST(GameObjectHooks, RigidBodyFollowsTheObjectAndClonesGetTheirOwn)
{
    TestHost host;
    GameObject object;
    object.MoveToXY(1.0f, 2.0f);
    Physics2D::MassProperties mass;
    mass.SetMass(2.0f);
    ASSERT_TRUE(object.AddPhysicalProperties(mass, 0));
    EXPECT_FALSE(object.AddPhysicalProperties(mass, 0));
    const uint32_t id = object.PhysicsId();
    ASSERT_NE(id, 0u);
    object.MoveToXY(5.0f, 6.0f);
    object.ChangeRotation(45.0f);
    const Physics2D::RigidBody* body = host.physics.GetRigidBody(id);
    EXPECT_EQ(body->GetPosition().x, 5.0f);
    EXPECT_EQ(body->GetOrientation(), 45.0f);
    object.ChangeScale(3.0f, 3.0f);
    EXPECT_EQ(body->GetPosition().y, 6.0f);

    std::unique_ptr<GameObject> clone(object.Create());
    EXPECT_NE(clone->PhysicsId(), 0u);
    EXPECT_NE(clone->PhysicsId(), id);
    clone->Release();
    EXPECT_EQ(host.physics.GetRigidBody(id), body);

    ASSERT_TRUE(object.SetVelocity(Math::Vector2D(3.0f, 4.0f)));
    ASSERT_TRUE(object.SetSpeed(5.0f));
    Math::Vector2D velocity;
    object.Velocity(velocity);
    EXPECT_FLOAT_EQ(velocity.x, 3.0f);
    EXPECT_FLOAT_EQ(velocity.y, 4.0f);
    EXPECT_TRUE(object.RemovePhysicalProperties());
    EXPECT_FALSE(object.SetSpeed(5.0f));
}

TEST(GameObjectHooks, LayerHearsOfRenamesAndDestroyRequests)
{
    TestHost host;
    Core::Object layer;
    GameObject object;
    object.ChangeLayer(&layer);
    object.ChangeName("a");
    object.ChangeName("a");
    object.RequestDestroy();
    object.RequestDestroy();
    ASSERT_EQ(host.renames.size(), 1u);
    EXPECT_EQ(host.renames[0], ">a");
    ASSERT_EQ(host.erased.size(), 1u);
    EXPECT_EQ(host.erased[0], &object);
    object.Release();
    EXPECT_EQ(object.OwningLayer(), nullptr);
}

TEST(GameObjectHooks, WithoutACollisionEntryEveryQueryIsEmpty)
{
    TestHost host;
    GameObject object;
    EXPECT_EQ(object.AddCollision(nullptr, 0), 0u);
    EXPECT_EQ(object.CollisionId(), 0u);
    EXPECT_FALSE(object.IsInCollision());
    EXPECT_EQ(object.DynamicCollisionObject(), nullptr);
    EXPECT_EQ(object.GetCollisionResults().SpriteCount(true), 0u);
}

} // namespace
