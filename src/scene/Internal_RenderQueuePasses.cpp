// The drawing passes of the render queue: how its lists become renderer
// calls. Every pass leaves the renderer's matrices, viewport and scissor as
// it found them.
#include "Internal_RenderQueue.h"

#include "Core_CacheLine.h"
#include "Engine_Mesh.h"
#include "Math_Float4.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ParticleEffect.h"
#include "Renderer_Pass.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_Technique.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

// Technique 0 and its pass 0 of an effect: the only ones ever drawn.
struct DrawStates {
    Renderer::Effect* effect = nullptr;
    Renderer::Technique* technique = nullptr;
    Renderer::Pass* pass = nullptr;
    Core::ObjectPtr techniqueRef;
    Core::ObjectPtr passRef;
    Core::ObjectPtr texture;

    explicit DrawStates(const Core::ObjectPtr& effectRef)
    {
        effect = effectRef.GetAs<Renderer::Effect>();
        if (!effect)
            return;
        techniqueRef = effect->GetTechnique(0);
        technique = techniqueRef.GetAs<Renderer::Technique>();
        if (technique) {
            passRef = technique->GetPass(0);
            pass = passRef.GetAs<Renderer::Pass>();
        }
        texture = effect->GetTexture(1);
    }
};

// Moves the open states of an effect, whose technique is still the open
// one, to its new texture: the texture unit states are restored on the old
// texture, then captured and applied for the new one, as closing and opening
// the states would do; every other state would only be restored and applied
// again to the value it holds. Answers false, doing nothing, when the
// technique is another.
bool SwapTexture(Renderer::IRenderer& renderer, const Core::ObjectPtr& effectRef, Renderer::Technique* openTechnique,
                 Core::ObjectPtr& openTexture)
{
    const DrawStates states(effectRef);
    if (states.technique != openTechnique)
        return false;
    if (openTechnique)
        openTechnique->RestoreTexturingStates();
    renderer.SetTexture(0, Core::ObjectPtr());
    renderer.SetTexture(0, states.texture);
    if (states.technique)
        states.technique->CaptureTexturingStates();
    if (states.pass)
        states.pass->ApplyTexturingStates();
    openTexture = states.texture;
    return true;
}

// The saved matrices, viewport and scissor of a pass that draws in window
// coordinates.
struct SavedFrame {
    Math::Matrix4x4 view;
    Math::Matrix4x4 projection;
    Renderer::ViewportParameters viewport;
    Renderer::ScissorState scissor;
};

// Window size from the renderer's settings.
void WindowSize(Renderer::IRenderer& renderer, int32_t& width, int32_t& height)
{
    const Renderer::RendererSettings settings = renderer.GetSettings();
    width = settings.width;
    height = settings.height;
}

// Saves scissor and viewport, and makes both the whole window (scissor off).
void BeginWholeWindow(Renderer::IRenderer& renderer, SavedFrame& saved, int32_t width, int32_t height)
{
    renderer.GetScissor(saved.scissor);
    Renderer::ScissorState whole;
    whole.x = 0;
    whole.y = 0;
    whole.width = width;
    whole.height = height;
    whole.enabled = false;
    renderer.SetScissor(whole);
    saved.viewport = renderer.GetViewport();
    renderer.SetViewport(Renderer::ViewportParameters{0, 0, width, height, 0.0f, 1.0f});
}

void SaveMatrices(Renderer::IRenderer& renderer, SavedFrame& saved)
{
    saved.view = renderer.GetViewMatrix();
    saved.projection = renderer.GetProjectionMatrix();
}

} // namespace

void RenderQueue::DrawAll()
{
    if (!renderer_)
        return;
    SortOpaque();
    SortBlended();
    if (renderer_->IsFastDrawRoute()) {
        BeginPlan();
        PlanItems(opaque_, opaqueOrder_, opaqueDrawn_, opaqueShortcuts_);
        PlanItems(blended_, blendedOrder_, blendedDrawn_, blendedShortcuts_);
        // The backgrounds are drawn first: a cover hides them.
        const bool covered = HideUnderCover();
        if (!covered)
            DrawBackgrounds();
        DrawPlannedItems(covered);
    } else {
        DrawBackgrounds();
        DrawItems(opaque_, opaqueOrder_);
        DrawItems(blended_, blendedOrder_);
    }
    if (IsLastViewport())
        DrawScreenSpace();
}

