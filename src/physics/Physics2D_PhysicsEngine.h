#pragma once
#include "Core_Object.h"
#include "Math_Vector2D.h"
#include "Physics2D_MassProperties.h"

#include <cstdint>
#include <vector>

namespace Zorvel {
class GameObject;
}

namespace Physics2D {

class Contact;
class Force;
class RigidBody;
class PhysicsEngine;

/// The callback through which the engine asks its owner for this step's
/// contacts, with the engine and the data installed with it.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

/// One contact joint handed to the engine for the current step, with the
/// ids of its two bodies (body B 0: the fixed world).
struct ContactEntry {
    uint32_t bodyA;
    uint32_t bodyB;
    Contact* contact;
};

/// The rigid-body physics engine. Bodies are addressed by id (index + 1; 0
/// is the fixed world). So far it keeps the bodies, their state and the
/// contacts of the current step; the stepping, the joints and the solver
/// come later. Every operation on an id that names no body answers false and
/// changes nothing. Saved games hold it as an object reference.
class PhysicsEngine : public Core::Object {
public:
    PhysicsEngine() = default;
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    /// Takes the body, calls its step callback once and returns its id
    /// (freed ids are reused).
    uint32_t AddRigidBody(RigidBody* body);
    /// A copy of the body owned by owner; its id, or 0 when there is none.
    uint32_t CloneRigidBody(uint32_t id, Zorvel::GameObject* owner);
    /// Deletes the body; false when there is none.
    bool RemoveRigidBody(uint32_t id);
    /// Deletes every body and every contact.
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
    /// The step after the collision step: drops the previous step's
    /// contacts, then calls the contact-list callback, when one is
    /// installed, with this engine and the callback data.
    void PostCollisionUpdate(float dt);

    /// Adds a contact joint between body A and body B (0: the fixed world)
    /// to this step; the engine owns it from then on.
    void AddContact(uint32_t bodyA, uint32_t bodyB, Contact* contact);
    /// The contacts of the current step, in the order they were added.
    const std::vector<ContactEntry>& GetContacts() const { return contacts_; }

    /// "Physics2D::PhysicsEngine".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The body list: a u32 slot count, then per slot a presence byte and,
    /// for a body, its mass properties, integrator, position, orientation,
    /// velocity and angular velocity. Callbacks, owners, forces, contacts
    /// and the contact-list callback are not written.
    void Save(Core::File* file) override;
    /// Reads what Save wrote in place of the bodies held (bodies come back
    /// without callbacks and owners; the loader re-links them). A count
    /// larger than the file can hold fails the read and adds nothing.
    void Load(Core::File* file) override;

    void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate_ = callback; }
    ContactListUpdate GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* data) { contactListUpdateData_ = data; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }

private:
    RigidBody* Body(uint32_t id) const;
    void DeleteContacts();

    std::vector<RigidBody*> bodies_;
    std::vector<ContactEntry> contacts_;
    ContactListUpdate contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
};

} // namespace Physics2D
