#pragma once
#include "Renderer_Effect.h"

#include <cstdint>

namespace Renderer {

class AlphaBlendingState;

/// The effect of particle items: one effect for every blend mode of the
/// particle systems. The drawing code sets the two blend factors of the
/// item and calls UpdateStates, which copies them into the blending state
/// of the effect's own pass.
class ParticleEffect : public Effect {
public:
    /// Designates the blending state that UpdateStates writes into.
    void SetBlendState(AlphaBlendingState* state);

    /// The blending state that UpdateStates writes into.
    AlphaBlendingState* GetBlendState() const;

    /// Source blend factor (blend code).
    void SetSourceFactor(int32_t code) { sourceFactor_ = code; }
    int32_t GetSourceFactor() const { return sourceFactor_; }

    /// Destination blend factor (blend code).
    void SetDestinationFactor(int32_t code) { destinationFactor_ = code; }
    int32_t GetDestinationFactor() const { return destinationFactor_; }

    /// A new particle effect with the same factors and copies of the
    /// techniques, whose blend state is the copy's own pass-0 blending state.
    ParticleEffect* Create() const override;

    /// Copies the two factors into the blending state (its enabled flag is
    /// left alone).
    void UpdateStates() override;

private:
    Core::ObjectPtr blendState_;
    int32_t sourceFactor_ = 6;
    int32_t destinationFactor_ = 7;
};

} // namespace Renderer
