#pragma once
#include "Core_Object.h"

#include <cstdint>

namespace Zorvel {

/// The network identity of a networked game object: the id of the player
/// that controls it and the object's number.
class NetObjectID : public Core::Object {
public:
    /// An identity of owner (a player id) and number, rebuilt from received
    /// data or made by a change of owner.
    NetObjectID(uint32_t owner, uint32_t number) : number_(number), owner_(owner) {}

    /// A new identity for an object created on this peer: the next object
    /// number of the process-wide counter (the first is 1).
    static NetObjectID* CreateNew(uint32_t owner);

    /// The controlling player's id.
    uint32_t Owner() const { return owner_; }
    /// The object number.
    uint32_t Number() const { return number_; }
    /// True for an identity made by CreateNew.
    bool IsCreatedHere() const { return createdHere_; }

private:
    uint32_t number_;
    uint32_t owner_;
    bool createdHere_ = false;
};

} // namespace Zorvel
