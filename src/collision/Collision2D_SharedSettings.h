#pragma once
#include <cstdint>

namespace Collision2D {

/// The collision setting every engine shares: the most sub-steps a moving
/// body's frame is split into. The engine's getters and setters read and
/// write it, and a saved body carries it with it.
///
/// Invariant: no layer or body reads it during a step; the engine hands it
/// down to them as the step's argument.
struct SharedSettings {
    static constexpr int32_t StartingMaximumInterpolationValue = 20;
    int32_t maximumInterpolationValue = StartingMaximumInterpolationValue;

    /// The process's one record.
    static SharedSettings& Shared()
    {
        static SharedSettings settings;
        return settings;
    }
};

} // namespace Collision2D
