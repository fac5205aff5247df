// The collision layer: slots, the broad phase against a brute-force
// pairing, static shapes in the grid, the step's rectangle contacts and the
// saved form of layers and the engine.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Collision2D_Utilities.h"
#include "Core_Allocation.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace Collision2D;

// Actors of one frame with a square rectangle of half side h, made on
// demand and kept for the test.
class LayerFixture : public ::testing::Test {
protected:
    // Builds collision layers and bodies, steps them, and checks what the step produced. SetUp
    // resets layer numbering and makes a fresh layer held by layerRef. SquareActor chains frame,
    // animation and actor and keeps the actor until TearDown. AddBody adds a body at its end
    // point, then sets its start so the step sees it move. The tests compare each body's partners
    // after Update with BruteForcePairs, and check per-cell lists, rectangle and tile-map
    // contacts, end poses, slot reuse and byte-exact save and load of layers and the engine.
    void SetUp() override
    {
        // Layer numbers restart here, so each test numbers its layers as a fresh run would.
        CollisionLayer::ResetNumbering();
        // layerRef owns the layer; `layer` is only a typed view, valid while layerRef holds it.
        layerRef = Core::ObjectPtr(CORE_NEW CollisionLayer());
        layer = layerRef.GetAs<CollisionLayer>();
    }
    // Only the actors in assets are freed here, so every actor a test made lives until the test
    // ends.
    void TearDown() override { CollisionActor::DeleteAll(assets); }

    // One frame with a square bounding rectangle and a hot spot at the origin, inside a one-frame
    // animation inside a one-animation actor.
    CollisionActor* SquareActor(float h)
    {
        auto* frame = new CollisionFrame();
        frame->SetBoundingRectangle(ZorRect(h, -h, h, -h), true);
        frame->AddHotSpot(Math::Point2D(0, 0), true);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        assets.push_back(actor);
        return actor;
    }

    // A body of half side h moving from `from` to `to`, colliding with z 0.
    DynamicObject* AddBody(Math::Point2D from, Math::Point2D to, float h)
    {
        auto* body = CORE_NEW DynamicObject();
        body->AddCollisionData(SquareActor(h), 0, 0);
        // Entry 1 for z group 0: this body may collide with bodies in that group.
        body->SetCanCollid(0, 1);
        // A nonzero id means the layer took the body; it is placed at the end point `to`.
        EXPECT_NE(layer->AddObject(body, to), 0u);
        // Set after AddObject so that the start pose the step reads is `from`, not `to`.
        body->SetOldPosition(from);
        return body;
    }

    Core::ObjectPtr layerRef;
    CollisionLayer* layer = nullptr;
    std::vector<CollisionActor*> assets;
};

// The engine hands its maximum sub-step count down to each layer's step;
// the bodies take it from there, whatever the engine-wide value is now.
TEST_F(LayerFixture, AStepSplitsEachFrameIntoAtMostTheSubStepsItIsHanded)
{
    DynamicObject* fast = AddBody(Math::Point2D(100, 100), Math::Point2D(150, 100), 2);
    // The engine-wide value is pinned at 20, so the results below must come from the handed count.
    ASSERT_EQ(CollisionEngine::GetMaximumInterpolationValue(), 20);
    // Handed 3 and 7 are used unchanged, while 60 gives 50, so the step bounds the count below the
    // handed value for this body.
    for (const auto& [handed, expected] : {std::pair{3, 3}, std::pair{7, 7}, std::pair{60, 50}}) {
        // Both poses are reset each round, because a step ends with the old pose equal to the new
        // one.
        fast->SetOldPosition(Math::Point2D(100, 100));
        fast->SetPosition(Math::Point2D(150, 100));
        layer->Update(0.016f, handed);
        EXPECT_EQ(fast->motion.interpolationValue, expected) << handed;
    }
}

