#include "Internal_RenderQueue.h"

#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace Engine {

namespace {

RenderQueue* g_instance = nullptr;

// A depth that orders totally: a depth that is not a number goes first.
float SortableDepth(float depth)
{
    return std::isnan(depth) ? -std::numeric_limits<float>::infinity() : depth;
}

// The bits of a sortable depth as an unsigned number in the same order:
// positive numbers above negative ones, larger magnitudes further out.
// Both zeros give one key, as they compare equal.
uint32_t DepthKey(float depth)
{
    const float sortable = SortableDepth(depth) + 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &sortable, sizeof bits);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

bool IsBlendedEffect(const Core::ObjectPtr& effect)
{
    const Renderer::Effect* e = effect.GetAs<Renderer::Effect>();
    return e && e->IsBlended();
}

// Up to this many keys, a sort by insertion is cheaper than clearing the
// digit counts of a radix sort.
constexpr size_t SmallSortCount = 64;

// Sorts a short list of keys by ascending depth, stably.
template <class Keys>
void InsertionSort(Keys& keys)
{
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto key = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1].depth > key.depth; --j)
            keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

} // namespace

RenderQueue::RenderQueue()
    : lineEffect_(Renderer::CreateLineEffect())
    , pointEffect_(Renderer::CreateColorEffect())
    , spriteEffect_(Renderer::CreateSpriteEffect())
    , backgroundEffect_(Renderer::CreateTextItemEffect())
    , particleEffect_(Renderer::CreateParticleEffect())
{
    BuildQuadMesh();
    g_instance = this;
}

RenderQueue::~RenderQueue()
{
    // Nothing may reach a destroyed queue through the global instance.
    if (g_instance == this)
        g_instance = nullptr;
}

RenderQueue* RenderQueue::GetInstance() { return g_instance; }

void RenderQueue::BuildQuadMesh()
{
    Mesh* mesh = CORE_NEW Mesh();
    quadMesh_ = mesh;
    // Each triangle's corners of their own, in the order a sprite batch
    // draws them.
    mesh->ReserveVertices(6);
    mesh->ReserveTexCoords(6);
    for (uint32_t i = 0; i < 6; ++i) {
        const QuadCorner& corner = QuadCorners[QuadIndices[i]];
        mesh->AddVertex(Math::Vector3(corner.x, corner.y, 0.0f));
        mesh->AddTexCoord(corner.u, corner.v);
        mesh->AddIndex(i);
    }
    mesh->AddGroup(MeshGroup{0, 5, -1, 1});
}

bool RenderQueue::IsLastViewport()
{
    const SceneGraph* graph = SceneGraph::GetCurrent();
    return graph && graph->IsLastViewport();
}

RenderItem* RenderQueue::AddSpriteQuad(const Core::ObjectPtr& texture, bool screenSpace)
{
    if (screenSpace && !IsLastViewport())
        return nullptr;
    ItemList& list = screenSpace ? screenSpace_ : blended_;
    RenderItem& item = list.emplace_back();
    item.effect = spriteEffect_;
    item.mesh = quadMesh_;
    item.texture = texture;
    item.meshGroupIndex = 0;
    item.spriteQuad = true;
    item.screenSpace = screenSpace;
    return &item;
}

void RenderQueue::Submit(const RenderItem& item)
{
    if (item.spriteQuad) {
        if (item.screenSpace && !IsLastViewport())
            return;
        ItemList& list = item.screenSpace ? screenSpace_ : blended_;
        list.push_back(item);
        list.back().effect = spriteEffect_;
        list.back().mesh = quadMesh_;
        return;
    }
    if (item.screenSpace) {
        if (!IsLastViewport())
            return;
        screenSpace_.push_back(item);
        if (item.particle)
            screenSpace_.back().effect = particleEffect_;
        return;
    }
    if (const Mesh* mesh = item.mesh.GetAs<Mesh>()) {
        // An index that names no group cannot be drawn.
        if (item.meshGroupIndex < 0 || static_cast<size_t>(item.meshGroupIndex) >= mesh->GetGroupCount())
            return;
        const bool blended = IsBlendedEffect(item.effect) || mesh->GetGroup(item.meshGroupIndex).blended;
        ItemList& list = blended ? blended_ : opaque_;
        list.push_back(item);
        if (item.particle)
            list.back().effect = particleEffect_;
        return;
    }
    if (item.primitiveType == RenderItem::Lines || item.primitiveType == RenderItem::Points)
        blended_.push_back(item);
}

