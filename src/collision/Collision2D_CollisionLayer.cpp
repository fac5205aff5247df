// One collision layer: its slot arrays, the static shapes rasterised into
// its grid, its saved form, and the collision step.
//
// What a reader needs to hold on to about the step (Update):
// - Four walks over the body slots, in slot order: prepare every body and
//   note it in the grid cells its swept rectangle covers (PrepareBodies);
//   pair the bodies of each cell (CollectPartners); run each body's pair
//   tests (TestPartners); test each body against the static shapes and
//   tile maps and end its step (FinishBodies).
// - Every cell lists its bodies in slot order. A pair is taken in the first
//   cell the two share only, so each pair is found once, and only when the
//   lower slot's can-collide table takes the other's z group (only that
//   table is asked). It goes to the moving body of the two (the lower slot,
//   when both move), else to one that updates at rest. A body's partners
//   come in the order found.
// - The pair's test runs only when the body's early-out cannot pass the
//   partner clear (DynamicObject::PassesClearOf; the same for static
//   shapes): an early-out says "clear" only where the test would record
//   nothing, and leaves the bodies as that test would.
// - The cell's rectangles are copied into four columns that hold three
//   entries more than the cell's bodies, so that four of them are compared
//   at once; RectanglesOverlap is the rule, and the tests check the pairs
//   found against it for every pair of bodies.
// - The walks ask for memory a few bodies ahead; each ask is kept for the
//   gain measured with bench_collision (at PrefetchDistance).
#include "Collision2D_CollisionLayer.h"

#include "Collision2D_DynamicObject.h"
#include "Collision2D_SavedCounts.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Collision2D_Utilities.h"
#include "Core_Allocation.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_Float4.h"
#include "Math_Relation.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Collision2D {

uint8_t CollisionLayer::layerCounter = 0;

namespace {

constexpr int32_t InitialDynamicCapacity = 25;
constexpr int32_t InitialStaticCapacity = 10;
// How many bodies ahead the walks of the step ask for memory to be loaded.
// Each look-ahead below is kept for its measured gain, bench_collision
// LayerStep with 10,000 bodies spread uniformly, in two measures:
// - wall clock on a loaded machine: 6.4 ms a step with all of them and
//   11.7 ms with none (best of 4 runs each, one core); the figure at each
//   is the time with that one left out;
// - the step's CPU time ("step cpu ms"), each build left one out against
//   the build with all in turn, which other work on the machine disturbs
//   far less: 2.9-3.1 ms with all, 1.24-1.31x that with none; the ratio at
//   each (two series of 10-12 pairs, medians) is with that one left out.
constexpr int32_t PrefetchDistance = 8;

// Whether p lies in the closed box of a cell.
bool InsideCell(const Math::Point2D& p, const CollisionGridCell& cell)
{
    return p.x >= cell.leftEdge.pointA.x && p.x <= cell.rightEdge.pointA.x && p.y >= cell.bottomEdge.pointA.y &&
           p.y <= cell.topEdge.pointA.y;
}

// Whether span [aLow, aHigh] overlaps [bLow, bHigh] as RectanglesOverlap
// decides it, lane by lane: its comparisons joined without branches, the
// same truth for every value, not a number included (false).
Math::Int4 SpansOverlap(Math::Float4 aLow, Math::Float4 aHigh, Math::Float4 bLow, Math::Float4 bHigh)
{
    return ((aLow <= bHigh) & (bHigh <= aHigh)) | ((aLow <= bLow) & (bLow <= aHigh)) |
           ((bLow <= aLow) & (aHigh <= bHigh));
}

bool Meets(const Math::LineSegment2D& segment, const Math::LineSegment2D& edge)
{
    const int relation = segment.RelationToLineSegment(edge);
    return relation == Math::Relation::Crossing || relation == Math::Relation::Overlapping;
}

} // namespace

CollisionLayer::CollisionLayer() : layerNumber(layerCounter++)
{
    dynamicObjects.slots.resize(InitialDynamicCapacity);
    dynamicObjects.growth = DynamicGrowth;
    staticCircles.slots.resize(InitialStaticCapacity);
    staticLineSegments.slots.resize(InitialStaticCapacity);
    tileMaps.slots.resize(InitialStaticCapacity);
    grid.Build(Math::Point2D(0.0f, 0.0f), 640, 480, 4, 6, 100);
}

CollisionLayer::CollisionLayer(ForLoad) { dynamicObjects.growth = DynamicGrowth; }