TEST_F(LayerFixture, AFreshLayerAndItsSlots)
{
    // A fresh layer already counts one dynamic and one static-circle slot, and its grid is 6
    // columns by 4 rows.
    EXPECT_EQ(layer->GetDynamicCount(), 1);
    EXPECT_EQ(layer->GetStaticCircleCount(), 1);
    EXPECT_EQ(layer->Grid().columns, 6);
    EXPECT_EQ(layer->Grid().rows, 4);
    std::vector<DynamicObject*> bodies;
    for (int k = 0; k < 24; ++k)
        bodies.push_back(AddBody(Math::Point2D(), Math::Point2D(), 1));
    // Slots are numbered from 1, so the 24th body gets 24; index 0 of a kind names no object.
    EXPECT_EQ(bodies[23]->index, 24);
    // Freeing slot 3 twice must record it as free only once, or both adds below would be handed 3.
    layer->RemoveDynamicObject(3);
    layer->RemoveDynamicObject(3); // already empty: freed once only
    EXPECT_EQ(AddBody(Math::Point2D(), Math::Point2D(), 1)->index, 3);
    EXPECT_EQ(AddBody(Math::Point2D(), Math::Point2D(), 1)->index, 25);

    auto* circle = CORE_NEW StaticCollisionCircle();
    circle->SetCircle(Math::Circle2D(Math::Point2D(50, 50), 10));
    // 535, the static-circle base, plus slot 1.
    EXPECT_EQ(layer->AddObject(circle, Math::Point2D()) & 0xFFFF, 536u);
    layer->RemoveStaticCircle(1);
    auto* second = CORE_NEW StaticCollisionCircle();
    second->SetCircle(Math::Circle2D(Math::Point2D(50, 50), 10));
    // Circle slots are not reused the way dynamic ones are: after slot 1 is removed, the next
    // circle takes slot 2.
    EXPECT_EQ(layer->AddObject(second, Math::Point2D()) & 0xFFFF, 537u);
    layer->RemoveAllStaticCircles();
    // Clearing twice must leave the layer as clearing once did; slot 2 then reads as null.
    layer->RemoveAllStaticCircles();
    EXPECT_EQ(layer->StaticCircleAt(2), nullptr);
    layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue()); // walks the emptied slots safely
    Core::ObjectPtr plain(new Core::Object());
    // A plain Core::Object is none of the collision kinds, so AddObject refuses it with 0.
    EXPECT_EQ(layer->AddObject(plain.Get(), Math::Point2D()), 0u);
}

TEST_F(LayerFixture, StaticShapesEnterOnlyTheCellsTheyPass)
{
    layer->SetGrid(Math::Point2D(0, 0), 2000, 2000, 20, 20, 100);
    auto* circle = CORE_NEW StaticCollisionCircle();
    circle->SetCircle(Math::Circle2D(Math::Point2D(1000, 1000), 500));
    layer->AddObject(circle, Math::Point2D());
    // A circle enters only the cells its outline passes. Cell (10,10) lies deep inside the disc
    // and gets nothing. Cell (15,10) starts at x 1500, which the rim reaches at 1000 + 500, so it
    // gets the circle.
    EXPECT_EQ(layer->Grid().Cell(10, 10).staticCircleIds.count, 0); // the middle
    EXPECT_EQ(layer->Grid().Cell(15, 10).staticCircleIds.count, 1); // the rim

    layer->SetGrid(Math::Point2D(0, 0), 640, 480, 4, 6, 100);
    EXPECT_EQ(layer->Grid().Cell(5, 0).staticCircleIds.count, 0); // rebuilt empty
    auto* outside = CORE_NEW StaticCollisionLineSegment();
    outside->SetLineSegment(Math::LineSegment2D(Math::Point2D(700, 50), Math::Point2D(800, 50)));
    layer->AddObject(outside, Math::Point2D());
    auto* inside = CORE_NEW StaticCollisionLineSegment();
    inside->SetLineSegment(Math::LineSegment2D(Math::Point2D(50, 50), Math::Point2D(250, 50)));
    layer->AddObject(inside, Math::Point2D());
    int outsideCells = 0;
    int insideCells = 0;
    for (const CollisionGridCell& cell : layer->Grid().cells) {
        // Contains adds 0 or 1 per cell. Segments are named by slot: 1 for the first added, 2 for
        // the second.
        outsideCells += cell.staticLineSegmentIds.Contains(1);
        insideCells += cell.staticLineSegmentIds.Contains(2);
    }
    // From 700 to 800 the segment lies wholly right of the 640-wide grid, so it enters no cell.
    EXPECT_EQ(outsideCells, 0);
    // From 50 to 250 at y 50, with 100-unit cells, the segment crosses columns 0, 1 and 2 of row
    // 0.
    EXPECT_EQ(insideCells, 3);
    auto* far = CORE_NEW StaticCollisionCircle();
    far->SetCircle(Math::Circle2D(Math::Point2D(900, 50), 10));
    layer->AddObject(far, Math::Point2D());
    // Unlike that segment, a circle past the right edge at x 900 still lands in the last column,
    // cell (5,0).
    EXPECT_EQ(layer->Grid().Cell(5, 0).staticCircleIds.count, 1);
}

