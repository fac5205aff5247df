// The broad-phase grid: clamping points into cells, the slot lists and the
// saved form.
#include "Collision2D_CollisionGrid.h"
#include "Collision2D_Utilities.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Collision2D::CollisionGrid;
using Collision2D::CollisionGridCell;

// 640 by 480 with 4 rows, 6 columns and 100-unit cells starting at (0,0). Columns run 0 to 5 and
// rows 0 to 3.
CollisionGrid DefaultGrid()
{
    CollisionGrid grid;
    grid.Build(Math::Point2D(0, 0), 640, 480, 4, 6, 100);
    return grid;
}

TEST(CollisionGrid, PointsClampIntoTheGrid)
{
    CollisionGrid grid = DefaultGrid();
    struct Case {
        float x, y;
        int32_t column, row;
    };
    // Out-of-range points clamp to the edge cells. x 630 gives 6 and clamps to 5; y 470 gives 4
    // and clamps to 3. A NaN x lands in column 0.
    const Case cases[] = {
        {-50, 999, 0, 3}, {630, 470, 5, 3}, {99.9f, 0, 0, 0}, {100, 100, 1, 1}, {1e30f, -1e30f, 5, 0},
        {std::nanf(""), 250, 0, 2},
    };
    for (const Case& c : cases) {
        int32_t column = -1, row = -1;
        grid.ClampToCell(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.row) << c.y;
    }
    CollisionGrid shifted;
    shifted.Build(Math::Point2D(100, 100), 500, 500, 10, 10, 50);
    int32_t column = -1, row = -1;
    // Offsets are taken from the origin, so 149.9 is 49.9 into the grid, in column 0, and 150
    // starts column 1.
    shifted.ClampToCell(149.9f, 100, column, row);
    EXPECT_EQ(column, 0);
    shifted.ClampToCell(150, 100, column, row);
    EXPECT_EQ(column, 1);
}

TEST(CollisionGrid, CellIndicesTruncateTowardZeroAndSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float offset, cellSize;
        int32_t index;
    };
    // Division truncates toward zero: -149.9 / 50 is -2.998 and gives -2. Results outside the
    // int32 range saturate; 2147483647.0f rounds to 2^31 as a float, so it saturates. A NaN offset
    // or quotient, or a cell size of zero, below zero or NaN, gives 0.
    const Case cases[] = {
        {0, 50, 0},          {49.99f, 50, 0},       {50, 50, 1},           {-0.5f, 50, 0},
        {-50, 50, -1},       {-149.9f, 50, -2},     {-0.0f, 50, 0},        {7, 0.5f, 14},
        {3e9f, 1, INT32_MAX}, {2147483647.0f, 1, INT32_MAX}, {2147483520.0f, 1, 2147483520},
        {-2147483648.0f, 1, INT32_MIN}, {-2147483520.0f, 1, -2147483520}, {-3e9f, 1, INT32_MIN},
        {infinity, 1, INT32_MAX}, {-infinity, 1, INT32_MIN}, {nan, 50, 0},  {10, 0, 0},
        {10, -5, 0},         {10, nan, 0},          {infinity, infinity, 0}, {1e-30f, 1e-30f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collision2D::CellIndexOf(c.offset, c.cellSize), c.index) << c.offset << " / " << c.cellSize;
}

TEST(CollisionGrid, SizesThatNameNoCellStillGiveOneCellAndNoDivision)
{
    for (int32_t cell : {0, -10}) {
        CollisionGrid grid;
        // Sizes below one and cell sizes of 0 or -10 still give a single cell, and every point
        // clamps to it.
        grid.Build(Math::Point2D(0, 0), -5, -5, -1, 0, cell);
        EXPECT_EQ(grid.columns, 1);
        EXPECT_EQ(grid.rows, 1);
        int32_t column = -1, row = -1;
        grid.ClampToCell(500, -500, column, row);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(row, 0);
        grid.AddDynamicId(column, row, 3);
        EXPECT_EQ(grid.Cell(0, 0).dynamicIds.count, 1);
    }
}

TEST(CollisionGrid, ListsGrowByTenAndStaticSlotsAreClampedAndListedOnce)
{
    CollisionGrid grid = DefaultGrid();
    grid.AddDynamicId(0, 0, 1);
    // The first append reserves 10 entries and the eleventh grows the list to 20. Clearing sets
    // count to zero but keeps the capacity.
    EXPECT_EQ(grid.Cell(0, 0).dynamicIds.Capacity(), 10);
    for (int32_t slot = 2; slot <= 11; ++slot)
        grid.AddDynamicId(0, 0, slot);
    EXPECT_EQ(grid.Cell(0, 0).dynamicIds.Capacity(), 20);
    grid.ClearAllDynamicIds();
    EXPECT_EQ(grid.Cell(0, 0).dynamicIds.count, 0);
    EXPECT_EQ(grid.Cell(0, 0).dynamicIds.Capacity(), 20);

    grid.AddStaticCircleId(9, -2, 4);
    // (9,-2) clamps to (5,0), so adding circle 4 there again leaves one entry. (-1,7) clamps to
    // (0,3).
    grid.AddStaticCircleId(5, 0, 4);
    EXPECT_EQ(grid.Cell(5, 0).staticCircleIds.count, 1);
    grid.AddStaticLineSegmentId(-1, 7, 2);
    EXPECT_EQ(grid.Cell(0, 3).staticLineSegmentIds.count, 1);
}

