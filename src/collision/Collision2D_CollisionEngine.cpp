/*
 * Keeps the collision layers as counted object pointers, runs the collision step over them in
 * index order, and saves and loads them as a count followed by each layer's record. Every id-based
 * call follows the same path. ClassifyCollisionId splits the id, its top byte picks the layer
 * through LayerOf, and NamesAnObject filters ids that name nothing. The layer then resolves the
 * kind and index. The typed getters check the id's kind before casting, and the setters and
 * getters build on them, so an id of the wrong kind is ignored or yields a zero value. Reset and
 * the destructor restart class-wide counters that every engine shares.
 */
#include "Collision2D_CollisionEngine.h"

#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_SavedCounts.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_StaticCollisionShape.h"
#include "Collision2D_TileMap.h"
#include "Core_Allocation.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

// Must match the metatable name the script bindings register for this class.
const char* const CollisionEngine::ScriptClassName = "CollisionEngine";

namespace {

// The smallest grid cell.
constexpr int32_t MinimumCell = 50;
// The most layers a saved game may hold (the layer byte of an id).
constexpr uint32_t MaxLayers = 256;

} // namespace

CollisionEngine::CollisionEngine(lua_State*) {}

// Reset restarts the class-wide layer, shape and tile map numbering, so destroying any engine also
// restarts it for the others.
CollisionEngine::~CollisionEngine() { Reset(); }