// Who tests whom, as the layer's rules give it for every pair of bodies
// whose swept rectangles overlap.
std::set<std::pair<int32_t, int32_t>> BruteForcePairs(const std::vector<DynamicObject*>& bodies)
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            DynamicObject& a = *bodies[i];
            DynamicObject& b = *bodies[j];
            // Only a's table is read, against b's z group; b's table is never checked, even when b
            // ends up owning the pair.
            if (a.GetCanCollid(b.GetZCollision()) == 0 ||
                !RectanglesOverlap(a.GetSweptBoundingRectangle(), b.GetSweptBoundingRectangle()))
                continue;
            // a owns the pair if it moves, or if neither moves and a tests at rest. Otherwise b
            // owns it if it moves or tests at rest. Two idle bodies where neither asks give no
            // pair, and j > i means each pair is looked at once.
            if (a.motion.isMoving || (!b.motion.isMoving && a.filter.updateOnIdle))
                pairs.insert({a.index, b.index});
            else if (b.motion.isMoving || b.filter.updateOnIdle)
                pairs.insert({b.index, a.index});
        }
    }
    return pairs;
}

std::set<std::pair<int32_t, int32_t>> GridPairs(const std::vector<DynamicObject*>& bodies)
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (DynamicObject* body : bodies)
        for (int32_t k = 0; k < body->partnersNumber; ++k)
            EXPECT_TRUE(pairs.insert({body->index, body->partners[size_t(k)]}).second);
    return pairs;
}

TEST_F(LayerFixture, GridPairingEqualsTheBruteForcePairsOnRandomScenes)
{
    layer->SetGrid(Math::Point2D(0, 0), 2000, 2000, 21, 21, 100);
    // A fixed seed keeps every scene, and so any failure, the same from run to run.
    std::mt19937 random(12345);
    for (bool clustered : {false, true}) {
        SCOPED_TRACE(clustered ? "clustered" : "uniform");
        // Uniform scenes spread bodies over -100..2100, past both edges of the 2000-wide grid;
        // clustered ones pack them into 800..1100.
        std::uniform_real_distribution<float> place(clustered ? 800.0f : -100.0f, clustered ? 1100.0f : 2100.0f);
        std::uniform_real_distribution<float> size(2.0f, 40.0f);
        std::uniform_real_distribution<float> step(-30.0f, 30.0f);
        std::uniform_int_distribution<int> coin(0, 3);
        std::vector<DynamicObject*> bodies;
        for (int k = 0; k < 300; ++k) {
            const Math::Point2D to(place(random), place(random));
            // coin gives 0..3: about three bodies in four move, a quarter test at rest, a quarter
            // sit in z group 1, and three quarters may collide with group 1.
            const bool moves = coin(random) != 0;
            const Math::Point2D from = moves ? to + Math::Point2D(step(random), step(random)) : to;
            DynamicObject* body = AddBody(from, to, size(random));
            body->SetUpdateOnIdle(coin(random) == 0);
            body->SetZCollision(uint8_t(coin(random) == 0 ? 1 : 0));
            body->SetCanCollid(1, uint8_t(coin(random) != 0));
            bodies.push_back(body);
        }
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        const auto expected = BruteForcePairs(bodies);
        // Refuses a scene too sparse for the comparison to show anything.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(GridPairs(bodies), expected);
        // Emptying the layer keeps the second scene's bodies from pairing with the first's; its
        // bodies reuse the freed slots.
        for (DynamicObject* body : bodies)
            layer->RemoveDynamicObject(body->index);
    }
}

TEST_F(LayerFixture, BodiesOverManySharedCellsTakeEachPartnerOnceInTheOrderOfTheirFirstSharedCell)
{
    // Cells small beside the bodies, so that most pairs share several
    // cells: a body's partners come once each, ordered by the first cell
    // (column by column) the two share, then by the pair's slots.
    const struct {
        const char* name;
        int32_t cellSize;
        float lowest;
        float highest;
    } cases[] = {
        {"cells as wide as the bodies", 20, 150.0f, 450.0f},
        {"cells much narrower", 7, 200.0f, 360.0f},
        {"bodies past the grid's edges", 25, -60.0f, 260.0f},
    };
    std::mt19937 random(2718);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 600 / cellSize cells a side: 30 of 20, 85 of 7 (covering 595) and 24 of 25.
        layer->SetGrid(Math::Point2D(0, 0), 600, 600, 600 / c.cellSize, 600 / c.cellSize, c.cellSize);
        std::uniform_real_distribution<float> place(c.lowest, c.highest);
        std::uniform_real_distribution<float> size(2.0f, 30.0f);
        std::uniform_real_distribution<float> step(-25.0f, 25.0f);
        std::vector<DynamicObject*> bodies;
        for (int k = 0; k < 150; ++k) {
            const Math::Point2D to(place(random), place(random));
            // Every fourth body rests and, below, every third tests at rest, so all the ownership
            // cases of BruteForcePairs occur.
            const Math::Point2D from = k % 4 == 0 ? to : to + Math::Point2D(step(random), step(random));
            DynamicObject* body = AddBody(from, to, size(random));
            body->SetUpdateOnIdle(k % 3 == 0);
            bodies.push_back(body);
        }
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        const CollisionGrid& grid = layer->Grid();
        std::map<int32_t, std::vector<std::tuple<size_t, int32_t, int32_t, int32_t>>> expected;
        for (const auto& [owner, partner] : BruteForcePairs(bodies)) {
            const DynamicObject* a = layer->DynamicObjectAt(uint32_t(owner));
            const DynamicObject* b = layer->DynamicObjectAt(uint32_t(partner));
            // Two bodies first share the cell at the larger of their lowest columns and the larger
            // of their lowest rows. For example, columns 3..5 and 4..7 first meet in column 4.
            const size_t first =
                grid.CellIndex(std::max(a->cells.minCellX, b->cells.minCellX), std::max(a->cells.minCellY, b->cells.minCellY));
            // Tuples sort by that first shared cell, then by the pair's lower and higher slot; the
            // partner is carried last only to be read back.
            expected[owner].emplace_back(first, std::min(owner, partner), std::max(owner, partner), partner);
        }
        EXPECT_GT(expected.size(), 40u);
        for (DynamicObject* body : bodies) {
            // operator[] gives an empty list for a body that owns no pair, so that body must then
            // have no partners.
            auto order = expected[body->index];
            std::sort(order.begin(), order.end());
            std::vector<int32_t> partners;
            for (const auto& entry : order)
                partners.push_back(std::get<3>(entry));
            // Only the first partnersNumber entries of partners are compared.
            EXPECT_EQ(std::vector<int32_t>(body->partners.begin(), body->partners.begin() + body->partnersNumber),
                      partners)
                << body->index;
        }
        for (DynamicObject* body : bodies)
            layer->RemoveDynamicObject(body->index);
    }
}

