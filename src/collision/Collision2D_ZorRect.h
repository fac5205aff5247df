#pragma once

namespace Collision2D {

/// An axis-aligned rectangle of the collision model: top is the smaller y,
/// bottom the larger.
struct ZorRect {
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

} // namespace Collision2D