const Core::ObjectPtr& RenderQueue::EffectFor(const RenderItem& item) const
{
    if (item.primitiveType == RenderItem::Lines)
        return lineEffect_;
    if (item.primitiveType == RenderItem::Points)
        return pointEffect_;
    return item.effect;
}

void RenderQueue::DrawItems(ItemList& items, std::span<const uint32_t> order, const List<ItemShortcuts>* shortcuts)
{
    Renderer::IRenderer& renderer = *renderer_;
    // Consecutive items drawn with the same effect and texture keep the
    // states of the first one applied: restoring the states and applying
    // them again in between would leave OpenGL exactly as it is. When only
    // the effect's texture changes, only the texture unit states move to the
    // new texture. Particle items change their effect's blending per item
    // and never share.
    bool open = false;
    const Renderer::Effect* openEffect = nullptr;
    Core::ObjectPtr openTexture;
    ItemShortcuts openShortcuts;
    Renderer::Technique* openTechnique = nullptr;
    Core::ObjectPtr openTechniqueRef;
    auto close = [&]() {
        if (!open)
            return;
        if (openTechnique)
            openTechnique->RestoreStates();
        renderer.SetTexture(0, Core::ObjectPtr());
        open = false;
        openTechniqueRef.Reset();
        openTechnique = nullptr;
        openTexture.Reset();
    };

    const size_t count = order.size();
    for (size_t k = 0; k < count; ++k) {
        const RenderItem& item = items[order[k]];
        if (item.spriteQuad || item.particle) {
            Renderer::Effect* own = item.effect.GetAs<Renderer::Effect>();
            if (own && own->GetTexture(1) != item.texture)
                own->SetTexture(1, item.texture);
        }
        const Core::ObjectPtr& effectRef = EffectFor(item);
        const Renderer::Effect* effect = effectRef.GetAs<Renderer::Effect>();
        const ItemShortcuts itemShortcuts = shortcuts ? (*shortcuts)[order[k]] : ItemShortcuts();
        const bool sameEffect = open && !item.particle && effect == openEffect && itemShortcuts == openShortcuts;
        bool shared = sameEffect && (effect ? effect->GetTexture(1) : Core::ObjectPtr()) == openTexture;
        if (sameEffect && !shared)
            shared = SwapTexture(renderer, effectRef, openTechnique, openTexture);
        if (!shared)
            close();
        renderer.SetPrimitiveType(item.primitiveType);
        if (!shared) {
            const DrawStates states(effectRef);
            renderer.SetTexture(0, states.texture);
            if (item.particle) {
                if (auto* particle = dynamic_cast<Renderer::ParticleEffect*>(states.effect)) {
                    particle->SetSourceFactor(item.blendSource);
                    particle->SetDestinationFactor(item.blendDestination);
                }
                if (states.effect)
                    states.effect->UpdateStates();
            }
            if (states.technique)
                states.technique->CaptureStates();
            if (itemShortcuts.unminified == renderer.IsMipmapping())
                renderer.SetMipmapping(!itemShortcuts.unminified);
            if (states.pass)
                states.pass->Apply();
            ApplyShortcuts(itemShortcuts);
            open = true;
            openShortcuts = itemShortcuts;
            openEffect = states.effect;
            openTexture = states.texture;
            openTechniqueRef = states.techniqueRef;
            openTechnique = states.technique;
        }
        const size_t runEnd = DrawSpriteRun(items, order, k, shortcuts);
        if (runEnd != k) {
            k = runEnd - 1;
            continue;
        }
        DrawItemGeometry(item);
        if (item.particle)
            close();
    }
    close();
    if (!renderer.IsMipmapping())
        renderer.SetMipmapping(true);
}

bool RenderQueue::IsBatchable(const RenderItem& item)
{
    // A projective matrix would need the fourth coordinate the arrays do
    // not carry.
    const float* world = item.worldTransform.m;
    return item.spriteQuad && !item.particle && world[3] == 0.0f && world[7] == 0.0f && world[15] == 1.0f;
}

bool RenderQueue::JoinsRun(const RenderItem& item, const RenderItem& head)
{
    return IsBatchable(item) && item.texture == head.texture && item.effect == head.effect;
}

void RenderQueue::ReserveBatch(size_t quads)
{
    // The arrays only grow: after the first frames a batch allocates nothing.
    if (batchPositions_.size() < quads * 4) {
        batchPositions_.resize(quads * 4);
        batchTexCoords_.resize(quads * 4);
        batchColors_.resize(quads * 4);
    }
    for (size_t q = batchIndices_.size() / 6; q < quads; ++q) {
        for (uint32_t index : QuadIndices)
            batchIndices_.push_back(static_cast<uint16_t>(q * 4 + index));
    }
}