TEST_F(LayerFixture, PairingFollowsTheMovingBodysTableForEveryZGroupOfItsPartner)
{
    // A moving body over a resting one: it takes the pair exactly when
    // its table lets it collide with the other's z group, wherever that
    // group lies in the table, and after the entry changed between steps.
    struct Case {
        uint8_t z;
        uint8_t entry;
        int32_t partners;
    };
    // Entry 5 at z 130 still pairs, because any nonzero entry allows a collision, as in the == 0
    // test of BruteForcePairs.
    const Case cases[] = {{0, 1, 1}, {0, 0, 0},   {63, 1, 1},  {64, 1, 1},  {64, 0, 0},
                          {130, 5, 1}, {191, 0, 0}, {192, 1, 1}, {254, 1, 1}, {254, 0, 0}};
    DynamicObject* mover = AddBody(Math::Point2D(40, 40), Math::Point2D(45, 40), 10);
    DynamicObject* resting = AddBody(Math::Point2D(50, 40), Math::Point2D(50, 40), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.z));
        resting->SetZCollision(c.z);
        // Entries set in earlier cases stay in place. The 0 rows right after 1 rows for the same z
        // show that an entry can be switched off again between steps.
        mover->SetCanCollid(c.z, c.entry);
        // The last step left the mover at rest, so its motion is restored before each step.
        mover->SetOldPosition(Math::Point2D(40, 40));
        mover->SetPosition(Math::Point2D(45, 40));
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        EXPECT_EQ(mover->partnersNumber, c.partners);
        // The resting body never owns the pair: it neither moves nor tests at rest.
        EXPECT_EQ(resting->partnersNumber, 0);
    }
}

