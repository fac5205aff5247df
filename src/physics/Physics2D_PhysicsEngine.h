#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_MassProperties.h"

#include <cstdint>
#include <vector>

namespace Zorvel {
class GameObject;
}

namespace Physics2D {

class Force;
class RigidBody;
class PhysicsEngine;

/// The callback through which the engine asks its owner for this step's
/// contacts, with the engine and the data installed with it.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

/// The rigid-body physics engine. Bodies are addressed by id (index + 1; 0
/// is the fixed world). So far it keeps the bodies and their state; the
/// stepping, joints and contacts come later. Every operation on an id that
/// names no body answers false and changes nothing.
class PhysicsEngine {
public:
    PhysicsEngine() = default;
    ~PhysicsEngine();
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    /// Takes the body, calls its step callback once and returns its id
    /// (freed ids are reused).
    uint32_t AddRigidBody(RigidBody* body);
    /// A copy of the body owned by owner; its id, or 0 when there is none.
    uint32_t CloneRigidBody(uint32_t id, Zorvel::GameObject* owner);
    /// Deletes the body; false when there is none.
    bool RemoveRigidBody(uint32_t id);
    /// Deletes every body.
    void Reset();
    /// The body list; body id = position + 1; empty positions are null.
    const std::vector<RigidBody*>& GetRigidBodies() const { return bodies_; }

    bool SetRigidBodyPosition(uint32_t id, const Math::Vector2D& position);
    /// Degrees.
    bool SetRigidBodyOrientation(uint32_t id, float degrees);
    bool SetRigidBodyMassProperties(uint32_t id, const MassProperties& mass);
    bool GetRigidBodyMassProperties(uint32_t id, MassProperties& mass);
    bool GetRigidBodyCenterOfMass(uint32_t id, Math::Vector2D& center);
    bool SetRigidBodyVelocity(uint32_t id, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(uint32_t id, Math::Vector2D& velocity);
    /// Degrees per second.
    bool SetRigidBodyAngularVelocity(uint32_t id, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(uint32_t id, float& degreesPerSecond);
    bool AddRigidBodyForce(uint32_t id, Force* force);
    bool RemoveRigidBodyForce(uint32_t id, int32_t index);
    bool RemoveAllRigidBodyForces(uint32_t id);

    /// The integration step, with the frame's step in seconds.
    void Update(float dt);
    /// The step after the collision step: calls the contact-list callback,
    /// when one is installed, with this engine and the callback data.
    void PostCollisionUpdate(float dt);

    void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate_ = callback; }
    ContactListUpdate GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* data) { contactListUpdateData_ = data; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }

private:
    RigidBody* Body(uint32_t id) const;

    std::vector<RigidBody*> bodies_;
    ContactListUpdate contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
};

} // namespace Physics2D