void RenderQueue::AddBatchQuad(const RenderItem& item, size_t quad)
{
    // A corner's position is (w0 x + w4 y) + w12 in every row and its
    // texture coordinate (t0 u + t4 v) + t12 in both, t the texture
    // rectangle's matrix: the rows of each at once, lane by lane the same
    // operations.
    const float* w = item.worldTransform.m;
    const TextureRect& rect = item.textureRect;
    const Math::Float4 w0 = Math::LoadFloat4(w), w1 = Math::LoadFloat4(w + 4), w3 = Math::LoadFloat4(w + 12);
    const Math::Float4 t0{rect.scaleU, 0.0f, 0.0f, 0.0f}, t1{0.0f, rect.scaleV, 0.0f, 0.0f};
    const Math::Float4 t3{rect.offsetU, rect.offsetV, 0.0f, 1.0f};
    Math::Vector3* position = &batchPositions_[quad * 4];
    TexCoord* texCoord = &batchTexCoords_[quad * 4];
    for (const QuadCorner& corner : QuadCorners) {
        const Math::Float4 placed = (w0 * corner.x + w1 * corner.y) + w3;
        const Math::Float4 mapped = (t0 * corner.u + t1 * corner.v) + t3;
        *position++ = Math::ToVector3(placed);
        *texCoord++ = TexCoord{mapped[0], mapped[1]};
    }
}

void RenderQueue::SetBatchColor(const Math::Color& color, size_t quad)
{
    Math::Color* corners = &batchColors_[quad * 4];
    for (size_t i = 0; i < 4; ++i)
        corners[i] = color;
}

namespace {

// Whether two colours are the same to the bit, so that the GL sees the same
// numbers whichever of them it is given.
bool SameColorBits(const Math::Color& a, const Math::Color& b)
{
    return std::memcmp(&a, &b, sizeof(Math::Color)) == 0;
}

} // namespace

size_t RenderQueue::DrawSpriteRun(const ItemList& items, std::span<const uint32_t> order, size_t first,
                                  const List<ItemShortcuts>* shortcuts)
{
    // Quads drawn by the fast route join a run only when they are drawn
    // alike.
    const auto joins = [&](size_t at, const RenderItem& head) {
        return JoinsRun(items[order[at]], head)
            && (!shortcuts || (*shortcuts)[order[at]] == (*shortcuts)[order[first]]);
    };
    // The most quads whose corners 16-bit indices can name; a longer run is
    // drawn as several.
    constexpr size_t MaxRun = 65536 / 4;
    const size_t count = order.size();
    const RenderItem& head = items[order[first]];
    // A quad alone is drawn as a run of one: its corners are placed as in
    // any run, so its pixels do not depend on which quads lie next to it
    // (the fast route leaves some out and draws some apart).
    if (!batching_ || !IsBatchable(head))
        return first;
    ReserveBatch(std::min(count - first, MaxRun));
    AddBatchQuad(head, 0);
    SetBatchColor(head.color, 0);
    // A run writes no colours while its quads all have the head's colour:
    // that colour is drawn as the current colour. The first quad of another
    // colour writes the head's colour for the quads before it.
    bool oneColor = true;
    size_t end = first + 1;
    while (end < count && end - first < MaxRun) {
        // Items are visited in sorted order, all over the list: measured
        // gain 8-12% of the drawing of 20,000 batched sprites.
        if (end + 8 < count)
            Core::PrefetchLines(&items[order[end + 8]], RenderItem::BatchedBytes);
        const RenderItem& item = items[order[end]];
        if (!joins(end, head))
            break;
        const size_t quad = end - first;
        AddBatchQuad(item, quad);
        if (oneColor && !SameColorBits(item.color, head.color)) {
            oneColor = false;
            for (size_t q = 1; q < quad; ++q)
                SetBatchColor(head.color, q);
        }
        if (!oneColor)
            SetBatchColor(item.color, quad);
        ++end;
    }
    const size_t quads = end - first;

    Renderer::IRenderer& renderer = *renderer_;
    // Every corner of a quad carries the quad's colour: flat shading takes
    // it as it is, where smooth shading would interpolate it with the
    // rounding of a perspective divide.
    Renderer::ShadingState shading;
    renderer.GetShading(shading);
    const bool smooth = shading.mode == 1;
    if (smooth) {
        Renderer::ShadingState flat;
        flat.mode = 0;
        renderer.SetShading(flat);
    }
    const Math::Matrix4x4 identity;
    renderer.SetWorldMatrix(identity);
    renderer.SetTextureMatrix(0, identity);
    renderer.SetVertexPointer(&batchPositions_[0].x);
    renderer.SetIndexPointer16(batchIndices_.data());
    renderer.SetNormalPointer(nullptr);
    if (oneColor) {
        renderer.SetColorPointer(nullptr);
        renderer.SetCurrentColor(head.color);
    } else {
        renderer.SetColorPointer(&batchColors_[0].r);
    }
    renderer.SetSecondaryColorPointer(nullptr);
    renderer.SetTexCoordPointer(0, &batchTexCoords_[0].u);
    renderer.SetPrimitiveType(RenderItem::Triangles);
    renderer.DrawIndexedRange(0, static_cast<int32_t>(quads * 6 - 1), 0, static_cast<uint32_t>(quads * 4 - 1));
    Mesh::ClearArrays(renderer);
    if (smooth)
        renderer.SetShading(shading);

    // What the last item's own draw leaves behind.
    const RenderItem& last = items[order[end - 1]];
    renderer.SetCurrentColor(last.color);
    renderer.SetWorldMatrix(last.worldTransform);
    renderer.SetTextureMatrix(0, last.textureRect.ToMatrix());
    return end;
}