TEST_F(LayerFixture, EveryCellListsTheBodiesOverItInSlotOrderAfterEachStep)
{
    // Bodies over one to four cells, some slots emptied, and the scene
    // moved between steps (the first crowds one corner): each cell's list
    // holds exactly the slots whose swept rectangle covers it, lowest
    // first, and its storage is what appending them step by step gives,
    // also over steps whose grid nobody looked at.
    layer->SetGrid(Math::Point2D(0, 0), 400, 400, 4, 4, 100);
    // The geometry is copied once so that computing expectations never calls Grid(), even on the
    // even steps the test does not check.
    const CollisionGrid geometry = layer->Grid();
    std::mt19937 random(777);
    std::uniform_real_distribution<float> corner(0.0f, 90.0f);
    std::uniform_real_distribution<float> place(-50.0f, 450.0f);
    std::uniform_real_distribution<float> size(2.0f, 60.0f);
    std::vector<DynamicObject*> bodies;
    for (int k = 0; k < 60; ++k) {
        const Math::Point2D to(corner(random), corner(random));
        // All 60 start at rest in the 0..90 corner with half sides up to 60, which crowds the
        // corner cells on the first step.
        bodies.push_back(AddBody(to, to, size(random)));
    }
    // Bodies 0, 7, ..., 56, in slots 1, 8, ..., 57, are removed, so the walk must skip the holes.
    for (int k = 0; k < 60; k += 7) {
        layer->RemoveDynamicObject(bodies[size_t(k)]->index);
        bodies[size_t(k)] = nullptr;
    }
    std::vector<int32_t> capacities(geometry.cells.size(), 0);
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        std::vector<std::vector<int32_t>> expected(geometry.cells.size());
        for (const DynamicObject* body : bodies) {
            if (body == nullptr)
                continue;
            const ZorRect& swept = body->GetSweptBoundingRectangle();
            int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
            // Clamping the swept rectangle's two corners into the grid gives the first and last
            // column and row the body covers; bodies past an edge land in the edge cells.
            geometry.ClampToCell(swept.left, swept.bottom, firstColumn, firstRow);
            geometry.ClampToCell(swept.right, swept.top, lastColumn, lastRow);
            for (int32_t column = firstColumn; column <= lastColumn; ++column)
                for (int32_t row = firstRow; row <= lastRow; ++row)
                    expected[geometry.CellIndex(column, row)].push_back(body->index);
        }
        for (size_t cell = 0; cell < expected.size(); ++cell)
            capacities[cell] = CollisionIdList::GrownCapacity(capacities[cell], int32_t(expected[cell].size()));
        // At least one cell must grow past twice Growth; the crowded corner provides it.
        EXPECT_GT(*std::max_element(capacities.begin(), capacities.end()), 2 * CollisionIdList::Growth);
        // The next step's poses are set before this step's cells are checked, so the check also
        // shows SetPosition alone leaves the cell lists as the last Update built them.
        for (DynamicObject* body : bodies)
            if (body != nullptr)
                body->SetPosition(Math::Point2D(place(random), place(random)));
        if (step % 2 == 0)
            continue;
        const CollisionGrid& grid = layer->Grid();
        for (size_t cell = 0; cell < grid.cells.size(); ++cell) {
            const CollisionIdList& ids = grid.cells[cell].dynamicIds;
            ASSERT_EQ(ids.count, int32_t(expected[cell].size())) << cell;
            // items may hold more than count entries; only the first count are compared.
            EXPECT_TRUE(std::equal(expected[cell].begin(), expected[cell].end(), ids.items.begin())) << cell;
            EXPECT_EQ(ids.Capacity(), capacities[cell]) << cell;
        }
    }
}

TEST_F(LayerFixture, CrowdedCellsPairLikeTheBruteForceWithOddRectangles)
{
    // One cell of up to eleven bodies, so that pairs are compared in
    // groups and one by one; some rectangles are turned inside out or hold
    // values that are not numbers.
    layer->SetGrid(Math::Point2D(0, 0), 400, 400, 1, 1, 400);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Math::Point2D> ends;
        std::vector<float> halves;
    } cases[] = {
        {"overlapping", {{100, 100}, {105, 100}, {110, 104}, {300, 300}, {108, 98}, {95, 103}, {102, 102}}, {6}},
        {"inside out", {{100, 100}, {104, 101}, {110, 100}, {96, 99}, {103, 106}, {250, 250}, {99, 99}, {101, 97}},
         {6, -6, 5, -3}},
        {"not a number", {{100, 100}, {nan, 100}, {104, 101}, {100, nan}, {98, 103}, {nan, nan}, {102, 99},
                          {107, 100}, {99, 96}, {101, 101}, {100, 104}},
         {6, 4}},
    };
    for (const auto& scene : cases) {
        SCOPED_TRACE(scene.name);
        std::vector<DynamicObject*> bodies;
        for (size_t k = 0; k < scene.ends.size(); ++k) {
            const Math::Point2D to = scene.ends[k];
            // Each start is offset from its end by (k % 3, 1), so every body with a numeric end
            // moves at least one unit; a NaN end makes the start NaN too.
            DynamicObject* body = AddBody(to + Math::Point2D(float(k % 3), 1), to, scene.halves[k % scene.halves.size()]);
            // Alternating the test-at-rest flag varies which body owns each pair under
            // BruteForcePairs' rule.
            body->SetUpdateOnIdle(k % 2 == 0);
            bodies.push_back(body);
        }
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        const auto expected = BruteForcePairs(bodies);
        EXPECT_GT(expected.size(), 4u);
        EXPECT_EQ(GridPairs(bodies), expected);
        for (DynamicObject* body : bodies)
            layer->RemoveDynamicObject(body->index);
    }
}

TEST_F(LayerFixture, ALayerWithoutGridCellsStepsItsBodiesWithoutPairingThem)
{
    // A layer made for loading has no grid until a file gives it one: its
    // bodies are still prepared and finished, but no cell pairs them.
    layerRef = Core::ObjectPtr(CollisionLayer::CreateForLoad());
    layer = layerRef.GetAs<CollisionLayer>();
    DynamicObject* mover = AddBody(Math::Point2D(100, 100), Math::Point2D(140, 100), 10);
    DynamicObject* resting = AddBody(Math::Point2D(145, 100), Math::Point2D(145, 100), 10);
    for (int step = 0; step < 2; ++step) {
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        EXPECT_EQ(mover->partnersNumber, 0);
        EXPECT_EQ(mover->collisionResults.rectangleContactsUsed, 0);
        EXPECT_EQ(resting->collisionResults.rectangleContactsUsed, 0);
        EXPECT_EQ(mover->pose.oldPosition, mover->pose.position);
        // Update does not create a grid: it stays empty across steps.
        EXPECT_TRUE(layer->Grid().cells.empty());
    }
}

