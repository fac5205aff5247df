#include "Collision2D_CollisionLayer.h"

#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

namespace {

// The smallest cell the grid accepts.
constexpr int32_t MinimumCell = 50;

} // namespace

CollisionLayer::CollisionLayer() = default;

CollisionLayer::~CollisionLayer() = default;

int CollisionLayer::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "CollisionLayer");
}

const char* CollisionLayer::GetClassName() const
{
    return "Collision2D::CollisionLayer";
}

int CollisionLayer::GetSize() const
{
    return sizeof(CollisionLayer);
}

std::vector<Core::ObjectPtr>* CollisionLayer::Slots(CollisionKind kind)
{
    return const_cast<std::vector<Core::ObjectPtr>*>(static_cast<const CollisionLayer*>(this)->Slots(kind));
}

const std::vector<Core::ObjectPtr>* CollisionLayer::Slots(CollisionKind kind) const
{
    switch (kind) {
    case CollisionKind::StaticCircle: return &staticCircles_;
    case CollisionKind::StaticSegment: return &staticSegments_;
    case CollisionKind::TileMap: return &tileMaps_;
    case CollisionKind::DynamicObject: return &dynamicObjects_;
    case CollisionKind::ReservedKind4:
    case CollisionKind::ReservedKind5:
    case CollisionKind::None: break;
    }
    return nullptr;
}

uint32_t CollisionLayer::SlotCount(CollisionKind kind) const
{
    const std::vector<Core::ObjectPtr>* slots = Slots(kind);
    return slots != nullptr ? static_cast<uint32_t>(slots->size()) : 0;
}

uint32_t CollisionLayer::Add(CollisionKind kind, Core::Object* object)
{
    std::vector<Core::ObjectPtr>* slots = Slots(kind);
    if (slots == nullptr || object == nullptr)
        return 0;
    if (slots->empty())
        slots->emplace_back(); // slot 0 names nothing
    if (slots->size() > MaxIndex(kind))
        return 0;
    slots->emplace_back(object);
    return static_cast<uint32_t>(slots->size() - 1);
}

Core::Object* CollisionLayer::Get(CollisionKind kind, uint32_t index) const
{
    const std::vector<Core::ObjectPtr>* slots = Slots(kind);
    if (slots == nullptr || index == 0 || index >= slots->size())
        return nullptr;
    return (*slots)[index].Get();
}

void CollisionLayer::Remove(CollisionKind kind, uint32_t index)
{
    std::vector<Core::ObjectPtr>* slots = Slots(kind);
    if (slots != nullptr && index != 0 && index < slots->size())
        (*slots)[index] = nullptr;
}

void CollisionLayer::PutSlot(CollisionKind kind, uint32_t slot, Core::Object* object)
{
    Core::ObjectPtr held(object); // deletes an object that finds no slot
    std::vector<Core::ObjectPtr>* slots = Slots(kind);
    if (slots == nullptr || slot > MaxIndex(kind))
        return;
    if (slots->size() <= slot)
        slots->resize(slot + 1);
    if (slot != 0)
        (*slots)[slot] = held;
}

void CollisionLayer::ClearStaticShapes()
{
    staticCircles_.clear();
    staticCircles_.shrink_to_fit();
    staticSegments_.clear();
    staticSegments_.shrink_to_fit();
}

StaticCollisionCircle* CollisionLayer::StaticCircleAt(uint32_t slot) const
{
    return dynamic_cast<StaticCollisionCircle*>(Get(CollisionKind::StaticCircle, slot));
}

StaticCollisionLineSegment* CollisionLayer::StaticSegmentAt(uint32_t slot) const
{
    return dynamic_cast<StaticCollisionLineSegment*>(Get(CollisionKind::StaticSegment, slot));
}

DynamicObject* CollisionLayer::DynamicObjectAt(uint32_t slot) const
{
    return dynamic_cast<DynamicObject*>(Get(CollisionKind::DynamicObject, slot));
}

void CollisionLayer::SetGrid(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t cell)
{
    if (cell < MinimumCell)
        cell = MinimumCell;
    grid_.originX = origin.x;
    grid_.originY = origin.y;
    grid_.columns = width / cell + 1;
    grid_.rows = height / cell + 1;
    grid_.cellSize = static_cast<float>(cell);
}

} // namespace Collision2D
