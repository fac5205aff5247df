#pragma once
#include "Core_Object.h"

#include <cstdint>

namespace Zorvel {

/// The network identity of a networked game object: the id of the player
/// that controls it and the object's number.
class NetObjectID : public Core::Object {
public:
    /// An identity of owner (a player id) and number.
    NetObjectID(uint32_t owner, uint32_t number) : number_(number), owner_(owner) {}

    /// The controlling player's id.
    uint32_t Owner() const { return owner_; }
    /// The object number.
    uint32_t Number() const { return number_; }

private:
    uint32_t number_;
    uint32_t owner_;
};

} // namespace Zorvel
