#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace Renderer {

class Technique;

/// How an item is drawn: techniques of passes of render states, the
/// textures the item uses (slot 1 carries the drawn item's texture) and
/// whether the item is blended (blended items are drawn depth-sorted).
/// Only technique 0 and its pass 0 are drawn.
class Effect : public Core::Object {
public:
    /// Number of texture slots.
    static constexpr int32_t TextureSlotCount = 32;

    /// Appends a technique; a null technique is ignored.
    void AddTechnique(Technique* technique);

    /// A new reference to the technique at the index (empty outside).
    Core::ObjectPtr GetTechnique(uint32_t index) const;

    /// Number of techniques.
    uint32_t GetTechniqueCount() const;

    /// Stores the texture (a Renderer::ITexture, or empty) in the slot
    /// (0-31; others are ignored), releasing the one it replaces.
    void SetTexture(int32_t slot, const Core::ObjectPtr& texture);

    /// A new reference to the slot's texture, empty when there is none.
    Core::ObjectPtr GetTexture(int32_t slot) const;

    /// True when items drawn with the effect are blended.
    bool IsBlended() const { return blended_; }

    /// Sets whether items drawn with the effect are blended.
    void SetBlended(bool blended) { blended_ = blended; }

    /// A new effect with the same blended flag, the same (shared) textures
    /// and a copy of each technique.
    Effect* Create() const override;

    /// Pushes values the effect keeps outside its states into those states
    /// before an item is drawn; nothing for a plain effect.
    virtual void UpdateStates();

protected:
    /// Gives copy this effect's blended flag, textures and technique copies.
    void CopyInto(Effect& copy) const;

private:
    std::vector<Core::ObjectPtr> techniques_;
    Core::ObjectPtr textures_[TextureSlotCount];
    bool blended_ = false;
};

} // namespace Renderer
