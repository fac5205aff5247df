#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core { class File; }

namespace Physics2D {

class Force;
class RigidBody;

/// The external forces of one rigid body, held by index: a removed force's
/// slot is reused (last freed first) before the list grows.
class Forces {
public:
    Forces() = default;

    void SetBody(RigidBody* body) { body_ = body; }
    RigidBody* GetBody() const { return body_; }
    /// Binds the list and every force in it to body without moving the
    /// forces' local points (after a load).
    void Rebind(RigidBody* body);

    /// Binds the force to the list's body and stores it; returns its index.
    uint32_t AddForce(Force* force);
    /// Empties the slot; false when it is out of range or already empty.
    bool RemoveForce(uint32_t index);
    /// Empties every slot in increasing index order; true.
    bool RemoveAllForces();
    /// Updates every force and adds its evaluated force and torque to the
    /// sums; a force that has lived its time contributes once more and is
    /// removed.
    void UpdateForces(float dt, Math::Vector2D& force, float& torque);

    /// The slots in index order (null for a free slot).
    const std::vector<Core::ObjectPtr>& GetSlots() const { return slots_; }

    /// The free indices (top of the stack first), then the slots as object
    /// references.
    void Save(Core::File& file) const;
    /// Reads what Save wrote in place of the list held. Free indices that
    /// name no empty slot are dropped, so no force can be overwritten.
    void Load(Core::File& file);

private:
    std::vector<Core::ObjectPtr> slots_;
    std::vector<uint32_t> freeSlots_; // the back is the top of the stack
    RigidBody* body_ = nullptr;
};

} // namespace Physics2D