TEST(CollisionGrid, AssignedListsMatchClearingAndAppendingOneByOne)
{
    struct Case {
        int32_t heldBefore; // entries appended before
        int32_t assigned;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 10}, {0, 11}, {0, 25}, {3, 2}, {12, 5}, {12, 20}, {12, 21}, {30, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldBefore << " then " << c.assigned);
        Collision2D::CollisionIdList appended;
        Collision2D::CollisionIdList assigned;
        for (int32_t k = 0; k < c.heldBefore; ++k) {
            appended.Append(100 + k);
            assigned.Append(100 + k);
        }
        std::vector<int32_t> slots;
        for (int32_t k = 0; k < c.assigned; ++k)
            slots.push_back(7 * k + 1);
        // Setting count to zero empties the list but keeps what was reserved. Assign must give the
        // same count and capacity as appending each slot after that.
        appended.count = 0;
        for (int32_t slot : slots)
            appended.Append(slot);
        assigned.Assign(slots.data(), c.assigned);
        EXPECT_EQ(assigned.count, appended.count);
        EXPECT_EQ(assigned.Capacity(), appended.Capacity());
        EXPECT_TRUE(std::equal(slots.begin(), slots.end(), assigned.items.begin()));
    }
}

TEST(CollisionGrid, SavedGridReadsBackWholeAndEveryCutFails)
{
    CollisionGrid grid = DefaultGrid();
    for (int32_t slot = 1; slot <= 12; ++slot)
        grid.AddDynamicId(2, 1, slot);
    grid.AddStaticCircleId(3, 3, 7);
    Core::MemoryFile saved;
    grid.Save(saved);

    Core::MemoryFile whole(saved.GetData(), saved.GetLength());
    CollisionGrid loaded;
    ASSERT_TRUE(loaded.Load(whole));
    EXPECT_EQ(loaded.Cell(2, 1).dynamicIds.Capacity(), 20);
    EXPECT_EQ(loaded.Cell(2, 1).dynamicIds.items[11], 12);
    EXPECT_EQ(loaded.Cell(3, 3).staticCircleIds.items[0], 7);
    Core::MemoryFile again;
    loaded.Save(again);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), static_cast<size_t>(saved.GetLength())), 0);

    // Every seventh cut length, from zero, must fail the load and mark the read failed.
    for (int length = 0; length < saved.GetLength(); length += 7) {
        Core::MemoryFile cut(saved.GetData(), length);
        CollisionGrid partial;
        EXPECT_FALSE(partial.Load(cut)) << length;
        EXPECT_TRUE(cut.HasReadFailed()) << length;
    }
}

// Whether HoldsStatics agrees with the static lists in every cell.
void ExpectHeldStaticsMatchLists(const CollisionGrid& grid, int32_t expectedHolding)
{
    int32_t holding = 0;
    for (int32_t column = 0; column < grid.columns; ++column) {
        for (int32_t row = 0; row < grid.rows; ++row) {
            const CollisionGridCell& cell = grid.Cell(column, row);
            const bool listed = cell.staticCircleIds.count > 0 || cell.staticLineSegmentIds.count > 0;
            EXPECT_EQ(grid.HoldsStatics(column, row), listed) << column << "," << row;
            holding += listed;
        }
    }
    EXPECT_EQ(holding, expectedHolding);
}

TEST(CollisionGrid, CellsHoldingStaticsAreKnownAfterAddingLoadingAndRebuilding)
{
    CollisionGrid grid = DefaultGrid();
    ExpectHeldStaticsMatchLists(grid, 0);
    grid.AddDynamicId(1, 1, 3);
    grid.AddStaticCircleId(9, -2, 4); // clamped to a corner cell
    grid.AddStaticCircleId(2, 2, 5);
    grid.AddStaticLineSegmentId(2, 2, 6);
    grid.AddStaticLineSegmentId(-1, 7, 2);
    EXPECT_TRUE(grid.HoldsStatics(2, 2));
    EXPECT_FALSE(grid.HoldsStatics(1, 1));
    // The three cells holding statics are (5,0), (2,2) and (0,3). Cell (1,1) holds only a dynamic
    // id and counts as not holding statics.
    ExpectHeldStaticsMatchLists(grid, 3);

    Core::MemoryFile saved;
    grid.Save(saved);
    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    CollisionGrid loaded;
    ASSERT_TRUE(loaded.Load(reading));
    ExpectHeldStaticsMatchLists(loaded, 3);

    // Rebuilding with the same sizes clears the static lists, and the holding flags must drop with
    // them.
    loaded.Build(Math::Point2D(), 640, 480, loaded.rows, loaded.columns, static_cast<int32_t>(loaded.cellSize));
    ExpectHeldStaticsMatchLists(loaded, 0);
}

TEST(CollisionGrid, HugeSavedSizesAreRefused)
{
    Core::MemoryFile file;
    Core::File::WriteVector2D(file, Math::Vector2D());
    // Rows and columns of 1 << 20 each are written in the saved header, and the load must refuse
    // them and leave no cells.
    for (int32_t value : {640, 480, 1 << 20, 1 << 20})
        Core::File::WriteInt32(file, value);
    Core::File::WriteInt32(file, 100.0f);
    Core::MemoryFile reading(file.GetData(), file.GetLength());
    CollisionGrid grid;
    EXPECT_FALSE(grid.Load(reading));
    EXPECT_TRUE(grid.cells.empty());
}

} // namespace
