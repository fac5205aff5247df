#pragma once

namespace Physics2D {

class PhysicsEngine;

/// The callback through which the engine asks its owner for this step's
/// contacts, with the engine and the data installed with it.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

/// The rigid-body physics engine of the Game. So far it holds no bodies: its
/// steps only hand the contact-list callback its turn.
class PhysicsEngine {
public:
    virtual ~PhysicsEngine() = default;

    /// The integration step, with the frame's step in seconds.
    void Update(float dt);

    /// The step after the collision step: calls the contact-list callback,
    /// when one is installed, with this engine and the callback data.
    void PostCollisionUpdate(float dt);

    /// Empties bodies, joints and contacts (every level switch and load).
    void Reset();

    void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate_ = callback; }
    ContactListUpdate GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* data) { contactListUpdateData_ = data; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }

private:
    ContactListUpdate contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
};

} // namespace Physics2D
