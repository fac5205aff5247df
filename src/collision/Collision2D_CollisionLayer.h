#pragma once
#include "Collision2D_CollisionGrid.h"
#include "Collision2D_CollisionId.h"
#include "Collision2D_ZorRect.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Point2D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

class DynamicObject;
class StaticCollisionCircle;
class StaticCollisionLineSegment;
class TileMap;

/// The grid of a collision layer as the framework draws it.
struct LayerGridInfo {
    float originX = 0.0f;
    float originY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    float cellSize = 0.0f;
};

/// One depth plane of the collision engine: slot arrays of moving bodies,
/// static circles, static line segments and collision tile maps (slot 0 of
/// each names nothing; a slot is the index part of the object's collision
/// id), the broad-phase grid, and the collision step that pairs the bodies
/// and hands every pair, nearby static shape and overlapping tile map to
/// its test. The layer holds a reference to every object in its slots.
class CollisionLayer : public Core::Object {
public:
    /// Slots added to the moving-body array each time it runs full.
    static constexpr int32_t DynamicGrowth = 25;
    /// Slots added to the other arrays each time they run full.
    static constexpr int32_t StaticGrowth = 10;

    /// Counts 1, capacities 25 / 10 / 10 / 10, the next layer number, and a
    /// grid of 6 x 4 cells of 100 units at (0, 0).
    CollisionLayer();
    ~CollisionLayer() override;
    /// An empty layer without arrays, grid or number, to be filled by Load.
    static CollisionLayer* CreateForLoad();

    /// Pushes a handle with the metatable "CollisionLayer"; returns 1.
    int PushToScript(lua_State* L) override;
    /// "Collision2D::CollisionLayer".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Stores a collision object (kind 0, 2, 3 or 6) in a slot of its kind
    /// at the position; its collision id, or 0 when nothing was stored.
    uint32_t AddObject(Core::Object* object, const Math::Point2D& position);
    /// Stores a copy of the object named by kind base + index at the
    /// position for owner; the copy's id, or 0 when the value names no
    /// object.
    uint32_t CloneObject(uint32_t kindAndIndex, const Math::Point2D& position, Zorvel::GameObject* owner);
    /// Deletes the object in the slot and records the slot as free; a slot
    /// that holds nothing is left alone.
    void RemoveDynamicObject(int32_t slot);
    void RemoveStaticCircle(int32_t slot);
    void RemoveStaticLineSegment(int32_t slot);
    void RemoveTileMap(int32_t slot);
    /// Removes every static circle (or segment); the counts stay.
    void RemoveAllStaticCircles();
    void RemoveAllStaticLineSegments();

    /// True when a slot of this layer holds the object.
    bool Holds(const Core::Object* object) const;
    /// The object in the kind's slot, or null for an empty or missing slot.
    Core::Object* Get(CollisionKind kind, uint32_t index) const;
    StaticCollisionCircle* StaticCircleAt(uint32_t slot) const;
    StaticCollisionLineSegment* StaticSegmentAt(uint32_t slot) const;
    DynamicObject* DynamicObjectAt(uint32_t slot) const;
    TileMap* TileMapAt(uint32_t slot) const;
    /// The next slot of each kind (slot 0 included in the count).
    int32_t GetStaticCircleCount() const { return staticCircles.count; }
    int32_t GetStaticLineSegmentCount() const { return staticLineSegments.count; }
    int32_t GetDynamicCount() const { return dynamicObjects.count; }
    int32_t GetTileMapCount() const { return tileMaps.count; }
    uint32_t StaticCircleSlots() const { return static_cast<uint32_t>(staticCircles.count); }
    uint32_t StaticSegmentSlots() const { return static_cast<uint32_t>(staticLineSegments.count); }
    /// The number its ids carry in their layer byte.
    uint8_t GetLayerNumber() const { return layerNumber; }

    /// Rebuilds the grid; every cell starts empty (static shapes added
    /// before are in no cell afterwards).
    void SetGrid(const Math::Point2D& origin, int32_t width, int32_t height, int32_t rows, int32_t columns,
                 int32_t cell);
    /// The grid, each cell listing the moving bodies over it in the last
    /// step.
    const CollisionGrid& Grid();
    LayerGridInfo GridInfo() const;

    /// The collision step: prepare every body (its frame split into at most
    /// maximumSubSteps sub-steps), animate the tile maps, sort the bodies
    /// into the grid, pair them, run the pair tests, the tests against
    /// static shapes and tile maps, and finish every body.
    void Update(float dt, int32_t maximumSubSteps);

    /// Free slots, every kind's capacity, count and stored objects, the
    /// layer numbering, the two kept values and the grid.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a layer made by CreateForLoad. Counts,
    /// capacities or free slots the file cannot hold fail the file.
    void Load(Core::File* file) override;

    /// The layer number the next layer takes; Reset sets it to 0.
    static uint8_t layerCounter;
    static void ResetNumbering() { layerCounter = 0; }

private:
    struct ForLoad {};
    explicit CollisionLayer(ForLoad);

    // The kind's slot array, count and free-slot list.
    struct SlotArray {
        std::vector<Core::ObjectPtr> slots;
        int32_t count = 1;
        std::vector<int32_t> freeSlots;
        int32_t growth = StaticGrowth;
    };
    SlotArray* Array(CollisionKind kind);
    const SlotArray* Array(CollisionKind kind) const;