void RenderQueue::DrawItemGeometry(const RenderItem& item)
{
    Renderer::IRenderer& renderer = *renderer_;
    if (const Mesh* mesh = item.mesh.GetAs<Mesh>()) {
        mesh->SetupArrays(renderer, item.meshGroupIndex);
        renderer.SetCurrentColor(item.color);
        renderer.SetWorldMatrix(item.worldTransform);
        renderer.SetTextureMatrix(0, item.textureRect.ToMatrix());
        mesh->DrawGroup(renderer, item.meshGroupIndex);
        Mesh::ClearArrays(renderer);
        return;
    }
    renderer.SetWorldMatrix(item.worldTransform);
    renderer.SetVertexPointer(item.vertices ? &item.vertices->x : nullptr);
    renderer.SetCurrentColor(item.color);
    renderer.Draw(item.vertexCount);
    renderer.SetVertexPointer(nullptr);
    renderer.SetColorPointer(nullptr);
}

void RenderQueue::DrawScreenGeometry(const ScreenObject& object, int32_t primitiveType)
{
    Renderer::IRenderer& renderer = *renderer_;
    renderer.SetWorldMatrix(object.GetWorldMatrix());
    renderer.SetTextureMatrix(0, object.GetTextureMatrix());
    renderer.SetColorPointer(nullptr);
    renderer.SetSecondaryColorPointer(nullptr);
    renderer.SetNormalPointer(nullptr);
    const Math::Vector3* vertices = object.GetVertices();
    renderer.SetVertexPointer(vertices ? &vertices->x : nullptr);
    renderer.SetIndexPointer16(object.GetIndices());
    renderer.SetTexCoordPointer(0, object.GetTexCoords());
    renderer.SetCurrentColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    const int32_t count = object.GetIndexCount();
    if (count != 0)
        renderer.DrawRange(0, count - 1);
    renderer.SetColorPointer(nullptr);
    renderer.SetSecondaryColorPointer(nullptr);
    renderer.SetNormalPointer(nullptr);
    renderer.SetVertexPointer(nullptr);
    renderer.SetIndexPointer16(nullptr);
    renderer.SetTexCoordPointer(0, nullptr);
}

