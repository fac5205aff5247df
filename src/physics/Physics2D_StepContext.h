#pragma once

namespace Physics2D {

/// What one solve needs to know of the pass it serves. The engine fills it
/// from its step settings and hands it down to the solver, which reads
/// nothing of the engine itself.
struct StepContext {
    /// 1 / the pass's time step; 0 when the step is 0.
    float inverseStep = 0.0f;
    /// The position pass: right-hand sides without the bodies' velocity
    /// terms. False in the velocity pass.
    bool positionCorrection = false;
};

} // namespace Physics2D
