// The render queue's fast route through a copy of the viewport's pixels:
// the items at the start of the draw order that stay the same from one frame
// to the next are drawn once and copied back afterwards, until one of them
// changes. A copy starts with a cover, which paints every pixel of the
// viewport, so what lay under it does not matter; its items write nothing
// but colour, so the copy holds all they changed. The copy is signed with
// the window's size, which the window's buffers are made anew at.
#include "Internal_RenderQueue.h"

#include "Engine_Mesh.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Pass.h"
#include "Renderer_ScissorState.h"
#include "Renderer_Signature.h"
#include "Renderer_State.h"
#include "Renderer_StateSignature.h"
#include "Renderer_Technique.h"

#include <algorithm>

namespace Engine {

namespace {

void AddMatrix(Renderer::Signature& signature, const Math::Matrix4x4& matrix) { signature.Add(matrix.m, 16); }

} // namespace

void RenderQueue::AddViewportSignature(Renderer::Signature& signature)
{
    Renderer::IRenderer& renderer = *renderer_;
    AddMatrix(signature, renderer.GetViewMatrix());
    AddMatrix(signature, renderer.GetProjectionMatrix());
    const Renderer::ViewportParameters& viewport = planViewport_;
    // A copy taken in a window of another size holds only what that
    // window showed.
    int32_t windowWidth = 0, windowHeight = 0;
    renderer.GetDrawableSize(windowWidth, windowHeight);
    for (int32_t value : {viewport.x, viewport.y, viewport.width, viewport.height, windowWidth, windowHeight})
        signature.Add(static_cast<uint64_t>(static_cast<uint32_t>(value)));
    signature.Add(viewport.minimumDepth);
    signature.Add(viewport.maximumDepth);
    float depth = 0.0f;
    const bool uniform = renderer.IsDepthBufferUniform(depth);
    signature.Add(static_cast<uint64_t>(uniform));
    signature.Add(uniform ? depth : 0.0f);
    Renderer::AddRecordedStatesSignature(signature, renderer);
    signature.Add(Renderer::GetTextureUploadCount());
    signature.Add(static_cast<uint64_t>(batching_));
}

bool RenderQueue::AddItemSignature(Renderer::Signature& signature, const RenderItem& item,
                                   const ItemShortcuts& shortcuts)
{
    const Mesh* mesh = item.mesh.GetAs<Mesh>();
    const Renderer::PassSummary* summary = SummaryFor(item);
    if (item.particle || !mesh || item.primitiveType != RenderItem::Triangles || !summary
        || !summary->WritesColorOnly() || summary->lighting)
        return false;
    const Renderer::Effect& effect = *EffectFor(item).GetAs<Renderer::Effect>();
    const Core::ObjectPtr techniqueRef = effect.GetTechnique(0);
    const Core::ObjectPtr passRef = techniqueRef.GetAs<Renderer::Technique>()->GetPass(0);
    const Renderer::Pass& pass = *passRef.GetAs<Renderer::Pass>();
    for (int32_t i = 0; i < pass.GetStateCount(); ++i) {
        const Core::ObjectPtr state = pass.GetState(static_cast<uint32_t>(i));
        if (!Renderer::AddStateSignature(signature, *state.GetAs<Renderer::State>()))
            return false;
    }
    // The texture drawn: the item's for sprite quads, the effect's own for
    // the rest; told apart by the object and its OpenGL name (a change of
    // its content is an upload, which the viewport's signature counts).
    const Core::ObjectPtr texture = item.spriteQuad ? item.texture : effect.GetTexture(1);
    const Renderer::ITexture* image = texture.GetAs<Renderer::ITexture>();
    signature.Add(reinterpret_cast<uintptr_t>(image));
    signature.Add(static_cast<uint64_t>(image ? image->GetHandle() : 0u));
    signature.Add(static_cast<uint64_t>(image && image->HasMipmaps()));
    if (item.meshGroupIndex < 0 || static_cast<size_t>(item.meshGroupIndex) >= mesh->GetGroupCount())
        return false;
    const MeshGroup& group = mesh->GetGroup(static_cast<size_t>(item.meshGroupIndex));
    signature.Add(static_cast<uint64_t>(static_cast<uint32_t>(group.firstIndex)) << 32
                  | static_cast<uint32_t>(group.lastIndex));
    mesh->AddContentSignature(signature);
    AddMatrix(signature, item.worldTransform);
    const TextureRect& rect = item.textureRect;
    for (float value : {rect.scaleU, rect.scaleV, rect.offsetU, rect.offsetV, item.color.r, item.color.g,
                        item.color.b, item.color.a})
        signature.Add(value);
    signature.Add(static_cast<uint64_t>(item.spriteQuad) | static_cast<uint64_t>(shortcuts.unminified) << 1
                  | static_cast<uint64_t>(shortcuts.opaque) << 2 | static_cast<uint64_t>(shortcuts.depthFree) << 3
                  | static_cast<uint64_t>(shortcuts.cover) << 4);
    return true;
}

void RenderQueue::SignPlannedItems(List<uint64_t>& chain)
{
    chain.clear();
    Renderer::Signature signature;
    AddViewportSignature(signature);
    const size_t opaqueCount = opaqueDrawn_.size();
    const size_t total = opaqueCount + blendedDrawn_.size();
    for (size_t at = 0; at < total; ++at) {
        const bool opaque = at < opaqueCount;
        const uint32_t index = opaque ? opaqueDrawn_[at] : blendedDrawn_[at - opaqueCount];
        const RenderItem& item = opaque ? opaque_[index] : blended_[index];
        const ItemShortcuts& shortcuts = opaque ? opaqueShortcuts_[index] : blendedShortcuts_[index];
        if (!AddItemSignature(signature, item, shortcuts))
            return;
        chain.push_back(signature.Value());
    }
}

void RenderQueue::DrawPlannedRange(size_t from, size_t to)
{
    const size_t opaqueCount = opaqueDrawn_.size();
    const std::span<const uint32_t> opaqueOrder(opaqueDrawn_.data(), opaqueCount);
    const std::span<const uint32_t> blendedOrder(blendedDrawn_.data(), blendedDrawn_.size());
    if (from < std::min(to, opaqueCount))
        DrawItems(opaque_, opaqueOrder.subspan(from, std::min(to, opaqueCount) - from), &opaqueShortcuts_);
    const size_t blendedFrom = std::max(from, opaqueCount) - opaqueCount;
    const size_t blendedTo = std::max(to, opaqueCount) - opaqueCount;
    if (blendedFrom < blendedTo)
        DrawItems(blended_, blendedOrder.subspan(blendedFrom, blendedTo - blendedFrom), &blendedShortcuts_);
}

void RenderQueue::DrawPlannedItems(bool covered)
{
    const size_t total = opaqueDrawn_.size() + blendedDrawn_.size();
    const bool startsWithCover = covered && total > 0
        && (opaqueDrawn_.empty() ? blendedShortcuts_[blendedDrawn_[0]].cover : opaqueShortcuts_[opaqueDrawn_[0]].cover);
    chain_.clear();
    if (startsWithCover)
        SignPlannedItems(chain_);
    size_t start = 0;
    // The copy, while the order starts as it does. Without it (a copy put
    // back onto buffers the window has made anew included), the order is
    // drawn from its cover on, which paints over all of it.
    if (copiedLength_ > 0 && copiedLength_ <= chain_.size() && chain_[copiedLength_ - 1] == copiedSignature_
        && renderer_->RestoreColors())
        start = copiedLength_;
    // A longer stretch the same as in the last frame: drawn, then copied.
    const size_t same = static_cast<size_t>(
        std::mismatch(chain_.begin(), chain_.end(), previousChain_.begin(), previousChain_.end()).first
        - chain_.begin());
    if (same > start) {
        DrawPlannedRange(start, same);
        copiedLength_ = renderer_->SaveColors(planViewport_) ? same : 0;
        copiedSignature_ = copiedLength_ > 0 ? chain_[same - 1] : 0;
        start = same;
    }
    DrawPlannedRange(start, total);
    previousChain_.swap(chain_);
}

} // namespace Engine
