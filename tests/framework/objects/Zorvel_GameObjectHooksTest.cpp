#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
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

// A body and a collision object name their object without keeping it:
// whatever else holds them once the object has been deleted finds no owner,
// and a new object made then (at the freed address, if it gets it) is not
// taken for it: the body's step leaves it where it is.
TEST(GameObjectHooks, ABodyAndACollisionObjectNameNoOwnerOnceItHasGone)
{
    TestHost host;
    host.collisions.AddLayer();
    Core::ObjectPtr owner(new GameObject());
    GameObject& object = *owner.GetAs<GameObject>();
    ASSERT_TRUE(object.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    const Core::ObjectPtr collision(new Collision2D::DynamicObject());
    ASSERT_NE(object.AddCollision(collision.Get(), 0), 0u);
    const Core::ObjectPtr body(host.physics.GetRigidBody(object.PhysicsId()));
    auto* heldBody = body.GetAs<Physics2D::RigidBody>();
    auto* heldCollision = collision.GetAs<Collision2D::DynamicObject>();
    ASSERT_EQ(heldBody->GetOwner(), &object);
    ASSERT_EQ(heldCollision->GetOwner(), &object);
    heldBody->SetVelocity(Math::Vector2D(10.0f, 0.0f));

    owner.Reset();
    EXPECT_EQ(heldBody->GetOwner(), nullptr);
    EXPECT_EQ(heldCollision->GetOwner(), nullptr);
    const Core::ObjectPtr later(new GameObject());
    later.GetAs<GameObject>()->MoveToXY(3.0f, 4.0f);
    EXPECT_EQ(heldBody->GetOwner(), nullptr);
    EXPECT_EQ(heldCollision->GetOwner(), nullptr);
    heldBody->Update(Physics2D::PhysicsEngine::StepSettings(false));
    heldBody->UpdateTransform(false);
    EXPECT_EQ(later.GetAs<GameObject>()->Position().x, 3.0f);
    EXPECT_EQ(later.GetAs<GameObject>()->Position().y, 4.0f);
}

// An object's physics id names its own body only: once the engine has been
// emptied, or the body removed by its id, the id reads as 0, and another
// object's body under the same id is not reached through it.
TEST(GameObjectHooks, AnIdLeftNamingAnotherObjectsBodyReadsAsNone)
{
    const struct {
        const char* what;
        void (*drop)(Physics2D::PhysicsEngine& physics, uint32_t id);
    } cases[] = {
        {"the engine emptied", [](Physics2D::PhysicsEngine& physics, uint32_t) { physics.Reset(); }},
        {"the body removed by its id",
         [](Physics2D::PhysicsEngine& physics, uint32_t id) { physics.RemoveRigidBody(id); }},
    };
    const Physics2D::MassProperties mass(1.0f, 1.0f, Math::Vector2D());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        TestHost host;
        GameObject kept;
        ASSERT_TRUE(kept.AddPhysicalProperties(mass, 0));
        const uint32_t id = kept.PhysicsId();
        row.drop(host.physics, id);
        GameObject other;
        ASSERT_TRUE(other.AddPhysicalProperties(mass, 0));
        ASSERT_EQ(other.PhysicsId(), id);

        EXPECT_EQ(kept.PhysicsId(), 0u);
        EXPECT_FALSE(kept.SetVelocity(Math::Vector2D(5.0f, 0.0f)));
        kept.MoveToXY(50.0f, 60.0f);
        EXPECT_FALSE(kept.RemovePhysicalProperties());
        Math::Vector2D velocity(1.0f, 1.0f);
        ASSERT_TRUE(other.Velocity(velocity));
        EXPECT_EQ(velocity, Math::Vector2D());
        EXPECT_EQ(host.physics.GetRigidBody(id)->GetPosition(), Math::Vector2D());
        // It may take a body of its own again.
        EXPECT_TRUE(kept.AddPhysicalProperties(mass, 0));
        EXPECT_NE(kept.PhysicsId(), id);
        other.Release();
        kept.Release();
    }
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

// An object's collision id names its own collision object only: once the
// engine has been reset, or the entry removed by its id, the id reads as 0,
// and another object's entry under the same id is not reached through it.
TEST(GameObjectHooks, ACollisionIdLeftNamingAnotherObjectsEntryReadsAsNone)
{
    const struct {
        const char* what;
        void (*drop)(Collision2D::CollisionEngine& collisions, uint32_t id);
    } cases[] = {
        {"the engine reset",
         [](Collision2D::CollisionEngine& collisions, uint32_t) {
             collisions.Reset();
             collisions.AddLayer();
         }},
        {"the entry removed by its id",
         [](Collision2D::CollisionEngine& collisions, uint32_t id) { collisions.RemoveObject(id); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        TestHost host;
        host.collisions.AddLayer();
        GameObject kept;
        ASSERT_NE(kept.AddCollision(new Collision2D::DynamicObject(), 0), 0u);
        const uint32_t id = kept.CollisionId();
        row.drop(host.collisions, id);
        GameObject other;
        other.MoveToXY(1.0f, 2.0f);
        ASSERT_EQ(other.AddCollision(new Collision2D::DynamicObject(), 0), id);
        Collision2D::DynamicObject* entry = host.collisions.GetDynamicObject(id);

        EXPECT_EQ(kept.CollisionId(), 0u);
        EXPECT_EQ(kept.DynamicCollisionObject(), nullptr);
        kept.MoveToXY(50.0f, 60.0f);
        EXPECT_EQ(entry->pose.position, Math::Vector2D(1.0f, 2.0f));
        kept.RemoveCollision();
        EXPECT_EQ(host.collisions.GetDynamicObject(id), entry);
        EXPECT_EQ(other.CollisionId(), id);
        // It may take a collision object of its own again.
        EXPECT_NE(kept.AddCollision(new Collision2D::DynamicObject(), 0), 0u);
        EXPECT_NE(kept.CollisionId(), id);
        EXPECT_NE(kept.CollisionId(), 0u);
        other.Release();
        kept.Release();
    }
}

// A collision object the engine holds is not added again, whether its own
// object or another gives it: the call gives 0, the owner and both ids stay,
// and the one entry goes when its owner removes it.
TEST(GameObjectHooks, ACollisionObjectTheEngineHoldsIsNotAddedAgain)
{
    for (const bool byAnother : {false, true}) {
        SCOPED_TRACE(byAnother ? "given to another object" : "given to its object again");
        TestHost host;
        host.collisions.AddLayer();
        host.collisions.AddLayer();
        GameObject first;
        GameObject second;
        const Core::ObjectPtr held(new Collision2D::DynamicObject());
        const uint32_t id = first.AddCollision(held.Get(), 0);
        ASSERT_NE(id, 0u);
        GameObject& giver = byAnother ? second : first;
        EXPECT_EQ(giver.AddCollision(held.Get(), 0), 0u);
        EXPECT_EQ(giver.AddCollision(held.Get(), 1), 0u);
        EXPECT_EQ(held.GetAs<Collision2D::DynamicObject>()->GetOwner(), &first);
        EXPECT_EQ(first.CollisionId(), id);
        EXPECT_EQ(second.CollisionId(), 0u);
        EXPECT_EQ(host.collisions.Layer(0)->GetDynamicCount(), 2);
        EXPECT_EQ(host.collisions.Layer(1)->GetDynamicCount(), 1);

        first.RemoveCollision();
        EXPECT_FALSE(host.collisions.Holds(held.Get()));
        first.Release();
        second.Release();
    }
}

// An object that removes its physical properties leaves its body naming no
// owner: an engine that still steps the body moves the object no more.
TEST(GameObjectHooks, ABodyRemovedFromItsObjectMovesItNoMore)
{
    TestHost host;
    GameObject object;
    object.MoveToXY(3.0f, 4.0f);
    ASSERT_TRUE(object.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    const Core::ObjectPtr body(host.physics.GetRigidBody(object.PhysicsId()));
    auto* held = body.GetAs<Physics2D::RigidBody>();
    held->SetVelocity(Math::Vector2D(10.0f, 0.0f));

    ASSERT_TRUE(object.RemovePhysicalProperties());
    EXPECT_EQ(held->GetOwner(), nullptr);
    held->Update(Physics2D::PhysicsEngine::StepSettings(false));
    held->UpdateTransform(false);
    EXPECT_EQ(object.Position().x, 3.0f);
    EXPECT_EQ(object.Position().y, 4.0f);
    object.Release();
}

} // namespace