void RenderQueue::SubmitBackground(const TextRenderContext& record)
{
    if (!record.texture)
        return;
    backgrounds_.push_back(record);
    backgrounds_.back().effect = backgroundEffect_;
}

void RenderQueue::SubmitScreenObject(const Core::ObjectPtr& screenObject)
{
    const ScreenObject* object = dynamic_cast<const ScreenObject*>(screenObject.Get());
    if (object && object->IsValid())
        screenObjects_.push_back(screenObject);
}

void RenderQueue::Clear()
{
    opaque_.clear();
    blended_.clear();
    backgrounds_.clear();
    opaqueOrder_.clear();
    blendedOrder_.clear();
    opaqueDrawn_.clear();
    blendedDrawn_.clear();
    if (IsLastViewport()) {
        screenSpace_.clear();
        screenSpaceOrder_.clear();
        screenSpaceDrawn_.clear();
    }
}

void RenderQueue::ClearScreenObjects() { screenObjects_.clear(); }

bool RenderQueue::CompareState(const RenderItem& a, const RenderItem& b)
{
    const std::less<const Core::Object*> before;
    if (a.effect.Get() != b.effect.Get())
        return before(a.effect.Get(), b.effect.Get());
    if (a.mesh.Get() != b.mesh.Get())
        return before(a.mesh.Get(), b.mesh.Get());
    return a.meshGroupIndex < b.meshGroupIndex;
}

bool RenderQueue::CompareDepth(const RenderItem& a, const RenderItem& b)
{
    return SortableDepth(a.viewDepth) < SortableDepth(b.viewDepth);
}

bool RenderQueue::CompareScreenObjectDepth(const Core::ObjectPtr& a, const Core::ObjectPtr& b)
{
    return SortableDepth(a.GetAs<ScreenObject>()->GetDepth()) < SortableDepth(b.GetAs<ScreenObject>()->GetDepth());
}

void RenderQueue::ResetOrder(const ItemList& items, List<uint32_t>& order)
{
    order.resize(items.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
}

void RenderQueue::SortOpaque()
{
    ResetOrder(opaque_, opaqueOrder_);
    std::sort(opaqueOrder_.begin(), opaqueOrder_.end(),
              [this](uint32_t a, uint32_t b) { return CompareState(opaque_[a], opaque_[b]); });
}

void RenderQueue::SortBlended() { SortByDepth(blended_, blendedOrder_); }

void RenderQueue::SortScreenSpace() { SortByDepth(screenSpace_, screenSpaceOrder_); }

void RenderQueue::SortByDepth(ItemList& items, List<uint32_t>& order)
{
    // Sorting small keys instead of the items keeps the cost of a sort
    // independent of the size of an item.
    sortKeys_.resize(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) {
        RenderItem& item = items[i];
        // The z of the world transform applied to the origin.
        const float* m = item.worldTransform.m;
        item.viewDepth = m[2] * 0.0f + m[6] * 0.0f + m[10] * 0.0f + m[14];
        sortKeys_[i] = SortKey{DepthKey(item.viewDepth), i};
    }
    RadixSort(sortKeys_, sortScratch_);
    order.resize(items.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = sortKeys_[i].index;
}

void RenderQueue::RadixSort(List<SortKey>& keys, List<SortKey>& scratch)
{
    // Three digits of 11 bits, least significant first; each pass is a
    // stable counting sort, so equal depths keep their order. A digit that
    // every key shares moves nothing and is skipped.
    constexpr int DigitBits = 11;
    constexpr uint32_t DigitCount = 1u << DigitBits;
    constexpr int Passes = 3;
    const size_t count = keys.size();
    if (count <= SmallSortCount) {
        InsertionSort(keys);
        return;
    }
    uint32_t histograms[Passes][DigitCount] = {};
    for (const SortKey& key : keys) {
        for (int pass = 0; pass < Passes; ++pass)
            ++histograms[pass][(key.depth >> (pass * DigitBits)) & (DigitCount - 1)];
    }
    scratch.resize(count);
    for (int pass = 0; pass < Passes; ++pass) {
        uint32_t* histogram = histograms[pass];
        const int shift = pass * DigitBits;
        if (histogram[(keys[0].depth >> shift) & (DigitCount - 1)] == count)
            continue;
        uint32_t offset = 0;
        for (uint32_t digit = 0; digit < DigitCount; ++digit) {
            const uint32_t size = histogram[digit];
            histogram[digit] = offset;
            offset += size;
        }
        for (const SortKey& key : keys)
            scratch[histogram[(key.depth >> shift) & (DigitCount - 1)]++] = key;
        keys.swap(scratch);
    }
}

} // namespace Engine