TEST_F(LayerFixture, TheStepRecordsRectangleContactsAndFinishesEveryBody)
{
    DynamicObject* mover = AddBody(Math::Point2D(100, 100), Math::Point2D(140, 100), 10);
    DynamicObject* resting = AddBody(Math::Point2D(155, 100), Math::Point2D(155, 100), 10);
    DynamicObject* idle = AddBody(Math::Point2D(400, 300), Math::Point2D(400, 300), 10);
    DynamicObject* idlePartner = AddBody(Math::Point2D(405, 300), Math::Point2D(405, 300), 10);
    layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(mover->partnersNumber, 1);
    // The mover owns the pair: x 90..150 swept meets 145..165. Yet both bodies get one rectangle
    // contact.
    EXPECT_EQ(resting->partnersNumber, 0);
    ASSERT_EQ(mover->collisionResults.rectangleContactsUsed, 1);
    ASSERT_EQ(resting->collisionResults.rectangleContactsUsed, 1);
    // The contact names the partner: the dynamic base 9535 plus the resting body's slot 2.
    EXPECT_EQ(uint32_t(mover->collisionResults.rectangleContacts[0].id) & 0xFFFF, 9535u + 2u);
    // Both idle and neither asked to be tested at rest: no test.
    EXPECT_EQ(idle->collisionResults.rectangleContactsUsed, 0);
    EXPECT_EQ(idlePartner->collisionResults.rectangleContactsUsed, 0);
    // The mover's old pose now equals its new one, so the next step sees it at rest unless it is
    // moved again.
    EXPECT_EQ(mover->pose.oldPosition, mover->pose.position);

    // Once one of the two idle bodies tests at rest, the pair is tested and both record the
    // contact.
    idle->SetUpdateOnIdle(true);
    layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(idle->collisionResults.rectangleContactsUsed, 1);
    EXPECT_EQ(idlePartner->collisionResults.rectangleContactsUsed, 1);
}

TEST_F(LayerFixture, EveryBodyEndsTheStepAtItsEndPose)
{
    // The resting body comes first and is paired by the mover after it, so
    // its start pose is read after its own turn in the step has passed;
    // its start differs from its end only in the sign of a zero.
    struct Case {
        bool statics;
        bool tileMap;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // SetUp again replaces the layer so each case starts empty. TearDown runs once at the end
        // and frees every actor made in all four cases.
        SetUp(); // a fresh layer
        if (c.statics) {
            auto* segment = CORE_NEW StaticCollisionLineSegment();
            segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(300, 300), Math::Point2D(500, 300)));
            layer->AddObject(segment, Math::Point2D());
        }
        if (c.tileMap) {
            auto* map = CORE_NEW TileMap();
            ASSERT_TRUE(map->ReadInformationText("C: 4\nR: 4\nSize:32\nNumberTiles:1\n\ntile\nAnim:1\nDurations: 1\n"
                                                 "Images:      3\nIds:7\n\nPlacedCells:1\n(2,0,0)\n"));
            map->SetBoundingRectangle(128, 0, 128, 0);
            layer->AddObject(map, Math::Point2D(0, 0));
        }
        // The start -0 and the end 0 compare equal, so this body counts as resting; its old pose
        // must still end holding the end's +0.
        DynamicObject* resting = AddBody(Math::Point2D(-0.0f, 100), Math::Point2D(0, 100), 10);
        // Swept x -65..-5 meets the resting body's -10..10.
        DynamicObject* mover = AddBody(Math::Point2D(-55, 100), Math::Point2D(-15, 100), 10);
        DynamicObject* alone = AddBody(Math::Point2D(600, 400), Math::Point2D(610, 420), 10);
        // Moves down toward the segment at y 300, sweeping y 295..340.
        DynamicObject* overSegment = AddBody(Math::Point2D(400, 330), Math::Point2D(400, 305), 10);
        // Over the segment at rest (y 295..315), and tested only because it asks to be tested at
        // rest.
        DynamicObject* idleOverSegment = AddBody(Math::Point2D(350, 305), Math::Point2D(350, 305), 10);
        // Half side 4 at x 56..74, over the placed cell in column 2 of the 32-unit map.
        DynamicObject* overMap = AddBody(Math::Point2D(60, 16), Math::Point2D(70, 16), 4);
        idleOverSegment->SetUpdateOnIdle(true);
        const std::vector<DynamicObject*> bodies{resting, mover, alone, overSegment, idleOverSegment, overMap};
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        EXPECT_EQ(mover->partnersNumber, 1);
        EXPECT_EQ(resting->collisionResults.rectangleContactsUsed, 1);
        EXPECT_EQ(mover->collisionResults.rectangleContactsUsed, 1);
        EXPECT_EQ(overMap->collisionResults.tileMapContactsUsed, c.tileMap ? 1 : 0);
        // signbit shows the -0 start was replaced by the +0 end, even though the mover read this
        // body after its own turn.
        EXPECT_FALSE(std::signbit(resting->pose.oldPosition.x));
        for (DynamicObject* body : bodies) {
            EXPECT_EQ(body->pose.oldPosition, body->pose.position) << body->index;
            EXPECT_EQ(body->pose.oldOrientation, body->pose.orientation) << body->index;
        }
        // Nothing was moved since: the next step finds every body at rest.
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        for (DynamicObject* body : bodies)
            EXPECT_FALSE(body->motion.isMoving) << body->index;
    }
}