CollisionLayer* CollisionLayer::CreateForLoad() { return CORE_NEW CollisionLayer(ForLoad{}); }

CollisionLayer::~CollisionLayer() = default;

int CollisionLayer::PushToScript(lua_State* L) { return Core::PushScriptHandle(L, this, "CollisionLayer"); }

const char* CollisionLayer::GetClassName() const { return "Collision2D::CollisionLayer"; }

int CollisionLayer::GetSize() const { return sizeof(CollisionLayer); }

CollisionLayer::SlotArray* CollisionLayer::Array(CollisionKind kind)
{
    return const_cast<SlotArray*>(static_cast<const CollisionLayer*>(this)->Array(kind));
}

const CollisionLayer::SlotArray* CollisionLayer::Array(CollisionKind kind) const
{
    switch (kind) {
    case CollisionKind::StaticCircle: return &staticCircles;
    case CollisionKind::StaticSegment: return &staticLineSegments;
    case CollisionKind::TileMap: return &tileMaps;
    case CollisionKind::DynamicObject: return &dynamicObjects;
    case CollisionKind::ReservedKind4:
    case CollisionKind::ReservedKind5:
    case CollisionKind::None: break;
    }
    return nullptr;
}

int32_t CollisionLayer::Store(SlotArray& array, Core::Object* object, bool reuse)
{
    if (reuse && !array.freeSlots.empty()) {
        const int32_t slot = array.freeSlots.front();
        array.freeSlots.erase(array.freeSlots.begin());
        array.slots[static_cast<size_t>(slot)] = Core::ObjectPtr(object);
        return slot;
    }
    const int32_t slot = array.count;
    if (array.slots.size() <= static_cast<size_t>(slot))
        array.slots.resize(static_cast<size_t>(slot) + static_cast<size_t>(array.growth));
    array.slots[static_cast<size_t>(slot)] = Core::ObjectPtr(object);
    ++array.count;
    if (static_cast<size_t>(array.count) >= array.slots.size())
        array.slots.resize(array.slots.size() + static_cast<size_t>(array.growth));
    return slot;
}

void CollisionLayer::Free(SlotArray& array, int32_t slot)
{
    if (slot <= 0 || slot >= array.count || static_cast<size_t>(slot) >= array.slots.size() ||
        array.slots[static_cast<size_t>(slot)] == nullptr)
        return;
    array.slots[static_cast<size_t>(slot)] = nullptr;
    array.freeSlots.push_back(slot);
}

uint32_t CollisionLayer::AddObject(Core::Object* object, const Math::Point2D& position)
{
    if (auto* body = dynamic_cast<DynamicObject*>(object))
        return StoreDynamic(body, position);
    if (auto* circle = dynamic_cast<StaticCollisionCircle*>(object))
        return StoreStaticCircle(circle);
    if (auto* segment = dynamic_cast<StaticCollisionLineSegment*>(object))
        return StoreStaticLineSegment(segment);
    if (auto* map = dynamic_cast<TileMap*>(object))
        return StoreTileMap(map, position);
    return 0;
}

uint32_t CollisionLayer::StoreDynamic(DynamicObject* body, const Math::Point2D& position)
{
    if (dynamicObjects.freeSlots.empty() && dynamicObjects.count > static_cast<int32_t>(MaxIndex(CollisionKind::DynamicObject)))
        return 0;
    const int32_t slot = Store(dynamicObjects, body, true);
    body->index = slot;
    body->SetPosition(position);
    return EncodeCollisionId(DynamicObjectBase + static_cast<uint32_t>(slot), layerNumber, body->GetZCollision());
}

uint32_t CollisionLayer::StoreStaticCircle(StaticCollisionCircle* circle)
{
    if (staticCircles.count > static_cast<int32_t>(MaxIndex(CollisionKind::StaticCircle)))
        return 0;
    const int32_t slot = Store(staticCircles, circle, false);
    RasterizeCircle(*circle, slot);
    return EncodeCollisionId(StaticCircleBase + static_cast<uint32_t>(slot), layerNumber, circle->GetZ_Collision());
}

uint32_t CollisionLayer::StoreStaticLineSegment(StaticCollisionLineSegment* segment)
{
    if (staticLineSegments.count > static_cast<int32_t>(MaxIndex(CollisionKind::StaticSegment)))
        return 0;
    const int32_t slot = Store(staticLineSegments, segment, false);
    RasterizeLineSegment(*segment, slot);
    return EncodeCollisionId(StaticSegmentBase + static_cast<uint32_t>(slot), layerNumber, segment->GetZ_Collision());
}