void RenderQueue::DrawBackgrounds()
{
    Renderer::IRenderer& renderer = *renderer_;
    const Renderer::ViewportParameters viewport = renderer.GetViewport();
    SavedFrame saved;
    SaveMatrices(renderer, saved);
    renderer.SetViewMatrix(Math::Matrix4x4());
    Math::Matrix4x4 projection;
    projection.SetOrthographic(static_cast<float>(viewport.x),
                               static_cast<float>(viewport.x) + static_cast<float>(viewport.width),
                               static_cast<float>(viewport.y),
                               static_cast<float>(viewport.y) + static_cast<float>(viewport.height));
    renderer.SetProjectionMatrix(projection);

    // Consecutive records that share texture, technique or pass bind,
    // capture and apply them once.
    const size_t count = backgrounds_.size();
    for (size_t i = 0; i < count; ++i) {
        const TextRenderContext& record = backgrounds_[i];
        const DrawStates states(record.effect);
        const TextRenderContext* previous = i > 0 ? &backgrounds_[i - 1] : nullptr;
        const TextRenderContext* next = i + 1 < count ? &backgrounds_[i + 1] : nullptr;
        const DrawStates before(previous ? previous->effect : Core::ObjectPtr());
        const DrawStates after(next ? next->effect : Core::ObjectPtr());
        const Core::ObjectPtr noTexture;
        const Core::ObjectPtr& previousTexture = previous ? previous->texture : noTexture;
        const Core::ObjectPtr& nextTexture = next ? next->texture : noTexture;

        if (record.texture && record.texture != previousTexture)
            renderer.SetTexture(0, record.texture);
        if (states.technique && states.technique != before.technique)
            states.technique->CaptureStates();
        if (states.pass && states.pass != before.pass)
            states.pass->Apply();
        DrawScreenGeometry(record, RenderItem::Triangles);
        if (states.technique && states.technique != after.technique)
            states.technique->RestoreStates();
        if (record.texture && record.texture != nextTexture)
            renderer.SetTexture(0, Core::ObjectPtr());
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(saved.projection);
    renderer.SetViewMatrix(saved.view);
}

void RenderQueue::DrawScreenSpace()
{
    Renderer::IRenderer& renderer = *renderer_;
    int32_t width = 0;
    int32_t height = 0;
    WindowSize(renderer, width, height);
    SavedFrame saved;
    BeginWholeWindow(renderer, saved, width, height);
    SortScreenSpace();
    SaveMatrices(renderer, saved);

    // One world unit is one pixel at z = 0, the origin at the window's
    // centre, y up.
    Math::Matrix4x4 projection;
    projection.SetPerspective(45.0f, static_cast<float>(width) / static_cast<float>(height), 1.0f, 10000.0f);
    renderer.SetProjectionMatrix(projection);
    Math::Matrix4x4 view;
    view.SetTranslation(0.0f, 0.0f, -static_cast<float>(height) * 1.2071068f);
    renderer.SetViewMatrix(view);

    if (renderer_->IsFastDrawRoute()) {
        BeginPlan();
        PlanItems(screenSpace_, screenSpaceOrder_, screenSpaceDrawn_, screenSpaceShortcuts_);
        DrawItems(screenSpace_, screenSpaceDrawn_, &screenSpaceShortcuts_);
    } else {
        DrawItems(screenSpace_, screenSpaceOrder_);
    }

    renderer.SetViewMatrix(saved.view);
    renderer.SetProjectionMatrix(saved.projection);
    renderer.SetViewport(saved.viewport);
    renderer.SetScissor(saved.scissor);
}

void RenderQueue::DrawScreenObjects()
{
    if (!renderer_)
        return;
    Renderer::IRenderer& renderer = *renderer_;
    std::sort(screenObjects_.begin(), screenObjects_.end(), &CompareScreenObjectDepth);
    int32_t width = 0;
    int32_t height = 0;
    WindowSize(renderer, width, height);
    SavedFrame saved;
    BeginWholeWindow(renderer, saved, width, height);
    SaveMatrices(renderer, saved);
    renderer.SetViewMatrix(Math::Matrix4x4());
    Math::Matrix4x4 projection;
    projection.SetOrthographic(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    renderer.SetProjectionMatrix(projection);

    for (const Core::ObjectPtr& entry : screenObjects_) {
        ScreenObject& object = *entry.GetAs<ScreenObject>();
        object.PrepareDraw();
        const DrawStates states(object.GetEffect());
        const Core::ObjectPtr texture = object.GetTexture();
        if (texture)
            renderer.SetTexture(0, texture);
        if (states.technique)
            states.technique->CaptureStates();
        if (states.pass)
            states.pass->Apply();
        DrawScreenGeometry(object, object.GetPrimitiveType());
        if (states.technique)
            states.technique->RestoreStates();
        if (texture)
            renderer.SetTexture(0, Core::ObjectPtr());
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(saved.projection);
    renderer.SetViewMatrix(saved.view);
    renderer.SetViewport(saved.viewport);
    renderer.SetScissor(saved.scissor);
    screenObjects_.clear();
}

} // namespace Engine