TEST_F(LayerFixture, TileMapsTestTheBodiesThatOverlapThem)
{
    auto* map = CORE_NEW TileMap();
    ASSERT_TRUE(map->ReadInformationText("C: 4\nR: 4\nSize:32\nNumberTiles:1\n\ntile\nAnim:1\nDurations: 1\n"
                                         "Images:      3\nIds:7\n\nPlacedCells:1\n(2,0,0)\n"));
    map->SetBoundingRectangle(128, 0, 128, 0);
    layer->AddObject(map, Math::Point2D(0, 0));
    // A resting body over the used cell, not asking to be tested at rest,
    // is still tested against the map.
    DynamicObject* body = AddBody(Math::Point2D(70, 16), Math::Point2D(70, 16), 4);
    layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
    ASSERT_EQ(body->collisionResults.tileMapContactsUsed, 1);
    const TMAP_C& record = body->collisionResults.tileMapContacts[0];
    // 8535 is the tile-map base; the map is named by its own id number.
    EXPECT_EQ(record.id & 0xFFFF, 8535u + uint32_t(map->GetIdNumber()));
    // At rest: the cell lies under all four edges of the rectangle.
    ASSERT_EQ(record.currentStaticIdsNumber, 4);
    // The entry names tile id 7 from the map text and the placed cell's column 2.
    EXPECT_EQ(record.staticEntries[0].id, 7);
    EXPECT_EQ(record.staticEntries[0].cellX, 2);
}

TEST_F(LayerFixture, SavedLayersAndEnginesReadBackByteForByte)
{
    CollisionEngine engine;
    engine.Reset();
    ASSERT_EQ(engine.AddLayer(), 0u);
    ASSERT_EQ(engine.AddLayer(), 1u);
    engine.SetLayerGrid(1, Math::Point2D(-100, -50), 900, 700, 30);
    CollisionLayer& second = *engine.Layer(1);
    std::vector<uint32_t> ids;
    for (int k = 0; k < 4; ++k) {
        auto* body = CORE_NEW DynamicObject();
        body->AddCollisionData(SquareActor(5), 0, 0);
        body->SetCanCollid(0, 1);
        ids.push_back(engine.AddObject(body, 1, Math::Point2D(10.0f * float(k), 0)));
    }
    // Removing the second body leaves a free slot that the save must carry.
    engine.RemoveObject(ids[1]);
    auto* circle = CORE_NEW StaticCollisionCircle();
    circle->SetCircle(Math::Circle2D(Math::Point2D(100, 100), 60));
    engine.AddObject(circle, 1, Math::Point2D());
    auto* segment = CORE_NEW StaticCollisionLineSegment();
    segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 0), Math::Point2D(300, 200)));
    engine.AddObject(segment, 1, Math::Point2D());
    auto* map = CORE_NEW TileMap();
    ASSERT_TRUE(map->ReadInformationText("C: 2\nR: 2\nSize:10\nNumberTiles:1\n\nt\nAnim:2\nDurations: 0.5 1\n"
                                         "Images:      1 2\nIds:4 5\n\nPlacedCells:1\n(1,1,0)\n"));
    engine.AddObject(map, 1, Math::Point2D(5, 5));
    engine.Update(0.016f);

    Core::MemoryFile saved;
    engine.Save(saved);
    CollisionEngine loaded;
    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(loaded.Load(reading));
    ASSERT_EQ(loaded.LayerCount(), 2u);
    // The removed body's id names nothing after loading.
    EXPECT_EQ(loaded.GetObject(ids[1]), nullptr);
    ASSERT_NE(loaded.GetDynamicObject(ids[2]), nullptr);
    // ids[2] is the third body added, in slot 3; slot 2 is the one freed.
    EXPECT_EQ(loaded.GetDynamicObject(ids[2])->index, 3);
    // Loading keeps the saved layer number rather than numbering the layer anew.
    EXPECT_EQ(loaded.Layer(1)->GetLayerNumber(), second.GetLayerNumber());
    Core::MemoryFile again;
    loaded.Save(again);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    // Saving the loaded engine again gives the same bytes, so loading restores every field the
    // save wrote.
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), size_t(saved.GetLength())), 0);

    // A reused slot after loading is the freed one.
    auto* body = CORE_NEW DynamicObject();
    // The freed slot 2 is handed out first, giving back exactly the id ids[1] had.
    EXPECT_EQ(loaded.AddObject(body, 1, Math::Point2D()), ids[1]);

    // Cut lengths 0, 3, 6, ... up to just below the full size must all fail and leave no layer
    // behind.
    for (int length = 0; length < saved.GetLength(); length += 3) {
        Core::MemoryFile cut(saved.GetData(), length);
        CollisionEngine partial;
        EXPECT_FALSE(partial.Load(cut)) << length;
        EXPECT_EQ(partial.LayerCount(), 0u);
    }
    engine.Reset();
}

