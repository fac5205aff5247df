/*
 * Keeps one body's forces in index slots with a stack of freed indices, so an index from AddForce
 * stays valid until that slot is removed. UpdateForces sums every force's evaluation each step and
 * frees the slots of expired forces for reuse. Load rebuilds slots and stack from what Save wrote,
 * and Rebind then binds the loaded forces to the body.
 */
#include "Physics2D_Forces.h"

#include "Core_File.h"
#include "Physics2D_Force.h"

#include <algorithm>

namespace Physics2D {

void Forces::Rebind(RigidBody* body)
{
    body_ = body;
    for (const Core::ObjectPtr& slot : slots_)
        if (slot)
            slot.GetAs<Force>()->Rebind(body);
}

uint32_t Forces::AddForce(Force* force)
{
    // The force is bound before storing, so its local point is taken in this list's body frame, or
    // the world point is kept when no body is set.
    force->Initialize(body_);
    if (freeSlots_.empty()) {
        slots_.emplace_back(force);
        return static_cast<uint32_t>(slots_.size() - 1);
    }
    // For example, freeing 2 and then 5 makes the next adds return 5, then 2, and only after that
    // grow the list.
    const uint32_t index = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[index] = force;
    return index;
}

bool Forces::RemoveForce(uint32_t index)
{
    if (index >= slots_.size() || !slots_[index])
        return false;
    slots_[index].Reset();
    freeSlots_.push_back(index);
    return true;
}

bool Forces::RemoveAllForces()
{
    for (uint32_t i = 0; i < slots_.size(); ++i)
        RemoveForce(i);
    return true;
}

void Forces::UpdateForces(float dt, Math::Vector2D& force, float& torque)
{
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i])
            continue;
        // Held here while it runs: removing it must not delete it early.
        const Core::ObjectPtr hold = slots_[i];
        Force* current = hold.GetAs<Force>();
        const bool alive = current->Update(dt);
        // The evaluation is summed before removal, so an expiring force still counts in its last
        // step.
        force += current->GetEvaluatedForce();
        torque += current->GetEvaluatedTorque();
        if (!alive)
            RemoveForce(i);
    }
}

void Forces::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(freeSlots_.size()));
    // Iterating in reverse writes the top of the stack first.
    for (auto it = freeSlots_.rbegin(); it != freeSlots_.rend(); ++it)
        Core::File::WriteInt32(file, *it);
    Core::File::WriteInt32(file, static_cast<uint32_t>(slots_.size()));
    for (const Core::ObjectPtr& slot : slots_)
        file.WriteObject(slot.Get());
}

void Forces::Load(Core::File& file)
{
    slots_.clear();
    freeSlots_.clear();
    uint32_t freeCount = 0;
    Core::File::ReadInt32(file, freeCount);
    // Each free index takes four bytes; if the check fails, the list stays empty, as cleared
    // above.
    if (!file.CheckCount(freeCount, 4))
        return;
    std::vector<uint32_t> topFirst(freeCount);
    for (uint32_t& index : topFirst)
        Core::File::ReadInt32(file, index);
    uint32_t slotCount = 0;
    Core::File::ReadInt32(file, slotCount);
    // Every reference takes at least its presence byte.
    if (!file.CheckCount(slotCount, 1))
        return;
    slots_.resize(slotCount);
    for (Core::ObjectPtr& slot : slots_)
        slot = file.ReadObjectAs<Force>();
    // Pushing in reverse makes the first saved index the back again; for example, a saved [5,2]
    // pushes 2 and then 5.
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
        // An index must name an existing empty slot that is not already listed, so duplicates and
        // indices of loaded forces are dropped.
        const bool usable = *it < slots_.size() && !slots_[*it] &&
                            std::find(freeSlots_.begin(), freeSlots_.end(), *it) == freeSlots_.end();
        if (usable)
            freeSlots_.push_back(*it);
    }
}

} // namespace Physics2D
