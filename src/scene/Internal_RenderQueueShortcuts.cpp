// The render queue's fast route: what it leaves out and how it draws the
// rest more cheaply, each shortcut keeping every pixel as the reference
// route draws it. Plans are made once per list and draw, from the lists in
// draw order and the renderer's record of the states the passes keep.
#include "Internal_RenderQueue.h"

#include "Engine_Mesh.h"
#include "Engine_QuadFootprint.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

#include <cmath>

namespace Engine {

namespace {

// A sprite drawn at this scale of its texture or larger samples level 0 of
// its mipmaps alone: the level of detail, the base-2 logarithm of the
// texels per pixel, stays so close to 0 that the mipmap next to level 0
// weighs nothing in a pixel. Cards held in a hand are drawn far smaller and
// keep their mipmaps.
constexpr float MinifiedScale = 0.99f;

} // namespace

const Renderer::PassSummary* RenderQueue::SummaryFor(const RenderItem& item)
{
    const Renderer::Effect* effect = EffectFor(item).GetAs<Renderer::Effect>();
    if (!effect)
        return nullptr;
    const Core::ObjectPtr techniqueRef = effect->GetTechnique(0);
    const Renderer::Technique* technique = techniqueRef.GetAs<Renderer::Technique>();
    const Core::ObjectPtr passRef = technique ? technique->GetPass(0) : Core::ObjectPtr();
    const Renderer::Pass* pass = passRef.GetAs<Renderer::Pass>();
    if (!pass)
        return nullptr;
    for (const PassEntry& entry : passSummaries_) {
        if (entry.pass == pass)
            return &entry.summary;
    }
    passSummaries_.push_back(PassEntry{pass, Renderer::PassSummary::Of(*pass, *renderer_)});
    return &passSummaries_.back().summary;
}

bool RenderQueue::DrawsNothing(const RenderItem& item)
{
    // Not a number is no colour the comparison can vouch for.
    if (!(item.color.a <= 0.0f))
        return false;
    const Mesh* mesh = item.mesh.GetAs<Mesh>();
    if (mesh && mesh->GetColorCount() != 0)
        return false;
    const Renderer::PassSummary* summary = SummaryFor(item);
    return summary && summary->DiscardsTransparentColor();
}

bool RenderQueue::IsUnminified(const RenderItem& item) const
{
    if (!item.spriteQuad)
        return false;
    const Renderer::ITexture* texture = item.texture.GetAs<Renderer::ITexture>();
    if (!texture || !texture->HasMipmaps())
        return false;
    const float texelsU = std::fabs(item.textureRect.scaleU) * static_cast<float>(texture->GetLevelWidth());
    const float texelsV = std::fabs(item.textureRect.scaleV) * static_cast<float>(texture->GetLevelHeight());
    const QuadFootprint footprint(planViewProjection_, item.worldTransform, planViewport_);
    return footprint.TexelsPerPixel(texelsU, texelsV) <= 1.0f / MinifiedScale;
}

void RenderQueue::PlanItems(const ItemList& items, const List<uint32_t>& order, List<uint32_t>& drawn,
                            List<ItemShortcuts>& shortcuts)
{
    renderer_->GetProjectionMatrix().Multiply(renderer_->GetViewMatrix(), planViewProjection_);
    planViewport_ = renderer_->GetViewport();
    drawn.clear();
    shortcuts.assign(items.size(), ItemShortcuts());
    for (uint32_t index : order) {
        const RenderItem& item = items[index];
        if (DrawsNothing(item))
            continue;
        drawn.push_back(index);
        shortcuts[index].unminified = IsUnminified(item);
    }
}

} // namespace Engine