uint32_t CollisionLayer::StoreTileMap(TileMap* map, const Math::Point2D& position)
{
    if (tileMaps.count > static_cast<int32_t>(MaxIndex(CollisionKind::TileMap)))
        return 0;
    const int32_t slot = Store(tileMaps, map, false);
    map->SetPosition(position);
    return EncodeCollisionId(TileMapBase + static_cast<uint32_t>(slot), layerNumber, map->GetZ_Collision());
}

uint32_t CollisionLayer::CloneObject(uint32_t kindAndIndex, const Math::Point2D& position, Zorvel::GameObject* owner)
{
    const ClassifiedCollisionId parts = ClassifyCollisionId(kindAndIndex);
    switch (parts.kind) {
    case CollisionKind::StaticCircle:
        if (StaticCollisionCircle* circle = StaticCircleAt(parts.index))
            return StoreStaticCircle(circle->Clone());
        break;
    case CollisionKind::StaticSegment:
        if (StaticCollisionLineSegment* segment = StaticSegmentAt(parts.index))
            return StoreStaticLineSegment(segment->Clone());
        break;
    case CollisionKind::TileMap:
        if (TileMap* map = TileMapAt(parts.index)) {
            TileMap* copy = map->Clone();
            copy->SetOwner(owner);
            return StoreTileMap(copy, position);
        }
        break;
    case CollisionKind::DynamicObject:
        if (DynamicObject* body = DynamicObjectAt(parts.index)) {
            DynamicObject* copy = body->Clone();
            copy->SetOwner(owner);
            Core::ObjectPtr hold(copy); // deletes a copy that finds no slot
            return StoreDynamic(copy, position);
        }
        break;
    default: break;
    }
    return 0;
}

void CollisionLayer::RemoveDynamicObject(int32_t slot) { Free(dynamicObjects, slot); }
void CollisionLayer::RemoveStaticCircle(int32_t slot) { Free(staticCircles, slot); }
void CollisionLayer::RemoveStaticLineSegment(int32_t slot) { Free(staticLineSegments, slot); }
void CollisionLayer::RemoveTileMap(int32_t slot) { Free(tileMaps, slot); }

void CollisionLayer::RemoveAllStaticCircles()
{
    for (int32_t slot = 1; slot < staticCircles.count; ++slot)
        RemoveStaticCircle(slot);
}

void CollisionLayer::RemoveAllStaticLineSegments()
{
    for (int32_t slot = 1; slot < staticLineSegments.count; ++slot)
        RemoveStaticLineSegment(slot);
}

bool CollisionLayer::Holds(const Core::Object* object) const
{
    for (const SlotArray* array : {&dynamicObjects, &staticCircles, &staticLineSegments, &tileMaps})
        for (int32_t slot = 1; slot < array->count && static_cast<size_t>(slot) < array->slots.size(); ++slot)
            if (array->slots[static_cast<size_t>(slot)].Get() == object)
                return true;
    return false;
}

Core::Object* CollisionLayer::Get(CollisionKind kind, uint32_t index) const
{
    const SlotArray* array = Array(kind);
    if (array == nullptr || index == 0 || index >= static_cast<uint32_t>(array->count) || index >= array->slots.size())
        return nullptr;
    return array->slots[index].Get();
}

StaticCollisionCircle* CollisionLayer::StaticCircleAt(uint32_t slot) const
{
    return static_cast<StaticCollisionCircle*>(Get(CollisionKind::StaticCircle, slot));
}

StaticCollisionLineSegment* CollisionLayer::StaticSegmentAt(uint32_t slot) const
{
    return static_cast<StaticCollisionLineSegment*>(Get(CollisionKind::StaticSegment, slot));
}

DynamicObject* CollisionLayer::DynamicObjectAt(uint32_t slot) const
{
    return static_cast<DynamicObject*>(Get(CollisionKind::DynamicObject, slot));
}

TileMap* CollisionLayer::TileMapAt(uint32_t slot) const { return static_cast<TileMap*>(Get(CollisionKind::TileMap, slot)); }

void CollisionLayer::SetGrid(const Math::Point2D& origin, int32_t width, int32_t height, int32_t rows, int32_t columns,
                             int32_t cell)
{
    grid.Build(origin, width, height, rows, columns, cell);
}

const CollisionGrid& CollisionLayer::Grid() { return grid; }

