// GameObject: its collision entry and its rigid body.
#include "Zorvel_GameObject.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_TileMap.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_ObjectHost.h"

namespace Zorvel {

namespace {

// The engine of the current object host, or null when there is none. Every collision member below
// reaches the engine only through this. With no host they report 0, false or an empty handle.
Collision2D::CollisionEngine* Collisions()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetCollisionEngine() : nullptr;
}

Physics2D::PhysicsEngine* Physics()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetPhysicsEngine() : nullptr;
}

// Velocities shorter than this keep their direction undefined.
constexpr float ShortestDirection = 0.0005f;

} // namespace

// Only a Collision2D::MainCollisionObject is taken. For any other object, a missing engine or an
// object the engine already holds, the call returns 0 and leaves the stored id as it was.
uint32_t GameObject::AddCollision(Core::Object* object, uint8_t layer)
{
    Collision2D::CollisionEngine* collisions = Collisions();
    auto* collisionObject = dynamic_cast<Collision2D::MainCollisionObject*>(object);
    // One held already keeps its owner and its slot.
    if (collisionObject == nullptr || collisions == nullptr || collisions->Holds(object))
        return 0;
    // CollisionId compares the held object's owner with this object. Without this step the new id
    // would read back as 0.
    collisionObject->SetOwner(this);
    // The engine's answer is stored as it is, so a refused add (0) also leaves the object with no
    // collision entry.
    collisionId_ = collisions->AddObject(object, layer, position_);
    return collisionId_;
}

void GameObject::RemoveCollision()
{
    // An id that names no collision object of this object's any more is
    // only forgotten.
    if (const uint32_t id = CollisionId(); id != 0)
        Collisions()->RemoveObject(id);
    // With no collision engine the stored id is kept, as LoadedCollisionId reports it. With an
    // engine it is cleared, whether or not anything was removed.
    if (Collisions() != nullptr)
        collisionId_ = 0;
}

uint32_t GameObject::CollisionId() const
{
    Collision2D::CollisionEngine* collisions = Collisions();
    if (collisions == nullptr || collisionId_ == 0)
        return 0;
    // The owner check makes an id that now names another object's entry, such as after an engine
    // reset, read as 0 rather than as this object's.
    const auto* held = dynamic_cast<const Collision2D::MainCollisionObject*>(collisions->GetObject(collisionId_));
    return held != nullptr && held->GetOwner() == this ? collisionId_ : 0;
}

// Null when there is no entry or when the entry is of another kind, such as a tile map.
// TileMapCollisionObject below works the same way.
Collision2D::DynamicObject* GameObject::DynamicCollisionObject() const
{
    const uint32_t id = CollisionId();
    return id != 0 ? dynamic_cast<Collision2D::DynamicObject*>(Collisions()->GetObject(id)) : nullptr;
}

Collision2D::TileMap* GameObject::TileMapCollisionObject() const
{
    const uint32_t id = CollisionId();
    return id != 0 ? dynamic_cast<Collision2D::TileMap*>(Collisions()->GetObject(id)) : nullptr;
}

CollisionResultsHandle GameObject::GetCollisionResults() const
{
    const uint32_t id = CollisionId();
    // No entry gives a handle with both parts null. IsInCollision reads through it.
    if (id == 0)
        return CollisionResultsHandle(nullptr, nullptr);
    Collision2D::CollisionEngine* collisions = Collisions();
    return CollisionResultsHandle(collisions->GetDynamicObjectCollisionResults(id), collisions);
}

uint32_t GameObject::PhysicsId() const
{
    Physics2D::PhysicsEngine* physics = Physics();
    if (physics == nullptr || physicsId_ == 0)
        return 0;
    // Same rule as CollisionId: a body that this object no longer owns reads as no body.
    const Physics2D::RigidBody* body = physics->GetRigidBody(physicsId_);
    return body != nullptr && body->GetOwner() == this ? physicsId_ : 0;
}

bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& mass, int32_t integrator)
{
    Physics2D::PhysicsEngine* physics = Physics();
    // A stale id counts as no body, so a new body can be added in its place.
    if (physics == nullptr || PhysicsId() != 0)
        return false;
    // The body carries both follow callbacks and this object as owner. Engine steps then move this
    // object, starting from its current position and rotation in degrees.
    auto* body = new Physics2D::RigidBody(mass, static_cast<uint32_t>(integrator), &FollowRigidBody, &FollowRigidBodyCorrection, this);
    body->SetPosition(position_);
    body->SetOrientation(rotation_);
    physicsId_ = physics->AddRigidBody(body);
    return true;
}

