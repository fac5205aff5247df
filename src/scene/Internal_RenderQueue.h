#pragma once
#include "Core_LineAlignedAllocator.h"
#include "Core_ObjectPtr.h"
#include "Core_PoolAllocator.h"
#include "Engine_TexCoord.h"
#include "Engine_TextRenderContext.h"
#include "Internal_RenderItem.h"
#include "Renderer_PassSummary.h"
#include "Renderer_ViewportParameters.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace Renderer {
class IRenderer;
class Signature;
}

namespace Engine {

class QuadFootprint;

/// Files what the scene submits during a camera pass (render items,
/// viewport backgrounds) and what the GUI submits (screen objects), sorts
/// it and draws it in a fixed order: backgrounds, opaque items grouped by
/// effect and mesh, blended items back to front, and in the frame's last
/// viewport the screen-space items; the GUI's screen objects once per
/// frame. The most recently constructed queue is the global one.
///
/// By the fast draw route (Renderer_DrawRoute.h) the same pixels cost less
/// (Internal_RenderQueueShortcuts.cpp, Internal_RenderQueueCopy.cpp): items
/// that cannot change a pixel are left out, opaque sprites are drawn
/// without blending, alpha and depth tests, sprites not drawn smaller than
/// their textures without mipmaps, and the start of a viewport's draw order
/// that stays the same from frame to frame is copied back instead of drawn.
/// Every shortcut leaves the pixels the reference route draws.
class RenderQueue {
public:
    template <class T>
    using List = std::vector<T, Core::PoolAllocator<T>>;
    /// A list of render items, each on cache lines of its own.
    using ItemList = std::vector<RenderItem, Core::LineAlignedAllocator<RenderItem>>;

    /// Empty lists, no renderer, no camera; the line, point, sprite,
    /// background and particle effects and the unit quad are made; the
    /// queue becomes the global instance.
    RenderQueue();
    /// Stops being the global instance when it is.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    /// The global instance, or null.
    static RenderQueue* GetInstance();

    /// Whether consecutive sprite quads that share effect and texture are
    /// drawn as one vertex array with one draw call (on by default). Off,
    /// every item is drawn on its own; the pixels are the same.
    void SetBatching(bool batching) { batching_ = batching; }
    bool IsBatching() const { return batching_; }

    /// The renderer every pass draws through (not owned).
    void SetRenderer(Renderer::IRenderer* renderer) { renderer_ = renderer; }
    Renderer::IRenderer* GetRenderer() const { return renderer_; }
    /// The Engine::Camera of the viewport being rendered.
    void SetCamera(const Core::ObjectPtr& camera) { camera_ = camera; }
    Core::ObjectPtr GetCamera() const { return camera_; }

    /// Files a copy of the item in the blended, opaque or screen-space list,
    /// or drops it.
    void Submit(const RenderItem& item);
    /// Files a sprite quad of the texture (screen-space for HUD objects) and
    /// returns it for the caller to fill in its world matrix, texture
    /// rectangle and colour before anything else is submitted; null when
    /// the quad is dropped (a HUD quad outside the frame's last viewport).
    /// The same as Submit of a filled sprite-quad item, without building
    /// and copying one.
    RenderItem* AddSpriteQuad(const Core::ObjectPtr& texture, bool screenSpace);
    /// Queues a copy of the record with the background effect; a record
    /// without a texture is ignored.
    void SubmitBackground(const TextRenderContext& record);
    /// Queues a valid Engine::ScreenObject for the GUI pass.
    void SubmitScreenObject(const Core::ObjectPtr& screenObject);

    /// Backgrounds, opaque items, blended items and, in the last viewport,
    /// the screen-space items.
    void DrawAll();
    /// By the fast draw route: whether an item queued for this viewport
    /// will paint every pixel of the viewport (and of the scissor rectangle
    /// a clear would reach) opaquely, so that a colour clear before it
    /// would be drawn over everywhere. Asked before the clear, through the
    /// renderer's current matrices, viewport and scissor, with the depth
    /// buffer taken to hold clearedDepth (what the clear writes) when the
    /// items are drawn. False by the reference route.
    bool CoversViewport(float clearedDepth);
    /// The GUI's screen objects in window pixels, by ascending depth; the
    /// list is emptied afterwards.
    void DrawScreenObjects();

