/*
 * Keeps two blend factor codes on a particle effect and copies them into one designated
 * alpha-blending state, held by reference, whenever UpdateStates runs. Create copies the
 * techniques through CopyInto and then rebinds the copy to the first blending state of its own
 * technique 0, pass 0, which FindPassBlending locates. The blend state must be set, or found by
 * Create, before UpdateStates has any effect.
 */
#include "Renderer_ParticleEffect.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

namespace Renderer {

namespace {

// The blending state of technique 0, pass 0, or null.
AlphaBlendingState* FindPassBlending(const Effect& effect)
{
    const Core::ObjectPtr technique = effect.GetTechnique(0);
    if (!technique)
        return nullptr;
    const Core::ObjectPtr pass = technique.GetAs<Technique>()->GetPass(0);
    if (!pass)
        return nullptr;
    const Pass* first = pass.GetAs<Pass>();
    // Only technique 0, pass 0 is searched, and the first blending state in pass order wins.
    for (int32_t i = 0; i < first->GetStateCount(); ++i) {
        const Core::ObjectPtr state = first->GetState(static_cast<uint32_t>(i));
        if (auto* blending = dynamic_cast<AlphaBlendingState*>(state.Get()))
            return blending;
    }
    return nullptr;
}

} // namespace

void ParticleEffect::SetBlendState(AlphaBlendingState* state)
{
    blendState_ = state;
}

AlphaBlendingState* ParticleEffect::GetBlendState() const
{
    return blendState_.GetAs<AlphaBlendingState>();
}

ParticleEffect* ParticleEffect::Create() const
{
    ParticleEffect* copy = CORE_NEW ParticleEffect();
    CopyInto(*copy);
    copy->sourceFactor_ = sourceFactor_;
    copy->destinationFactor_ = destinationFactor_;
    // The copy points at a blending state inside its own copied pass, not the original's, so
    // updating the copy leaves the original's pass unchanged. The pointer is null when that pass
    // holds no blending state.
    copy->blendState_ = FindPassBlending(*copy);
    return copy;
}

void ParticleEffect::UpdateStates()
{
    AlphaBlendingState* blending = GetBlendState();
    // Without a designated state the factors are only stored, and nothing is written.
    if (!blending)
        return;
    blending->sourceFactor = sourceFactor_;
    blending->destinationFactor = destinationFactor_;
}

} // namespace Renderer
