/*
 * Holds an effect's techniques, its 32 texture slots and its blended flag, and copies them for
 * Create: textures are shared and techniques are copied one by one.
 */
#include "Renderer_Effect.h"

#include "Renderer_ITexture.h"
#include "Renderer_Technique.h"

namespace Renderer {

void Effect::AddTechnique(Technique* technique)
{
    // Dropping nulls keeps every stored technique non-null, which CopyInto relies on when it calls
    // Create on each one.
    if (technique)
        techniques_.emplace_back(technique);
}

Core::ObjectPtr Effect::GetTechnique(uint32_t index) const
{
    return index < techniques_.size() ? techniques_[index] : Core::ObjectPtr();
}

uint32_t Effect::GetTechniqueCount() const
{
    return static_cast<uint32_t>(techniques_.size());
}

void Effect::SetTexture(int32_t slot, const Core::ObjectPtr& texture)
{
    // The dynamic_cast stores empty for an object that is not an ITexture; an out-of-range slot
    // changes nothing.
    if (slot >= 0 && slot < TextureSlotCount)
        textures_[slot] = dynamic_cast<ITexture*>(texture.Get());
}

Core::ObjectPtr Effect::GetTexture(int32_t slot) const
{
    return slot >= 0 && slot < TextureSlotCount ? textures_[slot] : Core::ObjectPtr();
}

Effect* Effect::Create() const
{
    Effect* copy = CORE_NEW Effect();
    CopyInto(*copy);
    return copy;
}

void Effect::UpdateStates()
{
}

void Effect::CopyInto(Effect& copy) const
{
    copy.blended_ = blended_;
    for (int32_t slot = 0; slot < TextureSlotCount; ++slot)
        copy.textures_[slot] = textures_[slot];
    // Clearing first makes the copy replace the target's techniques rather than add to them.
    copy.techniques_.clear();
    for (const Core::ObjectPtr& technique : techniques_)
        copy.techniques_.emplace_back(technique.GetAs<Technique>()->Create());
}

} // namespace Renderer
