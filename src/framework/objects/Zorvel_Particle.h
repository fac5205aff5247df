#pragma once
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Zorvel {

/// One particle of a particle system's pool: what it drew at emission and
/// where it is now. Particle i of the pool is drawn by draw entry i.
struct Particle {
    Math::Color startingColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endingColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Current position, computed each tick.
    Math::Point2D position;
    /// Where the particle was emitted.
    Math::Point2D startPosition;
    /// Initial velocity in units per second.
    Math::Vector2D velocity;
    Math::Vector2D startingScale{1.0f, 1.0f};
    Math::Vector2D endingScale{1.0f, 1.0f};
    /// Degrees.
    float rotation = 0.0f;
    /// Degrees per tick.
    float rotationSpeed = 0.0f;
    /// Seconds.
    float lifeTime = 0.0f;
    /// Seconds.
    float age = 0.0f;
    bool alive = false;
};

} // namespace Zorvel