    /// Empties the opaque and blended items and the backgrounds, and the
    /// screen-space items in the last viewport.
    void Clear();
    /// Empties the GUI's screen objects.
    void ClearScreenObjects();

    /// Orders the opaque items by effect, mesh, then ascending group index.
    void SortOpaque();
    /// Sets each blended (screen-space) item's view depth to the z of its
    /// world translation and orders them by ascending depth.
    void SortBlended();
    void SortScreenSpace();

    /// a before b in the opaque order.
    static bool CompareState(const RenderItem& a, const RenderItem& b);
    /// a before b when a's view depth is smaller.
    static bool CompareDepth(const RenderItem& a, const RenderItem& b);
    /// a (an Engine::ScreenObject) before b when its depth is smaller.
    static bool CompareScreenObjectDepth(const Core::ObjectPtr& a, const Core::ObjectPtr& b);

    /// The lists as filed (in submission order), and each list's draw order
    /// after its sort (indices into the list).
    const ItemList& GetOpaqueItems() const { return opaque_; }
    const ItemList& GetBlendedItems() const { return blended_; }
    const ItemList& GetScreenSpaceItems() const { return screenSpace_; }
    const List<uint32_t>& GetOpaqueOrder() const { return opaqueOrder_; }
    const List<uint32_t>& GetBlendedOrder() const { return blendedOrder_; }
    const List<uint32_t>& GetScreenSpaceOrder() const { return screenSpaceOrder_; }
    const List<Core::ObjectPtr>& GetScreenObjects() const { return screenObjects_; }
    const List<TextRenderContext>& GetBackgrounds() const { return backgrounds_; }

    Core::ObjectPtr GetLineEffect() const { return lineEffect_; }
    Core::ObjectPtr GetPointEffect() const { return pointEffect_; }
    Core::ObjectPtr GetSpriteEffect() const { return spriteEffect_; }
    Core::ObjectPtr GetBackgroundEffect() const { return backgroundEffect_; }
    Core::ObjectPtr GetParticleEffect() const { return particleEffect_; }
    Core::ObjectPtr GetQuadMesh() const { return quadMesh_; }

private:
    // The unit quad: its corners (position and texture coordinate) and the
    // two triangles over them.
    struct QuadCorner {
        float x, y, u, v;
    };
    static constexpr QuadCorner QuadCorners[4]
        = {{-0.5f, -0.5f, 0.0f, 0.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}};
    static constexpr uint32_t QuadIndices[6] = {0, 1, 2, 2, 3, 0};

    // One item of a list as the draw order visits it: its depth as an
    // unsigned number that orders as the depth does, and its index.
    struct SortKey {
        uint32_t depth;
        uint32_t index;
    };

    // Whether the current scene graph draws its last viewport.
    static bool IsLastViewport();
    // Builds the shared unit quad.
    void BuildQuadMesh();
    // Computes depths and the ascending-depth order of a list; items of
    // equal depth keep their submission order.
    void SortByDepth(ItemList& items, List<uint32_t>& order);
    // Sorts the keys by ascending depth, stably, digit by digit through
    // the scratch list.
    static void RadixSort(List<SortKey>& keys, List<SortKey>& scratch);
    // The identity order of a list that has not been sorted.
    static void ResetOrder(const ItemList& items, List<uint32_t>& order);

    // How the fast route draws one item.
    struct ItemShortcuts {
        // Sampled without mipmaps: nowhere drawn smaller than its texture.
        bool unminified = false;
        // Drawn without blending and alpha test: its every fragment has
        // alpha 1, which they let through unchanged.
        bool opaque = false;
        // Drawn without the depth test: it lets every fragment through, the
        // depth buffer holding one value farther than the item everywhere.
        bool depthFree = false;
        // It paints every pixel of the viewport opaquely: what is drawn
        // before it is not seen.
        bool cover = false;