LayerGridInfo CollisionLayer::GridInfo() const
{
    return LayerGridInfo{grid.origin.x, grid.origin.y, grid.width, grid.height, grid.rows, grid.columns, grid.cellSize};
}

// ---- Rasterising static shapes ------------------------------------------

void CollisionLayer::RasterizeCircle(const StaticCollisionCircle& circle, int32_t slot)
{
    if (circle.GetCircle() == nullptr || grid.cells.empty())
        return;
    const Math::Point2D c = circle.GetCircle()->center - grid.origin;
    const float r = circle.GetCircle()->radius;
    int32_t lastColumn = -1;
    int32_t lastRow = -1;
    for (float a = 0.0f; static_cast<double>(a) < 2.0 * 3.14159265358979323846; a += 0.017453292f) {
        const int32_t column = CellIndexOf(std::trunc(c.x + r * std::cos(a) + 0.5f), grid.cellSize);
        const int32_t row = CellIndexOf(std::trunc(c.y + r * std::sin(a) + 0.5f), grid.cellSize);
        if (column == lastColumn && row == lastRow)
            continue;
        grid.AddStaticCircleId(column, row, slot);
        lastColumn = column;
        lastRow = row;
    }
}

void CollisionLayer::RasterizeLineSegment(const StaticCollisionLineSegment& segment, int32_t slot)
{
    if (segment.GetLineSegment() == nullptr || grid.cells.empty())
        return;
    const Math::LineSegment2D local(segment.GetLineSegment()->pointA - grid.origin,
                                    segment.GetLineSegment()->pointB - grid.origin);
    const float s = grid.cellSize;
    const int32_t ca = CellIndexOf(local.pointA.x, s), ra = CellIndexOf(local.pointA.y, s);
    const int32_t cb = CellIndexOf(local.pointB.x, s), rb = CellIndexOf(local.pointB.y, s);
    const int32_t minColumn = std::max(std::min(ca, cb), 0);
    const int32_t maxColumn = std::min(std::max(ca, cb), grid.columns - 1);
    const int32_t minRow = std::max(std::min(ra, rb), 0);
    const int32_t maxRow = std::min(std::max(ra, rb), grid.rows - 1);
    for (int32_t column = minColumn; column <= maxColumn; ++column) {
        for (int32_t row = minRow; row <= maxRow; ++row) {
            const CollisionGridCell& cell = grid.Cell(column, row);
            if (InsideCell(local.pointA, cell) || InsideCell(local.pointB, cell) || Meets(local, cell.topEdge) ||
                Meets(local, cell.leftEdge) || Meets(local, cell.rightEdge) || Meets(local, cell.bottomEdge))
                grid.AddStaticLineSegmentId(column, row, slot);
        }
    }
}

// ---- The collision step ------------------------------------------------

void CollisionLayer::Update(float dt, int32_t maximumSubSteps)
{
    PrepareBodies(dt, maximumSubSteps);
    CollectPartners();
    TestPartners();
    FinishBodies();
}

void CollisionLayer::PrepareBodies(float dt, int32_t maximumSubSteps)
{
    // Each body is prepared and noted in the lists of its grid cells in
    // one visit, so every cell lists its bodies in slot order. The tile
    // maps' animation reads no body, so it may follow.
    stepEntries.resize(static_cast<size_t>(std::max(dynamicObjects.count, 1)));
    stepBounds.resize(stepEntries.size());
    stepFirstCells.resize(stepEntries.size());
    for (CollisionGridCell& cell : grid.cells)
        cell.dynamicIds.count = 0;
    for (int32_t slot = 1; slot < dynamicObjects.count; ++slot) {
        // The bodies lie apart in memory: loads for the next ones start
        // while this one is prepared (without each: 7.2, 7.7, 7.7 ms;
        // CPU time 1.07-1.14x, 1.11-1.12x, 1.04-1.06x).
        if (const DynamicObject* ahead = DynamicObjectAt(static_cast<uint32_t>(slot + PrefetchDistance)))
            ahead->PrefetchForPreUpdate();
        if (const DynamicObject* near = DynamicObjectAt(static_cast<uint32_t>(slot + PrefetchDistance / 2)))
            near->PrefetchHeldBlocks();
        if (const DynamicObject* next = DynamicObjectAt(static_cast<uint32_t>(slot + PrefetchDistance / 4)))
            next->PrefetchHeldItems();
        StepEntry& entry = stepEntries[static_cast<size_t>(slot)];
        entry.body = nullptr;
        entry.hasPartners = false;
        entry.firstFound = -1;
        entry.lastFound = -1;
        DynamicObject* body = DynamicObjectAt(static_cast<uint32_t>(slot));
        if (body == nullptr)
            continue;
        body->PreUpdate(maximumSubSteps);
        // The frame PreUpdate has just chosen from the actor.
        if (body->currentCollisionFrame == nullptr)
            continue;
        const ZorRect& swept = body->GetSweptBoundingRectangle();
        stepBounds[static_cast<size_t>(slot)] = Bounds{swept.left, swept.right, swept.bottom, swept.top};
        entry.body = body;
        entry.z = body->GetZCollision();
        entry.moving = body->motion.isMoving;
        entry.updateOnIdle = body->filter.updateOnIdle;
        entry.cellsHoldStatics = NoteGridCells(*body, slot);
    }
    for (int32_t slot = 1; slot < tileMaps.count; ++slot)
        if (TileMap* map = TileMapAt(static_cast<uint32_t>(slot)))
            map->Update(dt);
}