int CollisionEngine::PushToScript(lua_State* L)
{
    // Registers itself only on the first push: a serial of 0 is taken to mean not yet registered,
    // so repeated pushes do not register it twice.
    if (Core::GetLiveSerial(this) == 0)
        Core::RegisterLiveObject(this);
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

uint32_t CollisionEngine::AddLayer()
{
    // The layer is held through an ObjectPtr in layers_; clearing or shrinking the vector releases
    // it.
    layers_.emplace_back(CORE_NEW CollisionLayer());
    // The size minus one is the new layer's index, so the first layer is 0, the second 1, and so
    // on.
    return static_cast<uint32_t>(layers_.size() - 1);
}

CollisionLayer* CollisionEngine::Layer(uint32_t index) const
{
    // An index past the end gives null, which every caller treats as "no such layer".
    return index < layers_.size() ? layers_[index].GetAs<CollisionLayer>() : nullptr;
}

void CollisionEngine::RemoveStaticShapes(uint32_t index)
{
    // Only static circles and segments go; dynamic objects and tile maps in the layer stay.
    if (CollisionLayer* layer = Layer(index)) {
        layer->RemoveAllStaticCircles();
        layer->RemoveAllStaticLineSegments();
    }
}

void CollisionEngine::SetLayerGrid(uint32_t index, const Math::Point2D& origin, int32_t width, int32_t height,
                                   int32_t cell)
{
    CollisionLayer* layer = Layer(index);
    if (layer == nullptr)
        return;
    // The clamp also keeps a zero or negative cell from reaching the divisions below.
    if (cell < MinimumCell)
        cell = MinimumCell;
    // Integer division plus one covers a partial cell at the far edge. Example: height 480, width
    // 1000, cell 100 gives 480/100+1 = 5 and 1000/100+1 = 11. An exact multiple still gets one
    // more cell.
    layer->SetGrid(origin, width, height, height / cell + 1, width / cell + 1, cell);
}

LayerGridInfo CollisionEngine::GetLayerGrid(uint32_t index) const
{
    const CollisionLayer* layer = Layer(index);
    // A layer index with no layer gives a default LayerGridInfo.
    return layer != nullptr ? layer->GridInfo() : LayerGridInfo();
}

uint32_t CollisionEngine::Update(float dt)
{
    // Incremented before the layers step, so StepCount already includes the step in progress.
    ++stepCount_;
    // Read once, so every layer in this step gets the same limit.
    const int32_t maximumSubSteps = GetMaximumInterpolationValue();
    for (const Core::ObjectPtr& layer : layers_)
        layer.GetAs<CollisionLayer>()->Update(dt, maximumSubSteps);
    // The value returned is the layer count, not a number of collisions.
    return LayerCount();
}

void CollisionEngine::Reset()
{
    // Releases every layer through its ObjectPtr.
    layers_.clear();
    // These counters are static, so the numbering restarts for every engine, not just this one.
    CollisionLayer::ResetNumbering();
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionLineSegment::ResetIdCounter();
    TileMap::ResetIdCounter();
    stepCount_ = 0;
}

void CollisionEngine::Save(Core::File& file) const
{
    // Load reads this back as a 32-bit count and refuses anything above MaxLayers.
    Core::File::WriteInt32(file, static_cast<uint32_t>(layers_.size()));
    for (const Core::ObjectPtr& layer : layers_)
        layer.GetAs<CollisionLayer>()->Save(&file);
}

bool CollisionEngine::Load(Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // Both a short read and a count above 256 are refused before any layer is created, so a
    // corrupt count cannot make the loop allocate layers.
    if (file.HasReadFailed() || count > MaxLayers) {
        RefuseRead(file);
        return false;
    }
    // Loaded layers are appended after any existing ones; before records where to cut back.
    const size_t before = layers_.size();
    for (uint32_t k = 0; k < count; ++k) {
        // Each layer is appended before it loads, so the check below sees exactly the layers of
        // this load past before.
        layers_.emplace_back(CollisionLayer::CreateForLoad());
        layers_.back().GetAs<CollisionLayer>()->Load(&file);
        // Checked after every layer, so loading stops at the first layer the file cannot complete.
        if (file.HasReadFailed()) {
            // Shrinking back to before drops every layer of this load, even the whole ones, and
            // keeps the layers that were already there. Example: with 2 existing layers and a
            // saved count of 3, a failure in the third layer resizes back to 2.
            layers_.resize(before);
            return false;
        }
    }
    // A saved count of 0 succeeds and adds nothing.
    return true;
}

// ---- Objects by id -------------------------------------------------------

CollisionLayer* CollisionEngine::LayerOf(uint32_t id) const { return Layer(GetObjectLayer(id)); }

uint32_t CollisionEngine::AddObject(Core::Object* object, uint8_t layerIndex, const Math::Point2D& position)
{
    // The layer index is a byte, so only layers 0 to 255 can receive objects.
    CollisionLayer* layer = Layer(layerIndex);
    // A second slot would step the object twice and leave one slot behind
    // when its owner removes it by its id.
    if (layer == nullptr || object == nullptr || Holds(object))
        return 0;
    // Every early return above happens before this hold exists, so a refused object is left as the
    // caller gave it and is not deleted here.
    Core::ObjectPtr hold(object); // an object no slot takes is deleted
    // The layer's id for the stored object, or 0 when it stored nothing.
    return layer->AddObject(object, position);
}

uint32_t CollisionEngine::CloneObject(uint32_t id, const Math::Point2D& position, Zorvel::GameObject* owner)
{
    // parts carries the kind, the index, the layer byte and the combined kindAndIndex that the
    // layer methods take.
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    CollisionLayer* layer = LayerOf(id);
    if (layer == nullptr || !NamesAnObject(parts))
        return 0;
    // The clone goes into the same layer as the source; the layer resolves the source from
    // kindAndIndex alone.
    return layer->CloneObject(parts.kindAndIndex, position, owner);
}

void CollisionEngine::RemoveObject(uint32_t id)
{
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    CollisionLayer* layer = LayerOf(id);
    if (layer == nullptr || !NamesAnObject(parts))
        return;
    // Narrowed to int32 for the layer's removal methods.
    const auto slot = static_cast<int32_t>(parts.index);
    switch (parts.kind) {
    case CollisionKind::DynamicObject: layer->RemoveDynamicObject(slot); break;
    case CollisionKind::StaticCircle: layer->RemoveStaticCircle(slot); break;
    case CollisionKind::StaticSegment: layer->RemoveStaticLineSegment(slot); break;
    case CollisionKind::TileMap: layer->RemoveTileMap(slot); break;
    // Any other kind removes nothing.
    default: break;
    }
}

bool CollisionEngine::Holds(const Core::Object* object) const
{
    // An object no one counts is in no slot: only a counted one is looked for.
    if (object == nullptr || object->GetReferenceCount() == 0)
        return false;
    // Stops at the first layer that holds the object; otherwise every layer is asked.
    for (const Core::ObjectPtr& layer : layers_)
        if (layer.GetAs<CollisionLayer>()->Holds(object))
            return true;
    return false;
}

Core::Object* CollisionEngine::GetObject(uint32_t id) const
{
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    CollisionLayer* layer = LayerOf(id);
    // The layer byte picks the layer; the kind and index pick the object inside it.
    return layer != nullptr && NamesAnObject(parts) ? layer->Get(parts.kind, parts.index) : nullptr;
}

DynamicObject* CollisionEngine::GetDynamicObject(uint32_t id) const
{
    // The kind is checked before the static_cast, so an id of another kind gives null instead of a
    // wrongly typed pointer.
    return ClassifyCollisionId(id).kind == CollisionKind::DynamicObject ? static_cast<DynamicObject*>(GetObject(id))
                                                                        : nullptr;
}

TileMap* CollisionEngine::GetTileMap(uint32_t id) const
{
    // The same kind check as for bodies, here for tile maps.
    return ClassifyCollisionId(id).kind == CollisionKind::TileMap ? static_cast<TileMap*>(GetObject(id)) : nullptr;
}

CollisionResults* CollisionEngine::GetDynamicObjectCollisionResults(uint32_t id) const
{
    DynamicObject* body = GetDynamicObject(id);
    // An id that is not a body gives null, and so does a body without results.
    return body != nullptr ? body->GetCollisionResults() : nullptr;
}

bool CollisionEngine::ObjectInCollision(uint32_t id) const
{
    const CollisionResults* results = GetDynamicObjectCollisionResults(id);
    // An id with no results counts as not in collision.
    return results != nullptr && results->IsInCollision();
}

void CollisionEngine::ClearDynamicObjectCollisionResults(uint32_t id)
{
    if (CollisionResults* results = GetDynamicObjectCollisionResults(id))
        results->Reset();
}

void CollisionEngine::SetObjectPosition(uint32_t id, const Math::Point2D& position)
{
    // A body is tried first, then a tile map; static shapes ignore positions set this way.
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetPosition(position);
    else if (TileMap* map = GetTileMap(id))
        map->SetPosition(position);
}

void CollisionEngine::SetObjectPositionXY(uint32_t id, float x, float y)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetPosition(Math::Point2D(x, y));
    else if (TileMap* map = GetTileMap(id))
        map->SetPositionXY(x, y);
}