        bool operator==(const ItemShortcuts&) const = default;
    };
    // The fast route's plan of a list: the draw order without the items
    // that cannot change a pixel, and how each item is drawn (by item
    // index), through the renderer's current matrices and viewport.
    void PlanItems(const ItemList& items, const List<uint32_t>& order, List<uint32_t>& drawn,
                   List<ItemShortcuts>& shortcuts);
    // Whether the sprite quad, at that footprint, is nowhere drawn smaller
    // than its mipmapped texture by enough to weigh the next mipmap level in.
    static bool IsUnminified(const RenderItem& item, const QuadFootprint& footprint);
    // Whether every fragment of the sprite quad has alpha 1: a texture
    // without transparent texels, in a colour of alpha 1.
    static bool IsOpaqueQuad(const RenderItem& item, const Renderer::PassSummary& summary);
    // Whether the depth test lets every fragment of the quad through, the
    // depth buffer holding depth everywhere.
    static bool PassesDepthTest(const QuadFootprint& footprint, const Renderer::PassSummary& summary, float depth);
    // Whether the item paints every pixel of the rectangle opaquely, the
    // depth buffer holding depth everywhere.
    bool IsCover(const RenderItem& item, const Renderer::ViewportParameters& rectangle, float depth);
    static bool IsCover(const RenderItem& item, const Renderer::PassSummary& summary, const QuadFootprint& footprint,
                        const Renderer::ViewportParameters& rectangle, float depth);
    // Takes out of the planned draw orders what the last item planned as a
    // cover hides: the backgrounds and the triangles drawn before it that
    // write nothing but colour. True when there is such a cover.
    bool HideUnderCover();
    // Whether an item drawn before a cover is hidden by it.
    bool IsHiddenUnderCover(const RenderItem& item);
    // Makes the texture an item would bind ready (a deferred image is
    // decoded), as drawing it would: leaving an item out changes no pixel
    // and no moment an image is decoded at.
    void PrepareTexture(const RenderItem& item);

    // The fast route's copy of a viewport's pixels after the first items of
    // its draw order. Each item is signed by everything that decides its
    // pixels, and each place in the order by the signatures of the items up
    // to it over the viewport's own (matrices, viewport, scissor, depth
    // buffer, the renderer's recorded states, the textures' uploads). When
    // the order starts with a cover, the items up to the longest stretch
    // that signs as in the frame before are copied once drawn; while the
    // order starts with a stretch that signs as the copy, the copy is put
    // back instead of drawing those items.
    //
    // Draws the planned opaque and blended items, through the copy where
    // it can.
    void DrawPlannedItems(bool covered);
    // Draws the planned items [from, to) of the opaque and blended lists
    // taken as one order.
    void DrawPlannedRange(size_t from, size_t to);
    // The signature of each place in the planned order, up to the first
    // item that cannot be signed.
    void SignPlannedItems(List<uint64_t>& chain);
    // Adds what decides the item's pixels; false for an item that cannot be
    // signed (a particle, lines or points, light, coordinates generated,
    // writes to depth or stencil, a state of an unknown kind).
    bool AddItemSignature(Renderer::Signature& signature, const RenderItem& item, const ItemShortcuts& shortcuts);
    // Adds the viewport's own.
    void AddViewportSignature(Renderer::Signature& signature);
    // How the fast route draws an item it does not leave out.
    ItemShortcuts ShortcutsFor(const RenderItem& item);
    // Applies what the shortcuts change to the states a pass has applied
    // (undone when its technique restores its states).
    void ApplyShortcuts(const ItemShortcuts& shortcuts);
    // Whether drawing the item cannot change a pixel: its colour is
    // transparent and its pass discards every fragment of such a colour.
    bool DrawsNothing(const RenderItem& item);
    // The summary of an item's pass over the renderer's record, made once
    // per effect and pass between two plans.
    const Renderer::PassSummary* SummaryFor(const RenderItem& item);