bool CollisionLayer::NoteGridCells(DynamicObject& body, int32_t slot)
{
    const ZorRect& swept = body.GetSweptBoundingRectangle();
    grid.ClampToCell(swept.left, swept.bottom, body.cells.minCellX, body.cells.minCellY);
    grid.ClampToCell(swept.right, swept.top, body.cells.maxCellX, body.cells.maxCellY);
    stepFirstCells[static_cast<size_t>(slot)] = FirstCell{body.cells.minCellX, body.cells.minCellY};
    if (grid.cells.empty())
        return false;
    bool statics = false;
    for (int32_t column = body.cells.minCellX; column <= body.cells.maxCellX; ++column) {
        for (int32_t row = body.cells.minCellY; row <= body.cells.maxCellY; ++row) {
            grid.AddDynamicId(column, row, slot);
            statics = statics || grid.HoldsStatics(column, row);
        }
    }
    return statics;
}

void CollisionLayer::CollectPartners()
{
    // First the pairs whose swept rectangles overlap, from the packed
    // entries alone; then, in the same order, the can-collide tables, which
    // lie in the bodies, so that their loads can be asked for a few pairs
    // ahead. Both tests only read, and most pairs of a cell fail the first.
    // A pair that passes is noted for the body that takes it; the pair
    // tests hand the body its partners.
    overlappingPairs.clear();
    foundPartners.clear();
    // The cells lie column by column.
    int32_t column = 0;
    int32_t row = -1;
    for (size_t index = 0; index < grid.cells.size(); ++index) {
        if (++row == grid.rows) {
            row = 0;
            ++column;
        }
        const CollisionIdList& bodies = grid.cells[index].dynamicIds;
        const int32_t* slots = bodies.items.data();
        const int32_t size = bodies.count;
        if (size < 2)
            continue;
        // The cell's rectangles are copied side by side once, so that the
        // pairs compare neighbours instead of entries all over the step.
        const size_t count = static_cast<size_t>(size);
        if (cellBounds.left.size() < count + 3)
            for (std::vector<float>* column : {&cellBounds.left, &cellBounds.right, &cellBounds.bottom, &cellBounds.top})
                column->resize(count + 3);
        for (size_t k = 0; k < count; ++k) {
            const Bounds& swept = stepBounds[static_cast<size_t>(slots[k])];
            cellBounds.left[k] = swept.left;
            cellBounds.right[k] = swept.right;
            cellBounds.bottom[k] = swept.bottom;
            cellBounds.top[k] = swept.top;
        }
        PairCellBodies(slots, count, column, row);
    }
    const size_t count = overlappingPairs.size();
    for (size_t k = 0; k < count; ++k) {
        // Without it: 8.5 ms (CPU time 0.99-1.02x: no gain seen there).
        if (k + PrefetchDistance < count)
            PrefetchForPairing(overlappingPairs[k + PrefetchDistance]);
        const int32_t aSlot = overlappingPairs[k].first;
        const int32_t bSlot = overlappingPairs[k].second;
        StepEntry& a = stepEntries[static_cast<size_t>(aSlot)];
        StepEntry& b = stepEntries[static_cast<size_t>(bSlot)];
        // A moving body takes the pair before one that only updates when
        // idle; a's side is asked first each time.
        StepEntry* owner = a.moving ? &a : b.moving ? &b : a.updateOnIdle ? &a : b.updateOnIdle ? &b : nullptr;
        if (owner == nullptr || a.body->GetCanCollid(b.z) == 0)
            continue;
        const int32_t found = static_cast<int32_t>(foundPartners.size());
        const StepEntry& partner = owner == &a ? b : a;
        foundPartners.push_back({owner == &a ? bSlot : aSlot, -1, partner.body});
        if (owner->lastFound < 0)
            owner->firstFound = found;
        else
            foundPartners[static_cast<size_t>(owner->lastFound)].next = found;
        owner->lastFound = found;
        owner->hasPartners = true;
    }
}

