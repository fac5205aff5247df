#pragma once
#include "Collision2D_MainCollisionObject.h"

#include <cstdint>

namespace Math {
class Circle2D;
}

namespace Collision2D {

/// A fixed circle of a collision layer: the circle it owns, its collision z
/// byte and a user id chosen by the level's data.
class StaticCollisionCircle : public MainCollisionObject {
public:
    /// No circle, z 0, user id 0.
    StaticCollisionCircle() = default;
    /// Deletes the owned circle.
    ~StaticCollisionCircle() override;
    StaticCollisionCircle(const StaticCollisionCircle&) = delete;
    StaticCollisionCircle& operator=(const StaticCollisionCircle&) = delete;

    /// Takes ownership of circle (deleting the one held before).
    void SetCircle(Math::Circle2D* circle);
    /// The owned circle, or null.
    Math::Circle2D* Circle() const { return circle_; }

    void SetZ(uint8_t z) { z_ = z; }
    uint8_t Z() const { return z_; }
    void SetUserId(uint32_t id) { userId_ = id; }
    uint32_t UserId() const { return userId_; }

private:
    Math::Circle2D* circle_ = nullptr;
    uint8_t z_ = 0;
    uint32_t userId_ = 0;
};

} // namespace Collision2D