    // The passes.
    void DrawBackgrounds();
    void DrawItems(ItemList& items, std::span<const uint32_t> order, const List<ItemShortcuts>* shortcuts = nullptr);
    void DrawScreenSpace();
    // The effect an item is drawn with.
    const Core::ObjectPtr& EffectFor(const RenderItem& item) const;
    // Draws one item with its states already applied.
    void DrawItemGeometry(const RenderItem& item);
    // Whether an item can join a batch of sprite quads: a quad with an
    // affine world and texture matrix.
    static bool IsBatchable(const RenderItem& item);
    // Whether an item continues the batch that head began: batchable, with
    // head's texture and effect.
    static bool JoinsRun(const RenderItem& item, const RenderItem& head);
    // Room in the batch arrays for this many quads.
    void ReserveBatch(size_t quads);
    // Writes the item's quad, transformed here, as quad number quad of the
    // batch arrays (its position and texture coordinates).
    void AddBatchQuad(const RenderItem& item, size_t quad);
    // Gives the four corners of quad number quad of the batch the colour.
    void SetBatchColor(const Math::Color& color, size_t quad);
    // With batching on, draws the run of at least two items (in draw order)
    // that join the one at first from one set of arrays with one draw call,
    // its states already applied, leaving matrices and colour as drawing
    // the run's last item alone would; returns the end of the run, or first
    // when there is no such run and nothing was drawn.
    size_t DrawSpriteRun(const ItemList& items, std::span<const uint32_t> order, size_t first,
                         const List<ItemShortcuts>* shortcuts);
    // Draws one background record or screen object with its arrays.
    void DrawScreenGeometry(const ScreenObject& object, int32_t primitiveType);

    Renderer::IRenderer* renderer_ = nullptr;
    Core::ObjectPtr camera_;
    ItemList opaque_;
    ItemList screenSpace_;
    ItemList blended_;
    List<Core::ObjectPtr> screenObjects_;
    List<TextRenderContext> backgrounds_;
    Core::ObjectPtr lineEffect_;
    Core::ObjectPtr pointEffect_;
    Core::ObjectPtr spriteEffect_;
    Core::ObjectPtr backgroundEffect_;
    Core::ObjectPtr particleEffect_;
    Core::ObjectPtr quadMesh_;

    // Draw orders (indices into the lists) and sort scratch.
    List<uint32_t> opaqueOrder_;
    List<uint32_t> blendedOrder_;
    List<uint32_t> screenSpaceOrder_;
    List<SortKey> sortKeys_;
    List<SortKey> sortScratch_;

    // The fast route: the draw orders of the lists, and the summaries of
    // the passes met while planning them.
    List<uint32_t> opaqueDrawn_;
    List<uint32_t> blendedDrawn_;
    List<uint32_t> screenSpaceDrawn_;
    List<ItemShortcuts> opaqueShortcuts_;
    List<ItemShortcuts> blendedShortcuts_;
    List<ItemShortcuts> screenSpaceShortcuts_;
    // The projection times the view, the viewport, and the depth buffer's
    // one value (when it holds one) of the plan.
    Math::Matrix4x4 planViewProjection_;
    Renderer::ViewportParameters planViewport_;
    bool planDepthUniform_ = false;
    float planDepth_ = 1.0f;
    // Reads the renderer's matrices, viewport and depth buffer for a plan.
    void BeginPlan();
    // The signatures of the planned order's places, this frame's and the
    // last planned frame's; the number of items the copy holds and the
    // signature of its last place.
    List<uint64_t> chain_;
    List<uint64_t> previousChain_;
    size_t copiedLength_ = 0;
    uint64_t copiedSignature_ = 0;
    struct PassEntry {
        const Core::Object* pass;
        Renderer::PassSummary summary;
    };
    // A summary stays where it is while others are added.
    std::deque<PassEntry> passSummaries_;

    // The arrays of a sprite batch, kept from frame to frame.
    bool batching_ = true;
    List<Math::Vector3> batchPositions_;
    List<TexCoord> batchTexCoords_;
    List<Math::Color> batchColors_;
    List<uint16_t> batchIndices_;
};

} // namespace Engine