void CollisionLayer::PairCellBodies(const int32_t* slots, size_t count, int32_t column, int32_t row)
{
    const float* left = cellBounds.left.data();
    const float* right = cellBounds.right.data();
    const float* bottom = cellBounds.bottom.data();
    const float* top = cellBounds.top.data();
    const FirstCell* firstCells = stepFirstCells.data();
    // Both bodies cover this cell, so it is the first they share when one
    // of them begins in its column and one in its row.
    const auto firstShared = [firstCells, column, row](int32_t aSlot, int32_t bSlot) {
        const FirstCell& a = firstCells[aSlot];
        const FirstCell& b = firstCells[bSlot];
        return (a.column == column || b.column == column) && (a.row == row || b.row == row);
    };
    for (size_t k = 0; k < count; ++k) {
        // Four later bodies at a time (the columns hold three entries past
        // the last body for the last load); the lanes past the last body are
        // dropped, and the pairs are noted in the order of l.
        const Math::Float4 aLeft = Math::SplatFloat4(left[k]), aRight = Math::SplatFloat4(right[k]);
        const Math::Float4 aBottom = Math::SplatFloat4(bottom[k]), aTop = Math::SplatFloat4(top[k]);
        for (size_t l = k + 1; l < count; l += 4) {
            unsigned overlaps =
                Math::LaneBits(SpansOverlap(aLeft, aRight, Math::LoadFloat4(left + l), Math::LoadFloat4(right + l)) &
                               SpansOverlap(aBottom, aTop, Math::LoadFloat4(bottom + l), Math::LoadFloat4(top + l)));
            if (count - l < 4)
                overlaps &= (1u << (count - l)) - 1u;
            for (; overlaps != 0; overlaps &= overlaps - 1) {
                const int32_t lSlot = slots[l + static_cast<size_t>(std::countr_zero(overlaps))];
                if (firstShared(slots[k], lSlot))
                    overlappingPairs.push_back({slots[k], lSlot});
            }
        }
    }
}

void CollisionLayer::AddFoundPartners(int32_t slot)
{
    // A body's index is its slot in the layer: the partner is not read.
    // The pairing takes each pair once, so a slot's partners differ, and
    // a body whose list this step is still empty takes them without a
    // search; one already given partners (a body held in two slots)
    // takes only those it lacks.
    DynamicObject* body = stepEntries[static_cast<size_t>(slot)].body;
    const bool fresh = body->partnersNumber == 0;
    for (int32_t found = stepEntries[static_cast<size_t>(slot)].firstFound; found >= 0;
         found = foundPartners[static_cast<size_t>(found)].next) {
        const int32_t partner = foundPartners[static_cast<size_t>(found)].slot;
        if (fresh)
            body->AppendPartner(partner);
        else
            body->AddPartner(partner);
    }
}

void CollisionLayer::PrefetchForPairing(const std::pair<int32_t, int32_t>& pair) const
{
    const StepEntry& a = stepEntries[static_cast<size_t>(pair.first)];
    const StepEntry& b = stepEntries[static_cast<size_t>(pair.second)];
    a.body->PrefetchForPairing(b.z);
}

void CollisionLayer::PrefetchForPairTests(int32_t slot, bool partners) const
{
    if (slot >= dynamicObjects.count || !stepEntries[static_cast<size_t>(slot)].hasPartners)
        return;
    const StepEntry& entry = stepEntries[static_cast<size_t>(slot)];
    if (!partners) {
        entry.body->PrefetchForPairTests();
        return;
    }
    for (int32_t found = entry.firstFound; found >= 0;) {
        const FoundPartner& partner = foundPartners[static_cast<size_t>(found)];
        partner.body->PrefetchForPassingClear();
        found = partner.next;
    }
}

