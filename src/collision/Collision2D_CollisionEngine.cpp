#include "Collision2D_CollisionEngine.h"

#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Core_Allocation.h"
#include "Core_File.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"

namespace Collision2D {

namespace {

// The kind of collision object (None for anything else, and for an object
// whose kind is not set) and its collision z byte.
CollisionKind KindOf(Core::Object* object, uint8_t& z)
{
    const auto* collisionObject = dynamic_cast<const MainCollisionObject*>(object);
    if (collisionObject == nullptr)
        return CollisionKind::None;
    const auto* shape = dynamic_cast<const StaticCollisionShape*>(object);
    z = shape != nullptr ? shape->GetZ_Collision() : 0;
    return KindOfObjectKind(collisionObject->GetObjectKind());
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
    return Layer(ClassifyCollisionId(id).layer);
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

uint32_t CollisionEngine::AddObject(Core::Object* object, uint8_t layerIndex, const Math::Vector2D& position)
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
    return MakeCollisionId(kind, index, layerIndex, z);
}

uint32_t CollisionEngine::CopyObject(uint32_t, const Math::Vector2D&, Zorvel::GameObject*)
{
    return 0;
}

void CollisionEngine::RemoveObject(uint32_t id)
{
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    if (CollisionLayer* layer = LayerOf(id))
        layer->Remove(parts.kind, parts.index);
}

Core::Object* CollisionEngine::GetObject(uint32_t id)
{
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    CollisionLayer* layer = LayerOf(id);
    return layer != nullptr ? layer->Get(parts.kind, parts.index) : nullptr;
}

CollisionResults* CollisionEngine::GetDynamicObjectCollisionResults(uint32_t id)
{
    auto* dynamic = dynamic_cast<DynamicObject*>(GetObject(id));
    return dynamic != nullptr ? dynamic->GetCollisionResults() : nullptr;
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
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionLineSegment::ResetIdCounter();
    stepCount_ = 0;
}

// ---- Saved games ------------------------------------------------------------------
//
// A collision layer's record: its grid (origin, columns, rows, cell size),
// then for static circles, static segments, collision tile maps and dynamic
// objects in this order a u32 slot count and, per slot, a presence byte and
// what the object holds: a circle's centre, radius, z byte and user id; a
// segment's two points, z byte and user id; nothing for a tile map (its
// game object rebuilds its cells); a dynamic object's current and previous
// position and orientation. Owners are not written: the game re-links them
// to its objects by collision id. Slots keep their indices, so the ids held
// by game objects stay valid.

namespace {

constexpr CollisionKind SavedKinds[] = {CollisionKind::StaticCircle, CollisionKind::StaticSegment,
                                        CollisionKind::TileMap, CollisionKind::DynamicObject};

void SaveSlot(Core::File& file, CollisionKind kind, Core::Object* object)
{
    Core::File::WriteByte(file, object != nullptr);
    if (object == nullptr)
        return;
    if (auto* circle = dynamic_cast<StaticCollisionCircle*>(object)) {
        const Math::Circle2D shape = circle->GetCircle() != nullptr ? *circle->GetCircle() : Math::Circle2D();
        Core::File::WriteVector2D(file, shape.center);
        Core::File::WriteInt32(file, shape.radius);
        Core::File::WriteByte(file, circle->GetZ_Collision());
        Core::File::WriteInt32(file, circle->GetUserId());
    } else if (auto* segment = dynamic_cast<StaticCollisionLineSegment*>(object)) {
        const Math::LineSegment2D shape =
            segment->GetLineSegment() != nullptr ? *segment->GetLineSegment() : Math::LineSegment2D();
        Core::File::WriteVector2D(file, shape.pointA);
        Core::File::WriteVector2D(file, shape.pointB);
        Core::File::WriteByte(file, segment->GetZ_Collision());
        Core::File::WriteInt32(file, segment->GetUserId());
    } else if (auto* dynamic = dynamic_cast<DynamicObject*>(object); dynamic && kind == CollisionKind::DynamicObject) {
        dynamic->Save(&file);
    }
}

Core::Object* LoadSlot(Core::File& file, CollisionKind kind)
{
    switch (kind) {
    case CollisionKind::StaticCircle: {
        Math::Circle2D shape;
        uint8_t z = 0;
        uint32_t userId = 0;
        Core::File::ReadVector2D(file, shape.center);
        Core::File::ReadInt32(file, shape.radius);
        Core::File::ReadByte(file, z);
        Core::File::ReadInt32(file, userId);
        auto* circle = CORE_NEW StaticCollisionCircle();
        circle->SetCircle(shape);
        circle->SetZCollision(z);
        circle->SetUserId(userId);
        return circle;
    }
    case CollisionKind::StaticSegment: {
        Math::LineSegment2D shape;
        uint8_t z = 0;
        uint32_t userId = 0;
        Core::File::ReadVector2D(file, shape.pointA);
        Core::File::ReadVector2D(file, shape.pointB);
        Core::File::ReadByte(file, z);
        Core::File::ReadInt32(file, userId);
        auto* segment = CORE_NEW StaticCollisionLineSegment();
        segment->SetLineSegment(shape);
        segment->SetZCollision(z);
        segment->SetUserId(userId);
        return segment;
    }
    case CollisionKind::TileMap:
        return CORE_NEW TileMap();
    default: {
        auto* dynamic = CORE_NEW DynamicObject();
        dynamic->Load(&file);
        return dynamic;
    }
    }
}

} // namespace

void CollisionEngine::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(layers_.size()));
    for (const Core::ObjectPtr& held : layers_) {
        const CollisionLayer& layer = *held.GetAs<CollisionLayer>();
        const LayerGridInfo& grid = layer.Grid();
        Core::File::WriteInt32(file, grid.originX);
        Core::File::WriteInt32(file, grid.originY);
        Core::File::WriteInt32(file, grid.columns);
        Core::File::WriteInt32(file, grid.rows);
        Core::File::WriteInt32(file, grid.cellSize);
        for (CollisionKind kind : SavedKinds) {
            const uint32_t slots = layer.SlotsOf(kind);
            Core::File::WriteInt32(file, slots);
            for (uint32_t slot = 0; slot < slots; ++slot)
                SaveSlot(file, kind, layer.Get(kind, slot));
        }
    }
}

bool CollisionEngine::Load(Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // Each layer takes at least its grid and four slot counts.
    if (!file.CheckCount(count, 36))
        return false;
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        CollisionLayer& layer = *Layer(AddLayer());
        LayerGridInfo grid;
        Core::File::ReadInt32(file, grid.originX);
        Core::File::ReadInt32(file, grid.originY);
        Core::File::ReadInt32(file, grid.columns);
        Core::File::ReadInt32(file, grid.rows);
        Core::File::ReadInt32(file, grid.cellSize);
        layer.SetGridInfo(grid);
        for (CollisionKind kind : SavedKinds) {
            uint32_t slots = 0;
            Core::File::ReadInt32(file, slots);
            if (slots > MaxIndex(kind) + 1 || !file.CheckCount(slots, 1))
                return false;
            for (uint32_t slot = 0; slot < slots && !file.HasReadFailed(); ++slot) {
                bool present = false;
                Core::File::ReadByte(file, present);
                Core::Object* object = present ? LoadSlot(file, kind) : nullptr;
                layer.PutSlot(kind, slot, object);
            }
        }
    }
    return !file.HasReadFailed();
}

} // namespace Collision2D
