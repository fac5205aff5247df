#pragma once
#include "Core_ObjectPtr.h"

#include <cstdint>

namespace Physics2D {

/// The two bodies of one constraint row and its friction coupling.
struct ConstraintRowLink {
    /// The row's first body (null: none).
    Core::ObjectPtr Body1;
    /// The row's second body.
    Core::ObjectPtr Body2;
    /// -1: no coupling; otherwise the row whose multiplier bounds this one
    /// (local to its constraint while the constraint fills it, global in a
    /// solve).
    int32_t FrictionIndex = -1;
    /// The bound is this times the coupled row's multiplier.
    float FrictionCoefficient = 0.0f;
};

} // namespace Physics2D
