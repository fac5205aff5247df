// The render queue's fast route: what it leaves out and how it draws the
// rest more cheaply, each shortcut keeping every pixel as the reference
// route draws it. Plans are made once per list and draw, from the lists in
// draw order and the renderer's record of the states the passes keep.
#include "Internal_RenderQueue.h"

#include "Engine_Mesh.h"
#include "Renderer_Effect.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

namespace Engine {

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

void RenderQueue::PlanItems(const ItemList& items, const List<uint32_t>& order, List<uint32_t>& drawn)
{
    drawn.clear();
    for (uint32_t index : order) {
        if (!DrawsNothing(items[index]))
            drawn.push_back(index);
    }
}

} // namespace Engine
