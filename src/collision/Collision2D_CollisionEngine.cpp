#include "Collision2D_CollisionEngine.h"

#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Core_Allocation.h"

namespace Collision2D {

namespace {

// The kind of collision object and its collision z byte.
CollisionKind KindOf(MainCollisionObject* object, uint8_t& z)
{
    z = 0;
    if (auto* circle = dynamic_cast<StaticCollisionCircle*>(object)) {
        z = circle->Z();
        return CollisionKind::StaticCircle;
    }
    if (auto* segment = dynamic_cast<StaticCollisionLineSegment*>(object)) {
        z = segment->Z();
        return CollisionKind::StaticSegment;
    }
    if (dynamic_cast<TileMap*>(object) != nullptr)
        return CollisionKind::TileMap;
    if (dynamic_cast<DynamicObject*>(object) != nullptr)
        return CollisionKind::DynamicObject;
    return CollisionKind::None;
}

} // namespace

CollisionEngine::~CollisionEngine()
{
    Reset();
}

uint32_t CollisionEngine::AddLayer()
{
    layers_.emplace_back(CORE_NEW CollisionLayer());
    return static_cast<uint32_t>(layers_.size() - 1);
}

CollisionLayer* CollisionEngine::Layer(uint32_t index) const
{
    return index < layers_.size() ? layers_[index].GetAs<CollisionLayer>() : nullptr;
}

CollisionLayer* CollisionEngine::LayerOf(uint32_t id) const
{
    return Layer(DecodeCollisionId(id).layer);
}

void CollisionEngine::ClearStaticShapes(uint32_t index)
{
    if (CollisionLayer* layer = Layer(index))
        layer->ClearStaticShapes();
}

void CollisionEngine::SetLayerGrid(uint32_t index, const Math::Vector2D& origin, int32_t width, int32_t height,
                                   int32_t cell)
{
    if (CollisionLayer* layer = Layer(index))
        layer->SetGrid(origin, width, height, cell);
}

LayerGridInfo CollisionEngine::LayerGrid(uint32_t index) const
{
    CollisionLayer* layer = Layer(index);
    return layer != nullptr ? layer->Grid() : LayerGridInfo();
}

uint32_t CollisionEngine::AddObject(MainCollisionObject* object, uint8_t layerIndex, const Math::Vector2D& position)
{
    CollisionLayer* layer = Layer(layerIndex);
    if (layer == nullptr || object == nullptr)
        return 0;
    uint8_t z = 0;
    const CollisionKind kind = KindOf(object, z);
    const uint32_t index = layer->Add(kind, object);
    if (index == 0)
        return 0;
    if (auto* dynamic = dynamic_cast<DynamicObject*>(object)) {
        dynamic->SetPosition(position);
        dynamic->SetOldPosition(position);
    }
    return EncodeCollisionId(kind, index, z, layerIndex);
}

uint32_t CollisionEngine::CopyObject(uint32_t, const Math::Vector2D&, Zorvel::GameObject*)
{
    return 0;
}

void CollisionEngine::RemoveObject(uint32_t id)
{
    const DecodedCollisionId parts = DecodeCollisionId(id);
    if (CollisionLayer* layer = LayerOf(id))
        layer->Remove(parts.kind, parts.index);
}

MainCollisionObject* CollisionEngine::GetObject(uint32_t id)
{
    const DecodedCollisionId parts = DecodeCollisionId(id);
    CollisionLayer* layer = LayerOf(id);
    return layer != nullptr ? layer->Get(parts.kind, parts.index) : nullptr;
}

CollisionResults* CollisionEngine::GetDynamicObjectCollisionResults(uint32_t)
{
    return nullptr;
}

void CollisionEngine::SetObjectPosition(uint32_t id, const Math::Vector2D& position)
{
    if (auto* dynamic = dynamic_cast<DynamicObject*>(GetObject(id)))
        dynamic->SetPosition(position);
}

void CollisionEngine::SetObjectOldPosition(uint32_t id, const Math::Vector2D& position)
{
    if (auto* dynamic = dynamic_cast<DynamicObject*>(GetObject(id)))
        dynamic->SetOldPosition(position);
}

void CollisionEngine::SetObjectOrientation(uint32_t id, float degrees)
{
    if (auto* dynamic = dynamic_cast<DynamicObject*>(GetObject(id)))
        dynamic->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(uint32_t id, float degrees)
{
    if (auto* dynamic = dynamic_cast<DynamicObject*>(GetObject(id)))
        dynamic->SetOldOrientation(degrees);
}

void CollisionEngine::SetObjectCenter(uint32_t, const Math::Vector2D&) {}

void CollisionEngine::Update(float)
{
    ++stepCount_;
}

void CollisionEngine::Reset()
{
    layers_.clear();
    stepCount_ = 0;
}

} // namespace Collision2D
