#pragma once
#include "Math_Vector2D.h"

namespace Physics2D {

/// Mass, inertia, their inverses and the centre of mass of a rigid body.
class MassProperties {
public:
    MassProperties() = default;

    /// The script class name: "MassProperties".
    static constexpr const char* ScriptClassName = "MassProperties";

    float mass = 0.0f;
    float inverseMass = 0.0f;
    float inertia = 0.0f;
    float inverseInertia = 0.0f;
    Math::Vector2D centerOfMass;
};

} // namespace Physics2D
