#include "Physics2D_PhysicsEngine.h"

#include "Physics2D_RigidBody.h"

#include <cstddef>

namespace Physics2D {

PhysicsEngine::~PhysicsEngine()
{
    Reset();
}

RigidBody* PhysicsEngine::Body(uint32_t id) const
{
    if (id == 0 || id > bodies_.size())
        return nullptr;
    return bodies_[id - 1];
}

uint32_t PhysicsEngine::AddRigidBody(RigidBody* body)
{
    uint32_t index = 0;
    while (index < bodies_.size() && bodies_[index] != nullptr)
        ++index;
    if (index == bodies_.size())
        bodies_.push_back(body);
    else
        bodies_[index] = body;
    if (body->GetStepCallback() != nullptr)
        body->GetStepCallback()(body, body->GetOwner());
    return index + 1;
}

uint32_t PhysicsEngine::CloneRigidBody(uint32_t id, Zorvel::GameObject* owner)
{
    const RigidBody* source = Body(id);
    if (source == nullptr)
        return 0;
    RigidBody* copy = new RigidBody(*source);
    copy->SetOwner(owner);
    return AddRigidBody(copy);
}

bool PhysicsEngine::RemoveRigidBody(uint32_t id)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    delete body;
    bodies_[id - 1] = nullptr;
    return true;
}

void PhysicsEngine::Reset()
{
    for (RigidBody* body : bodies_)
        delete body;
    bodies_.clear();
}

bool PhysicsEngine::SetRigidBodyPosition(uint32_t id, const Math::Vector2D& position)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->SetPosition(position);
    return true;
}

bool PhysicsEngine::SetRigidBodyOrientation(uint32_t id, float degrees)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->SetOrientation(degrees);
    return true;
}

bool PhysicsEngine::SetRigidBodyMassProperties(uint32_t id, const MassProperties& mass)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->mass = mass;
    return true;
}

bool PhysicsEngine::GetRigidBodyMassProperties(uint32_t id, MassProperties& mass)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    mass = body->mass;
    return true;
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(uint32_t id, Math::Vector2D& center)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    center = body->mass.centerOfMass;
    return true;
}

bool PhysicsEngine::SetRigidBodyVelocity(uint32_t id, const Math::Vector2D& velocity)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->velocity = velocity;
    return true;
}

bool PhysicsEngine::GetRigidBodyVelocity(uint32_t id, Math::Vector2D& velocity)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    velocity = body->velocity;
    return true;
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(uint32_t id, float degreesPerSecond)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->angularVelocity = degreesPerSecond;
    return true;
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(uint32_t id, float& degreesPerSecond)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    degreesPerSecond = body->angularVelocity;
    return true;
}

bool PhysicsEngine::AddRigidBodyForce(uint32_t id, Force* force)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->forces.push_back(force);
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForce(uint32_t id, int32_t index)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    if (index >= 0 && static_cast<std::size_t>(index) < body->forces.size())
        body->forces.erase(body->forces.begin() + index);
    return true;
}

bool PhysicsEngine::RemoveAllRigidBodyForces(uint32_t id)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->forces.clear();
    return true;
}

void PhysicsEngine::Update(float)
{
}

void PhysicsEngine::PostCollisionUpdate(float)
{
    if (contactListUpdate_ != nullptr)
        contactListUpdate_(this, contactListUpdateData_);
}

} // namespace Physics2D