void CollisionEngine::SetObjectOldPosition(uint32_t id, const Math::Point2D& position)
{
    // Only bodies keep an old position; any other kind ignores the call.
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetOldPosition(position);
}

void CollisionEngine::SetObjectCenter(uint32_t id, const Math::Point2D& center)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetCenter(center);
    else if (TileMap* map = GetTileMap(id))
        map->SetCenter(center);
}

void CollisionEngine::SetObjectOrientation(uint32_t id, float degrees)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(uint32_t id, float degrees)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetOldOrientation(degrees);
}

uint32_t CollisionEngine::SetObjectZCollision(uint32_t id, uint8_t z)
{
    // GetObject has already checked the layer and the kind and index; an id that names nothing
    // returns 0.
    Core::Object* object = GetObject(id);
    if (object == nullptr)
        return 0;
    // Dispatches on the object's actual type rather than on the id's kind. An object of none of
    // these three types keeps its z but still gets a rebuilt id.
    if (auto* body = dynamic_cast<DynamicObject*>(object))
        body->SetZCollision(z);
    else if (auto* shape = dynamic_cast<StaticCollisionShape*>(object))
        shape->SetZCollision(z);
    else if (auto* map = dynamic_cast<TileMap*>(object))
        map->SetZCollision(z);
    const ClassifiedCollisionId parts = ClassifyCollisionId(id);
    // Keeps kindAndIndex and the layer and replaces the z byte that GetObjectZCollision reads from
    // the id. The old id still carries the old z, so callers should use the returned one.
    return EncodeCollisionId(parts.kindAndIndex, parts.layer, z);
}