bool GameObject::RemovePhysicalProperties()
{
    // The live id must be read before physicsId_ is cleared, because PhysicsId reads that field.
    // In the other order no body would ever be removed.
    const uint32_t id = PhysicsId();
    // An id that names no body of this object's any more is only forgotten.
    if (Physics() != nullptr)
        physicsId_ = 0;
    if (id == 0)
        return false;
    // The body may stay in an engine a script made; no step there moves
    // this object any more.
    Physics()->GetRigidBody(id)->SetOwner(nullptr);
    Physics()->RemoveRigidBody(id);
    return true;
}

bool GameObject::SetMassProperties(const Physics2D::MassProperties& mass)
{
    Physics2D::PhysicsEngine* physics = Physics();
    // Each body accessor passes PhysicsId() to the engine and returns the engine's result. All of
    // them are false without a physics engine.
    return physics != nullptr && physics->SetMassProperties(PhysicsId(), mass);
}

bool GameObject::GetMassProperties(Physics2D::MassProperties& mass) const
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->GetMassProperties(PhysicsId(), mass);
}

bool GameObject::CenterOfMass(Math::Point2D& center) const
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->GetRigidBodyCenterOfMass(PhysicsId(), center);
}

bool GameObject::SetVelocity(const Math::Vector2D& velocity)
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->SetRigidBodyVelocity(PhysicsId(), velocity);
}

bool GameObject::Velocity(Math::Vector2D& velocity) const
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->GetRigidBodyVelocity(PhysicsId(), velocity);
}

bool GameObject::SetAngularVelocity(float degreesPerSecond)
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->SetRigidBodyAngularVelocity(PhysicsId(), degreesPerSecond);
}

bool GameObject::AngularVelocity(float& degreesPerSecond) const
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->GetRigidBodyAngularVelocity(PhysicsId(), degreesPerSecond);
}

bool GameObject::SetSpeed(float speed)
{
    Math::Vector2D velocity;
    if (!Velocity(velocity))
        return false;
    const float length = velocity.Length();
    // For example, velocity (3, 4) has length 5, so speed 10 gives (6, 8) and speed -5 gives (-3,
    // -4). A near-zero velocity is written back unchanged, so a body at rest gains no speed.
    if (length >= ShortestDirection) {
        velocity.x = velocity.x / length * speed;
        velocity.y = velocity.y / length * speed;
    }
    return SetVelocity(velocity);
}

bool GameObject::Speed(float& speed) const
{
    Math::Vector2D velocity;
    // Zeroed first, so a failed read leaves the speed at 0.
    speed = 0.0f;
    if (!Velocity(velocity))
        return false;
    speed = velocity.Length();
    return true;
}

bool GameObject::SetVelocityDirection(const Math::Vector2D& direction)
{
    float speed = 0.0f;
    if (!Speed(speed))
        return false;
    Math::Vector2D velocity = direction;
    const float length = velocity.Length();
    // For example, direction (0, 2) with speed 5 becomes (0, 5). A direction shorter than the
    // threshold is written as the velocity, unscaled.
    if (length >= ShortestDirection) {
        velocity.x = velocity.x / length * speed;
        velocity.y = velocity.y / length * speed;
    }
    return SetVelocity(velocity);
}

bool GameObject::VelocityDirection(Math::Vector2D& direction) const
{
    Math::Vector2D velocity;
    if (!Velocity(velocity))
        return false;
    const float length = velocity.Length();
    // For example, velocity (3, 4) gives (0.6, 0.8). A near-zero velocity is returned as it is,
    // such as (0, 0).
    if (length >= ShortestDirection) {
        velocity.x /= length;
        velocity.y /= length;
    }
    direction = velocity;
    return true;
}

bool GameObject::AddForce(Physics2D::Force* force)
{
    Physics2D::PhysicsEngine* physics = Physics();
    // The engine fills forceId, but it is dropped: callers learn only success or failure.
    uint32_t forceId = 0;
    return physics != nullptr && physics->AddRigidBodyForce(PhysicsId(), force, forceId);
}

bool GameObject::RemoveForce(int32_t index)
{
    Physics2D::PhysicsEngine* physics = Physics();
    // A negative index wraps when converted, so -1 is passed as 4294967295.
    return physics != nullptr && physics->RemoveRigidBodyForce(PhysicsId(), static_cast<uint32_t>(index));
}

bool GameObject::RemoveAllForces()
{
    Physics2D::PhysicsEngine* physics = Physics();
    return physics != nullptr && physics->RemoveAllRigidBodyForces(PhysicsId());
}

} // namespace Zorvel