TEST_F(LayerFixture, SavedFreeSlotsThatNameNoHandedOutSlotAreRefused)
{
    AddBody(Math::Point2D(), Math::Point2D(), 1);
    // Slot 1 is handed out and then freed, so the saved layer lists one free dynamic slot.
    layer->RemoveDynamicObject(1);
    Core::MemoryFile saved;
    layer->Save(&saved);
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetLength());
    // 0 is the reserved slot, 2 was never handed out, and -5 is no slot; each must set the
    // read-failed flag.
    for (int32_t bad : {0, 2, -5}) {
        std::memcpy(&bytes[4], &bad, 4); // the one free dynamic slot
        Core::MemoryFile reading(bytes.data(), int(bytes.size()));
        Core::ObjectPtr loaded(CollisionLayer::CreateForLoad());
        loaded.GetAs<CollisionLayer>()->Load(&reading);
        EXPECT_TRUE(reading.HasReadFailed()) << bad;
    }
}

// The engine holds a collision object once: adding one a layer holds
// already, to that layer or another, gives 0 and leaves every slot as it
// was. Once removed by its id it is in no slot and may be added again.
TEST_F(LayerFixture, TheEngineNeverHoldsOneCollisionObjectTwice)
{
    const struct {
        const char* kind;
        Core::Object* (*make)();
    } cases[] = {
        {"dynamic object", []() -> Core::Object* { return CORE_NEW DynamicObject(); }},
        {"static circle",
         []() -> Core::Object* {
             auto* circle = CORE_NEW StaticCollisionCircle();
             circle->SetCircle(Math::Circle2D(Math::Point2D(50, 50), 10));
             return circle;
         }},
        {"static segment",
         []() -> Core::Object* {
             auto* segment = CORE_NEW StaticCollisionLineSegment();
             segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 0), Math::Point2D(30, 20)));
             return segment;
         }},
        {"tile map", []() -> Core::Object* { return CORE_NEW TileMap(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.kind);
        CollisionEngine engine;
        engine.Reset();
        engine.AddLayer();
        engine.AddLayer();
        const Core::ObjectPtr object(row.make());
        const uint32_t id = engine.AddObject(object.Get(), 0, Math::Point2D(5, 5));
        ASSERT_NE(id, 0u);
        // Counts of the four slot kinds in one layer, so a refused add can be shown to change none
        // of them.
        const auto slots = [&engine](uint32_t layer) {
            const CollisionLayer& l = *engine.Layer(layer);
            return std::vector<int32_t>{l.GetDynamicCount(), l.GetStaticCircleCount(), l.GetStaticLineSegmentCount(),
                                        l.GetTileMapCount()};
        };
        const std::vector<int32_t> first = slots(0);
        const std::vector<int32_t> second = slots(1);
        // Adding again, to the same layer or the other one, is refused with 0, even at a new
        // position.
        EXPECT_EQ(engine.AddObject(object.Get(), 0, Math::Point2D(9, 9)), 0u);
        EXPECT_EQ(engine.AddObject(object.Get(), 1, Math::Point2D(9, 9)), 0u);
        EXPECT_EQ(slots(0), first);
        EXPECT_EQ(slots(1), second);
        EXPECT_EQ(engine.GetObject(id), object.Get());
        EXPECT_TRUE(engine.Holds(object.Get()));

        engine.RemoveObject(id);
        EXPECT_FALSE(engine.Holds(object.Get()));
        // Once removed by its id, the object is accepted again, here into the other layer.
        EXPECT_NE(engine.AddObject(object.Get(), 1, Math::Point2D()), 0u);
    }
}

} // namespace
