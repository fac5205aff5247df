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
    /// The body slots of the two sides, read when the solver was given its
    /// bodies by slot (ConstraintSolver::BindBodies); a slot past the last
    /// body stands for no body.
    uint32_t Slot1 = 0;
    uint32_t Slot2 = 0;
};

} // namespace Physics2D