void CollisionEngine::SetDynamicObjectCanCollid(uint32_t id, uint8_t z, bool flag)
{
    // The flag reaches the body as the byte 1 or 0.
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetCanCollid(z, flag ? 1 : 0);
}

bool CollisionEngine::GetDynamicObjectCanCollid(uint32_t id, uint8_t z) const
{
    const DynamicObject* body = GetDynamicObject(id);
    // Any nonzero byte counts as true; no body gives false.
    return body != nullptr && body->GetCanCollid(z) != 0;
}

void CollisionEngine::SetDynamicObjectCollisionType(uint32_t id, uint8_t type)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetCollisionType(type);
}

uint8_t CollisionEngine::GetDynamicObjectCollisionType(uint32_t id) const
{
    const DynamicObject* body = GetDynamicObject(id);
    // No body gives 0, the same value as a body of type 0.
    return body != nullptr ? body->GetCollisionType() : 0;
}

void CollisionEngine::SetDynamicObjectUpdateOnIdle(uint32_t id, bool flag)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetUpdateOnIdle(flag);
}

bool CollisionEngine::GetDynamicObjectUpdateOnIdle(uint32_t id) const
{
    const DynamicObject* body = GetDynamicObject(id);
    return body != nullptr && body->GetUpdateOnIdle();
}

void CollisionEngine::SetDynamicObjectCollisionThickness(uint32_t id, float thickness)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetCollisionThickness(thickness);
}

float CollisionEngine::GetDynamicObjectCollisionThickness(uint32_t id) const
{
    const DynamicObject* body = GetDynamicObject(id);
    // No body gives 0.0f.
    return body != nullptr ? body->GetCollisionThickness() : 0.0f;
}

void CollisionEngine::SetDynamicObjectBoundingRectangleCheckingTileMap(uint32_t id, bool flag)
{
    if (DynamicObject* body = GetDynamicObject(id))
        body->SetBoundingRectangleCheckingTileMap(flag);
}

bool CollisionEngine::GetDynamicObjectBoundingRectangleCheckingTileMap(uint32_t id) const
{
    const DynamicObject* body = GetDynamicObject(id);
    return body != nullptr && body->GetBoundingRectangleCheckingTileMap();
}

void CollisionEngine::SetObjectBoundingRectangle(uint32_t id, const ZorRect& rectangle)
{
    // The body's own rectangle: its collision frame may be shared with
    // other bodies and stays as it is.
    if (DynamicObject* body = GetDynamicObject(id))
        body->boundingRectangle = rectangle;
    else if (TileMap* map = GetTileMap(id))
        map->SetBoundingRectangle(rectangle.top, rectangle.left, rectangle.right, rectangle.bottom);
}

ZorRect CollisionEngine::GetObjectBoundingRectangle(uint32_t id) const
{
    if (const DynamicObject* body = GetDynamicObject(id))
        return body->GetBoundingRectangle();
    if (const TileMap* map = GetTileMap(id))
        return map->GetBoundingRectangle();
    // An all-zero rectangle for ids that name neither a body nor a map.
    return ZorRect(0.0f, 0.0f, 0.0f, 0.0f);
}

ZorRect CollisionEngine::GetCurrentObjectBoundingRectangle(uint32_t id) const
{
    if (const DynamicObject* body = GetDynamicObject(id))
        return body->GetCurrentBoundingRectangle();
    if (const TileMap* map = GetTileMap(id))
        return map->GetCurrentBoundingRectangle();
    // Same fallback as GetObjectBoundingRectangle for ids of other kinds.
    return ZorRect(0.0f, 0.0f, 0.0f, 0.0f);
}

void CollisionEngine::AddDynamicObjectCollisionData(uint32_t id, CollisionActor* actor)
{
    // The actor is added to the body with both further arguments set to 0.
    if (DynamicObject* body = GetDynamicObject(id))
        body->AddCollisionData(actor, 0, 0);
}

} // namespace Collision2D
