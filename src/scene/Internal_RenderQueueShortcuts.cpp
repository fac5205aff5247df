// The render queue's fast route: what it leaves out and how it draws the
// rest more cheaply, each shortcut keeping every pixel as the reference
// route draws it. Plans are made once per list and draw, from the lists in
// draw order, the renderer's matrices, viewport and record of the states
// the passes keep, and what it knows of the depth buffer.
#include "Internal_RenderQueue.h"

#include "Engine_Mesh.h"
#include "Engine_QuadFootprint.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Pass.h"
#include "Renderer_ScissorState.h"
#include "Renderer_Technique.h"

#include <cmath>

namespace Engine {

namespace {

// A sprite drawn with at most one texel per pixel samples level 0 of its
// mipmaps alone: its level of detail, the base-2 logarithm of the texels
// per pixel, is 0 or below, where OpenGL magnifies (and a minifying filter
// without mipmaps samples the same level 0). Any level of detail above 0
// blends in level 1 by a device that computes it exactly, so the only
// tolerance is eight steps of a float at 1 (2^-20), the rounding of the
// corners' positions that a turned quad at its own size shows: a level of
// detail up to 1.4e-6, a weight of level 1 that moves no 8-bit channel but
// one lying exactly on a rounding tie. A device may estimate the texels per
// pixel instead, by up to the sum of the rates along u and v, which OpenGL
// allows: there a sprite drawn at 1 to 2 times its texture's size blends
// in up to that estimate's base-2 logarithm of level 1. Cards held in a
// hand are drawn far smaller and keep their mipmaps.
constexpr float MostTexelsPerPixel = 1.0f + 1.0f / (1 << 20);

// How much nearer than the depth buffer's value a quad's corners must lie
// for the depth test to let it through whole: far more than a depth
// buffer's step and the rounding of a fragment's depth.
constexpr float DepthMargin = 1.0f / (1 << 20);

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

bool RenderQueue::IsUnminified(const RenderItem& item, const QuadFootprint& footprint)
{
    const Renderer::ITexture* texture = item.texture.GetAs<Renderer::ITexture>();
    if (!texture || !texture->HasMipmaps())
        return false;
    const float texelsU = std::fabs(item.textureRect.scaleU) * static_cast<float>(texture->GetLevelWidth());
    const float texelsV = std::fabs(item.textureRect.scaleV) * static_cast<float>(texture->GetLevelHeight());
    return footprint.TexelsPerPixel(texelsU, texelsV) <= MostTexelsPerPixel;
}

bool RenderQueue::IsOpaqueQuad(const RenderItem& item, const Renderer::PassSummary& summary)
{
    const Renderer::ITexture* texture = item.texture.GetAs<Renderer::ITexture>();
    return item.color.a >= 1.0f && summary.TakesAlphaFromTexture() && texture && texture->IsOpaque();
}

bool RenderQueue::PassesDepthTest(const QuadFootprint& footprint, const Renderer::PassSummary& summary,
                                  float depth)
{
    if (!summary.holdsDepth)
        return false;
    if (!summary.depthTest)
        return true;
    return summary.TestsDepthWithoutWrites() && footprint.IsFlatOn() && footprint.FarthestDepth() < depth - DepthMargin;
}

void RenderQueue::BeginPlan()
{
    renderer_->GetProjectionMatrix().Multiply(renderer_->GetViewMatrix(), planViewProjection_);
    planViewport_ = renderer_->GetViewport();
    planDepthUniform_ = renderer_->IsDepthBufferUniform(planDepth_);
    passSummaries_.clear();
}

RenderQueue::ItemShortcuts RenderQueue::ShortcutsFor(const RenderItem& item)
{
    ItemShortcuts shortcuts;
    const Renderer::PassSummary* summary = SummaryFor(item);
    if (!item.spriteQuad || item.particle || !summary)
        return shortcuts;
    const QuadFootprint footprint(planViewProjection_, item.worldTransform, planViewport_);
    shortcuts.unminified = IsUnminified(item, footprint);
    shortcuts.opaque = IsOpaqueQuad(item, *summary) && summary->DrawsAlphaOneAsWithoutBlending();
    // Without one value in the depth buffer the depth test may discard
    // fragments of the item (unless the pass has none).
    const float depth = planDepthUniform_ ? planDepth_ : 0.0f;
    shortcuts.depthFree = planDepthUniform_ && summary->TestsDepthWithoutWrites()
        && PassesDepthTest(footprint, *summary, depth);
    shortcuts.cover = IsCover(item, *summary, footprint, planViewport_, depth);
    return shortcuts;
}

void RenderQueue::PrepareTexture(const RenderItem& item)
{
    const Renderer::Effect* effect = EffectFor(item).GetAs<Renderer::Effect>();
    const Core::ObjectPtr texture
        = item.spriteQuad || item.particle ? item.texture : effect ? effect->GetTexture(1) : Core::ObjectPtr();
    if (const Renderer::ITexture* image = texture.GetAs<Renderer::ITexture>())
        image->GetHandle();
}

void RenderQueue::PlanItems(const ItemList& items, const List<uint32_t>& order, List<uint32_t>& drawn,
                            List<ItemShortcuts>& shortcuts)
{
    drawn.clear();
    shortcuts.assign(items.size(), ItemShortcuts());
    for (uint32_t index : order) {
        const RenderItem& item = items[index];
        if (DrawsNothing(item)) {
            PrepareTexture(item);
            continue;
        }
        drawn.push_back(index);
        shortcuts[index] = ShortcutsFor(item);
        // What the item may write to the depth buffer, the items after it
        // find there.
        const Renderer::PassSummary* summary = SummaryFor(item);
        if (!summary || !summary->WritesColorOnly())
            planDepthUniform_ = false;
    }
}

void RenderQueue::ApplyShortcuts(const ItemShortcuts& shortcuts)
{
    Renderer::IRenderer& renderer = *renderer_;
    if (shortcuts.opaque) {
        Renderer::AlphaBlendingState blending;
        renderer.GetAlphaBlending(blending);
        blending.enabled = false;
        renderer.SetAlphaBlending(blending);
        Renderer::AlphaTestingState alphaTest;
        renderer.GetAlphaTesting(alphaTest);
        alphaTest.enabled = false;
        renderer.SetAlphaTesting(alphaTest);
    }
    if (shortcuts.depthFree) {
        Renderer::DepthBufferState depth;
        renderer.GetDepthBuffer(depth);
        depth.test = false;
        renderer.SetDepthBuffer(depth);
    }
}

bool RenderQueue::IsCover(const RenderItem& item, const Renderer::PassSummary& summary, const QuadFootprint& footprint,
                          const Renderer::ViewportParameters& rectangle, float depth)
{
    if (!item.spriteQuad || item.particle || !summary.WritesOpaqueTexture() || !IsOpaqueQuad(item, summary))
        return false;
    const float x0 = static_cast<float>(rectangle.x), y0 = static_cast<float>(rectangle.y);
    const float x1 = x0 + static_cast<float>(rectangle.width), y1 = y0 + static_cast<float>(rectangle.height);
    return PassesDepthTest(footprint, summary, depth) && footprint.Contains(x0, y0, x1, y1);
}

bool RenderQueue::IsCover(const RenderItem& item, const Renderer::ViewportParameters& rectangle, float depth)
{
    const Renderer::PassSummary* summary = SummaryFor(item);
    if (!summary)
        return false;
    const QuadFootprint footprint(planViewProjection_, item.worldTransform, planViewport_);
    return IsCover(item, *summary, footprint, rectangle, depth);
}

bool RenderQueue::IsHiddenUnderCover(const RenderItem& item)
{
    // Triangles reach no pixel outside the viewport; lines and points may.
    const Renderer::PassSummary* summary = SummaryFor(item);
    return item.mesh && summary && summary->WritesColorOnly();
}

bool RenderQueue::HideUnderCover()
{
    // The last cover in draw order: the blended items come after the
    // opaque ones.
    List<uint32_t>* lists[] = {&opaqueDrawn_, &blendedDrawn_};
    const ItemList* items[] = {&opaque_, &blended_};
    const List<ItemShortcuts>* shortcuts[] = {&opaqueShortcuts_, &blendedShortcuts_};
    int coverList = -1;
    size_t coverAt = 0;
    for (int list = 1; list >= 0 && coverList < 0; --list) {
        const List<uint32_t>& drawn = *lists[list];
        for (size_t at = drawn.size(); at-- > 0;) {
            if ((*shortcuts[list])[drawn[at]].cover) {
                coverList = list;
                coverAt = at;
                break;
            }
        }
    }
    if (coverList < 0)
        return false;
    for (int list = 0; list <= coverList; ++list) {
        List<uint32_t>& drawn = *lists[list];
        const size_t end = list == coverList ? coverAt : drawn.size();
        size_t kept = 0;
        for (size_t at = 0; at < drawn.size(); ++at) {
            const RenderItem& item = (*items[list])[drawn[at]];
            if (at >= end || !IsHiddenUnderCover(item))
                drawn[kept++] = drawn[at];
            else
                PrepareTexture(item);
        }
        drawn.resize(kept);
    }
    for (const TextRenderContext& record : backgrounds_) {
        if (const Renderer::ITexture* image = record.texture.GetAs<Renderer::ITexture>())
            image->GetHandle();
    }
    return true;
}

bool RenderQueue::CoversViewport(float clearedDepth)
{
    if (!renderer_ || !renderer_->IsFastDrawRoute())
        return false;
    BeginPlan();
    // A clear reaches the scissor rectangle, or the whole window without
    // one (at the size it has now); the items reach the viewport.
    Renderer::ScissorState scissor;
    renderer_->GetScissor(scissor);
    int32_t windowWidth = 0, windowHeight = 0;
    renderer_->GetDrawableSize(windowWidth, windowHeight);
    Renderer::ViewportParameters reached{0, 0, windowWidth, windowHeight, 0.0f, 1.0f};
    if (scissor.enabled)
        reached = Renderer::ViewportParameters{scissor.x, scissor.y, scissor.width, scissor.height, 0.0f, 1.0f};
    const Renderer::ViewportParameters& viewport = planViewport_;
    const bool inViewport = reached.x >= viewport.x && reached.y >= viewport.y
        && static_cast<int64_t>(reached.x) + reached.width <= static_cast<int64_t>(viewport.x) + viewport.width
        && static_cast<int64_t>(reached.y) + reached.height <= static_cast<int64_t>(viewport.y) + viewport.height;
    if (!inViewport)
        return false;
    // The depth buffer holds what the clear writes when the cover is drawn
    // if no item writes depth.
    bool cover = false;
    for (const auto* list : {&opaque_, &blended_}) {
        for (const RenderItem& item : *list) {
            if (DrawsNothing(item))
                continue;
            const Renderer::PassSummary* summary = SummaryFor(item);
            if (!summary || !summary->WritesColorOnly())
                return false;
            cover = cover || IsCover(item, viewport, clearedDepth);
        }
    }
    return cover;
}

} // namespace Engine