void CollisionLayer::TestPartners()
{
    for (int32_t slot = 1; slot < dynamicObjects.count; ++slot) {
        // The partners lie anywhere in memory: the bodies a few slots
        // ahead, then their partners are asked for, the second reading
        // only what the first loaded (without each: 8.7, 11.4 ms; CPU time
        // 0.99-1.14x, 1.07-1.16x).
        PrefetchForPairTests(slot + 3 * PrefetchDistance / 2, false);
        PrefetchForPairTests(slot + PrefetchDistance, true);
        if (!stepEntries[static_cast<size_t>(slot)].hasPartners)
            continue;
        AddFoundPartners(slot);
        DynamicObject* body = stepEntries[static_cast<size_t>(slot)].body;
        for (int32_t k = 0; k < body->partnersNumber; ++k) {
            DynamicObject* partner = DynamicObjectAt(static_cast<uint32_t>(body->partners[static_cast<size_t>(k)]));
            if (partner == nullptr)
                continue;
            if (body->filter.collisionType == 0 || (body->filter.collisionType == 1 && partner->filter.collisionType == 0))
                body->CollideBoundingRectangles(*partner, &layerNumber);
            else if (body->filter.collisionType == 1 && !body->PassesClearOf(*partner))
                body->CollideWithDynamicObject(partner, &layerNumber);
        }
    }
}

void CollisionLayer::FinishBodies()
{
    // A body's tests against static shapes and tile maps read and write
    // only that body, so each body is finished in the same visit.
    for (int32_t slot = 1; slot < dynamicObjects.count; ++slot) {
        // Without it: 8.9 ms (CPU time 1.01-1.06x).
        if (slot + PrefetchDistance < dynamicObjects.count)
            if (const DynamicObject* ahead = stepEntries[static_cast<size_t>(slot + PrefetchDistance)].body)
                ahead->PrefetchForPostUpdate();
        const StepEntry& entry = stepEntries[static_cast<size_t>(slot)];
        DynamicObject* body = entry.body;
        if (body == nullptr)
            continue;
        if ((entry.moving || entry.updateOnIdle) && entry.cellsHoldStatics)
            TestStaticShapes(*body);
        TestTileMaps(*body);
        body->PostUpdate();
    }
}

template <class Shape, class Test>
void CollisionLayer::TestCellShapes(DynamicObject& body, CollisionIdList CollisionGridCell::*list, SlotArray& array,
                                    std::vector<uint32_t>& stamps, Test test)
{
    if (stamps.size() < static_cast<size_t>(array.count))
        stamps.resize(static_cast<size_t>(array.count), 0);
    for (int32_t column = body.cells.minCellX; column <= body.cells.maxCellX; ++column) {
        for (int32_t row = body.cells.minCellY; row <= body.cells.maxCellY; ++row) {
            const CollisionIdList& ids = grid.Cell(column, row).*list;
            for (int32_t k = 0; k < ids.count; ++k) {
                const int32_t slot = ids.items[static_cast<size_t>(k)];
                if (slot <= 0 || slot >= array.count || stamps[static_cast<size_t>(slot)] == testEpoch)
                    continue;
                auto* shape = static_cast<Shape*>(array.slots[static_cast<size_t>(slot)].Get());
                if (shape == nullptr || body.GetCanCollid(shape->GetZ_Collision()) == 0)
                    continue;
                if (body.filter.collisionType != 0)
                    test(*shape);
                stamps[static_cast<size_t>(slot)] = testEpoch;
            }
        }
    }
}

void CollisionLayer::TestStaticShapes(DynamicObject& body)
{
    if (++testEpoch == 0) {
        // After the counter wraps no old stamp may match the new epoch.
        std::fill(circleStamps.begin(), circleStamps.end(), 0);
        std::fill(segmentStamps.begin(), segmentStamps.end(), 0);
        testEpoch = 1;
    }
    const bool moving = body.motion.isMoving;
    const DynamicObject::StaticReach reach = body.ReachOfStaticTests();
    TestCellShapes<StaticCollisionCircle>(body, &CollisionGridCell::staticCircleIds, staticCircles, circleStamps,
                                          [&](StaticCollisionCircle& circle) {
                                              if (!moving)
                                                  body.TouchStaticCircle(circle, &layerNumber);
                                              else if (!body.PassesClearOf(circle, reach))
                                                  body.SweepAgainstStaticCircle(circle, &layerNumber);
                                          });
    TestCellShapes<StaticCollisionLineSegment>(body, &CollisionGridCell::staticLineSegmentIds, staticLineSegments,
                                               segmentStamps, [&](StaticCollisionLineSegment& segment) {
                                                   if (!moving)
                                                       body.TouchStaticLineSegment(segment, &layerNumber);
                                                   else if (!body.PassesClearOf(segment, reach))
                                                       body.SweepAgainstStaticLineSegment(segment, &layerNumber);
                                               });
}

