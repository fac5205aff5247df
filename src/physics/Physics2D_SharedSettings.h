#pragma once

#include <limits>

namespace Physics2D {

class RigidBody;

/// The simulation settings the whole physics subsystem shares (one engine
/// exists at a time): the engine's static getters and setters read and
/// write them, every engine saves them and a loaded one overwrites them.
///
/// Invariant: nothing below the engine reads them during a pass; what a
/// pass needs of them reaches the solver, the constraints and the bodies in
/// its StepContext. The one other reader is a joint's saved form, which
/// carries the position-correction flag.
struct SharedSettings {
    float plusInfinity = std::numeric_limits<float>::max();
    /// The last clamped time step and its inverse (0 for a step of 0).
    float simulationStep = 0.0f;
    float simulationInverseStep = 0.0f;
    float maximumSimulationStep = 0.02f;
    float scale = 1.0f;
    float epsilon = 1e-10f;
    /// The static body the last default-made or loaded engine published.
    RigidBody* staticBody = nullptr;
    /// Set while the position pass runs; a loaded joint sets it to what it
    /// saved.
    bool positionCorrection = false;

    /// The process's one record.
    static SharedSettings& Shared()
    {
        static SharedSettings settings;
        return settings;
    }
};

} // namespace Physics2D
