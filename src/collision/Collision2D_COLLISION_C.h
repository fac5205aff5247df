#pragma once
#include "Math_Point2D.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

/// The own-shape user id that says no own shape made a contact.
constexpr uint32_t NoUserId = 0x0B724581u;

/// Base of the contact records with a shape, another moving object or a
/// collision tile map: the other party's collision id, where the recording
/// object stood and how it was turned at the contact, and how deep the
/// overlap was. Records are held by value and copied whole.
struct COLLISION_C {
    /// Collision id of the other party.
    int32_t id = 0;
    /// Position of the recording object at the contact.
    Math::Point2D contactPosition;
    /// Orientation of the recording object at the contact, degrees.
    float contactOrientation = 0.0f;
    /// Depth of the overlap, never negative.
    float penetrationDistance = 0.0f;
    /// The game object owning the other party; not saved, null after Load.
    Zorvel::GameObject* otherOwner = nullptr;

    COLLISION_C() = default;
    COLLISION_C(const COLLISION_C&) = default;
    COLLISION_C& operator=(const COLLISION_C&) = default;
    virtual ~COLLISION_C() = default;

    /// id, contactPosition, contactOrientation, penetrationDistance.
    virtual void Save(Core::File& file) const;
    /// Reads what Save wrote and forgets otherOwner; false when the file
    /// came up short or held values a record cannot take.
    virtual bool Load(Core::File& file);

    /// Bytes of the saved base part.
    static constexpr uint64_t SavedBytes = 20;
};

} // namespace Collision2D