void CollisionLayer::TestTileMaps(DynamicObject& body)
{
    for (int32_t slot = 1; slot < tileMaps.count; ++slot) {
        TileMap* map = TileMapAt(static_cast<uint32_t>(slot));
        if (map != nullptr && body.GetCanCollid(map->GetZ_Collision()) != 0 &&
            RectanglesOverlap(map->GetCurrentBoundingRectangle(), body.GetSweptBoundingRectangle()))
            map->Test(body, layerNumber);
    }
}

// ---- Saved games -------------------------------------------------------

void CollisionLayer::SaveArray(Core::File& file, const SlotArray& array) const
{
    Core::File::WriteInt32(file, static_cast<int32_t>(array.slots.size()));
    Core::File::WriteInt32(file, array.count);
    for (int32_t slot = 1; slot < array.count; ++slot)
        if (Core::Object* object = array.slots[static_cast<size_t>(slot)].Get())
            object->Save(&file);
}

void CollisionLayer::Save(Core::File* file)
{
    Core::File& out = *file;
    for (const SlotArray* array : {&dynamicObjects, &staticCircles, &staticLineSegments, &tileMaps}) {
        Core::File::WriteInt32(out, static_cast<uint32_t>(array->freeSlots.size()));
        for (int32_t slot : array->freeSlots)
            Core::File::WriteInt32(out, slot);
    }
    SaveArray(out, dynamicObjects);
    SaveArray(out, staticCircles);
    SaveArray(out, staticLineSegments);
    SaveArray(out, tileMaps);
    Core::File::WriteByte(out, layerCounter);
    Core::File::WriteByte(out, layerNumber);
    rectangle.Save(out);
    Core::File::WriteVector2D(out, point);
    grid.Save(out);
}

template <class T>
bool CollisionLayer::LoadArray(Core::File& file, SlotArray& array)
{
    int32_t capacity = 0;
    int32_t count = 0;
    if (!ReadHeldAndUsed(file, capacity, count, 4) || count < 1)
        return RefuseRead(file), false;
    // Every free slot must be a handed-out slot, listed once.
    std::vector<int32_t> sorted = array.freeSlots;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
        (!sorted.empty() && (sorted.front() < 1 || sorted.back() >= count)))
        return RefuseRead(file), false;
    array.slots.assign(static_cast<size_t>(capacity), Core::ObjectPtr());
    array.count = count;
    for (int32_t slot = 1; slot < count; ++slot) {
        if (std::binary_search(sorted.begin(), sorted.end(), slot))
            continue;
        T* object = CORE_NEW T();
        array.slots[static_cast<size_t>(slot)] = Core::ObjectPtr(object);
        object->Load(&file);
        if (file.HasReadFailed())
            return false;
        if constexpr (std::is_same_v<T, DynamicObject>)
            object->index = slot;
    }
    return true;
}

void CollisionLayer::Load(Core::File* file)
{
    Core::File& in = *file;
    for (SlotArray* array : {&dynamicObjects, &staticCircles, &staticLineSegments, &tileMaps}) {
        uint32_t entries = 0;
        Core::File::ReadInt32(in, entries);
        if (in.HasReadFailed() || entries > static_cast<uint32_t>(MaxSavedRecords) || !in.CheckCount(entries, 4)) {
            RefuseRead(in);
            return;
        }
        array->freeSlots.assign(entries, 0);
        for (int32_t& slot : array->freeSlots)
            Core::File::ReadInt32(in, slot);
    }
    if (!LoadArray<DynamicObject>(in, dynamicObjects) || !LoadArray<StaticCollisionCircle>(in, staticCircles) ||
        !LoadArray<StaticCollisionLineSegment>(in, staticLineSegments) || !LoadArray<TileMap>(in, tileMaps))
        return;
    uint8_t counter = 0;
    Core::File::ReadByte(in, counter);
    Core::File::ReadByte(in, layerNumber);
    rectangle.Load(in);
    Core::File::ReadVector2D(in, point);
    if (in.HasReadFailed() || !grid.Load(in))
        return;
    layerCounter = counter;
}

} // namespace Collision2D
