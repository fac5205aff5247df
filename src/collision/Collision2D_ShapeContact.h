#pragma once
#include "Collision2D_COLLISION_C.h"
#include "Math_Vector2D.h"

namespace Collision2D {

/// The fields of a contact with one circle or one line segment (CIR_C and
/// LNS_C): up to four intersection points with their normals, the user id
/// of the shape that was hit and, per point, the user ids of the recording
/// object's own circle and segment that made the contact.
struct ShapeContact : COLLISION_C {
    /// The most intersection points a record holds.
    static constexpr int MaxPoints = 4;

    Math::Point2D contactPoint[MaxPoints];
    Math::Vector2D normal[MaxPoints];
    /// How many entries of contactPoint and normal are valid (0-4).
    int32_t numberOfIntersectedPoints = 0;
    /// User id of the circle or segment that was hit.
    uint32_t userId = 0;
    /// Per point, the user id of the own circle that made it, or NoUserId.
    uint32_t myCircleUserId[MaxPoints] = {NoUserId, NoUserId, NoUserId, NoUserId};
    /// Per point, the user id of the own segment that made it, or NoUserId.
    uint32_t myLineSegmentUserId[MaxPoints] = {NoUserId, NoUserId, NoUserId, NoUserId};

    /// The base part; per point its position, normal, own circle and own
    /// segment user ids; then numberOfIntersectedPoints and userId.
    void Save(Core::File& file) const override;
    /// Reads what Save wrote; a point count outside 0-4 fails.
    bool Load(Core::File& file) override;

    /// Makes every own-shape user id NoUserId and the point count 0.
    void ClearPoints();

    /// Bytes of a saved record.
    static constexpr uint64_t SavedBytes = COLLISION_C::SavedBytes + MaxPoints * 24 + 8;
};

} // namespace Collision2D
