#pragma once
#include "Collision2D_MainCollisionObject.h"

#include <cstdint>

namespace Math {
class LineSegment2D;
}

namespace Collision2D {

/// A fixed line segment of a collision layer: the segment it owns, its
/// collision z byte and a user id chosen by the level's data.
class StaticCollisionLineSegment : public MainCollisionObject {
public:
    /// No segment, z 0, user id 0.
    StaticCollisionLineSegment() = default;
    /// Deletes the owned segment.
    ~StaticCollisionLineSegment() override;
    StaticCollisionLineSegment(const StaticCollisionLineSegment&) = delete;
    StaticCollisionLineSegment& operator=(const StaticCollisionLineSegment&) = delete;

    /// Takes ownership of segment (deleting the one held before).
    void SetSegment(Math::LineSegment2D* segment);
    /// The owned segment, or null.
    Math::LineSegment2D* Segment() const { return segment_; }

    void SetZ(uint8_t z) { z_ = z; }
    uint8_t Z() const { return z_; }
    void SetUserId(uint32_t id) { userId_ = id; }
    uint32_t UserId() const { return userId_; }

private:
    Math::LineSegment2D* segment_ = nullptr;
    uint8_t z_ = 0;
    uint32_t userId_ = 0;
};

} // namespace Collision2D