    // Stores object in the next slot of array (or the first free one when
    // reuse is set); the slot.
    static int32_t Store(SlotArray& array, Core::Object* object, bool reuse);
    // Empties a slot that holds an object and records it as free.
    static void Free(SlotArray& array, int32_t slot);
    void RasterizeCircle(const StaticCollisionCircle& circle, int32_t slot);
    void RasterizeLineSegment(const StaticCollisionLineSegment& segment, int32_t slot);
    uint32_t StoreDynamic(DynamicObject* body, const Math::Point2D& position);
    uint32_t StoreStaticCircle(StaticCollisionCircle* circle);
    uint32_t StoreStaticLineSegment(StaticCollisionLineSegment* segment);
    uint32_t StoreTileMap(TileMap* map, const Math::Point2D& position);

    // The steps of Update.
    void PrepareBodies(float dt, int32_t maximumSubSteps);
    void CollectPartners();
    // Asks for what pairing the two bodies reads of them: the first one's
    // can-collide entry for the second's z group.
    void PrefetchForPairing(const std::pair<int32_t, int32_t>& pair) const;
    void TestPartners();
    // Hands the body in slot the partners the pairing found for it, in
    // the order it found them.
    void AddFoundPartners(int32_t slot);
    // Asks for memory the pair tests of the body in slot read (when it has
    // partners): the body's leading state, or what passing clear reads of
    // its partners (most pairs pass clear; the others load the rest as
    // they test).
    void PrefetchForPairTests(int32_t slot, bool partners) const;
    void FinishBodies();
    // Notes a prepared body's slot for the grid cells under its swept
    // rectangle (a grid without cells takes none); whether any of them
    // lists a static shape.
    bool NoteGridCells(DynamicObject& body, int32_t slot);
    // Tests a body that moves or updates when idle against the static
    // shapes of the cells under it.
    void TestStaticShapes(DynamicObject& body);
    void TestTileMaps(DynamicObject& body);
    template <class Shape, class Test>
    void TestCellShapes(DynamicObject& body, CollisionIdList CollisionGridCell::*list, SlotArray& array,
                        std::vector<uint32_t>& stamps, Test test);

    void SaveArray(Core::File& file, const SlotArray& array) const;
    template <class T>
    bool LoadArray(Core::File& file, SlotArray& array);

    SlotArray dynamicObjects;
    SlotArray staticCircles;
    SlotArray staticLineSegments;
    SlotArray tileMaps;
    uint8_t layerNumber = 0;
    /// Kept and saved; nothing reads them.
    ZorRect rectangle{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Point2D point;
    CollisionGrid grid;
    // Which static shapes the current body has already been tested
    // against: a shape is tested when its stamp equals testEpoch, and a new
    // body's walk just moves the epoch on instead of clearing every flag.
    std::vector<uint32_t> circleStamps;
    std::vector<uint32_t> segmentStamps;
    uint32_t testEpoch = 0;

    // A rectangle's four coordinates alone, for the pairing's inner loop.
    struct Bounds {
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };
    // The swept rectangles of the bodies this step, by slot: the cells'
    // walk reads them in the cells' order, from an array of 16 bytes a
    // body that stays in the caches at 10,000 bodies (only slots of bodies
    // in the grid are meaningful).
    std::vector<Bounds> stepBounds;
    // The first grid cell of each body this step, by slot: the lowest
    // column and row it covers. The cells two bodies share form a
    // rectangle, and their pair is taken in its first cell alone, the one
    // at the later of their first columns and the later of their first
    // rows; the pairing reads these only for pairs that overlap.
    struct FirstCell {
        int32_t column = 0;
        int32_t row = 0;
    };
    std::vector<FirstCell> stepFirstCells;
    // What the rest of the step reads of a body, by slot, in 24 bytes;
    // the walks in slot order read them in turn. body is null for a slot
    // that takes no part in the step.
    struct StepEntry {
        DynamicObject* body = nullptr;
        uint8_t z = 0;
        bool moving = false;
        bool updateOnIdle = false;
        bool hasPartners = false;
        // Whether a cell under the body lists a static shape.
        bool cellsHoldStatics = false;
        // The first and last of the partners found for the body, in
        // foundPartners; -1 when none.
        int32_t firstFound = -1;
        int32_t lastFound = -1;
    };
    std::vector<StepEntry> stepEntries;
    // The partners the pairing found, each with the next one found for the
    // same body (-1 after the last): the pair tests hand them to a body
    // just before they test it, so the pairing writes nothing into the
    // bodies (kept across steps for its storage). The partner's body is
    // kept beside its slot, so that the look-ahead of the pair tests goes
    // straight to it.
    struct FoundPartner {
        int32_t slot = 0;
        int32_t next = -1;
        const DynamicObject* body = nullptr;
    };
    std::vector<FoundPartner> foundPartners;
    // The slots of the pairs of bodies that share a cell and whose swept
    // rectangles overlap, each pair once, in the order the cells list them
    // (kept across steps for its storage).
    std::vector<std::pair<int32_t, int32_t>> overlappingPairs;
    // The swept rectangles of the bodies of the cell being paired, each
    // coordinate side by side, with room for a group of four read past
    // the last body.
    struct CellColumns {
        std::vector<float> left;
        std::vector<float> right;
        std::vector<float> bottom;
        std::vector<float> top;
    };
    CellColumns cellBounds;
    // Pairs the count bodies of a cell, whose slots are listed from slots
    // and whose rectangles cellBounds holds, in the order of the list: k
    // with every later one. The cell lies at (column, row); a pair of
    // bodies that share more cells than this one is taken only when this
    // is the first of them.
    void PairCellBodies(const int32_t* slots, size_t count, int32_t column, int32_t row);
};

} // namespace Collision2D
