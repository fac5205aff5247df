#pragma once
#include "Math_Vector2D.h"

#include <cstdint>

namespace Collision2D {

/// A contact record with a line segment: a static segment of a collision
/// layer, or one segment of another moving object inside a geometric
/// contact. Up to four intersection points, each with its normal.
struct LNS_C {
    Math::Vector2D contactPosition;
    float penetrationDistance = 0.0f;
    Math::Vector2D contactPoint[4];
    Math::Vector2D normal[4];
    uint32_t numberOfIntersectedPoints = 0;
};

} // namespace Collision2D
