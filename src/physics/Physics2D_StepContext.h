#pragma once

#include <limits>

namespace Physics2D {

class RigidBody;

/// The engine's settings as one pass hands them down: the solver, the
/// constraints filling their rows and the bodies stepping read them here and
/// nothing of the engine itself. The engine builds one per pass from its
/// settings (PhysicsEngine::StepSettings), and one when it prepares a
/// constraint between passes. The defaults are the settings at start-up.
struct StepContext {
    /// 1 / the pass's time step; 0 when the step is 0.
    float inverseStep = 0.0f;
    /// The position pass: right-hand sides without the bodies' velocity
    /// terms, a contact's from its depth. False in the velocity pass.
    bool positionCorrection = false;
    /// The pass's time step in seconds, already held to the longest step.
    float step = 0.0f;
    /// The largest finite float: the bound of an unbounded row.
    float plusInfinity = std::numeric_limits<float>::max();
    /// Scales a body's summed forces and torque, and its largest angular
    /// speed.
    float scale = 1.0f;
    /// A velocity no further than this from 0 becomes 0.
    float epsilon = 1e-10f;
    /// The static body the engine publishes: the world's fixed side, which
    /// joints compare their bodies against.
    const RigidBody* staticBody = nullptr;
};

} // namespace Physics2D
