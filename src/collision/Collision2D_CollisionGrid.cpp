/*
 * Stores the cells of a uniform grid, column by column, along with a byte per cell that records
 * whether it holds statics. Build lays out the cells, giving each cell four edges measured from
 * the grid origin. Static ids go in once per cell after their indices are clamped into the grid,
 * and each such add marks the cell's byte. Dynamic lists are emptied each frame by resetting
 * counts, so their storage is kept. Save writes a header and then every cell's lists and edges.
 * Load checks each size against limits and the remaining file, and it rebuilds the per-cell bytes
 * from the loaded static lists.
 */
#include "Collision2D_CollisionGrid.h"

#include "Collision2D_SavedCounts.h"
#include "Collision2D_Utilities.h"
#include "Core_File.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

// The most cells a saved grid may hold.
constexpr int64_t MaxSavedCells = 1 << 20;
// Bytes of a saved cell without entries: three lists of two counts and
// four edges of four floats.
constexpr uint64_t SavedCellBytes = 3 * 8 + 4 * 16;

void SaveList(Core::File& file, const CollisionIdList& list)
{
    // The capacity is saved as well as the count, so loading restores the same storage size.
    // Entries past count are not written.
    Core::File::WriteInt32(file, list.Capacity());
    Core::File::WriteInt32(file, list.count);
    for (int32_t k = 0; k < list.count; ++k)
        Core::File::WriteInt32(file, list.items[static_cast<size_t>(k)]);
}

bool LoadList(Core::File& file, CollisionIdList& list)
{
    int32_t capacity = 0;
    int32_t count = 0;
    Core::File::ReadInt32(file, capacity);
    Core::File::ReadInt32(file, count);
    // The capacity must lie between 0 and MaxSavedRecords, and the count between 0 and the
    // capacity. The file must hold 4 bytes per counted entry. Any failed check marks the file as
    // failed before anything is allocated.
    if (file.HasReadFailed() || capacity < 0 || capacity > MaxSavedRecords || count < 0 || count > capacity ||
        !file.CheckCount(static_cast<uint64_t>(count), 4)) {
        RefuseRead(file);
        return false;
    }
    // The storage is zero-filled up to the full capacity; entries past count stay 0.
    list.items.assign(static_cast<size_t>(capacity), 0);
    list.count = count;
    for (int32_t k = 0; k < count; ++k)
        Core::File::ReadInt32(file, list.items[static_cast<size_t>(k)]);
    return !file.HasReadFailed();
}

void SaveEdge(Core::File& file, const Math::LineSegment2D& edge)
{
    Core::File::WriteVector2D(file, edge.pointA);
    Core::File::WriteVector2D(file, edge.pointB);
}

void LoadEdge(Core::File& file, Math::LineSegment2D& edge)
{
    Core::File::ReadVector2D(file, edge.pointA);
    Core::File::ReadVector2D(file, edge.pointB);
}

} // namespace

bool CollisionIdList::Contains(int32_t slot) const
{
    // Only the first count entries are searched, so values left behind by a cleared list are
    // ignored.
    return std::find(items.begin(), items.begin() + count, slot) != items.begin() + count;
}

void CollisionGrid::Build(const Math::Point2D& gridOrigin, int32_t gridWidth, int32_t gridHeight, int32_t gridRows,
                          int32_t gridColumns, int32_t cell)
{
    origin = gridOrigin;
    width = gridWidth;
    height = gridHeight;
    // Rows and columns are raised to at least 1. Width and height are stored as given and take no
    // part in the layout.
    rows = std::max(gridRows, 1);
    columns = std::max(gridColumns, 1);
    cellSize = static_cast<float>(cell);
    // assign replaces every cell with an empty one, discarding all earlier ids.
    cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), CollisionGridCell());
    staticsHeld.assign(cells.size(), 0);
    const float s = cellSize;
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            // For example, with cell size 32, column 2 and row 1 span x 64 to 96 and y 32 to 64.
            // The top edge then runs from (64, 64) to (96, 64).
            const float x0 = static_cast<float>(i) * s;
            const float x1 = static_cast<float>(i + 1) * s;
            const float y0 = static_cast<float>(j) * s;
            const float y1 = static_cast<float>(j + 1) * s;
            CollisionGridCell& c = Cell(i, j);
            c.topEdge = Math::LineSegment2D(Math::Point2D(x0, y1), Math::Point2D(x1, y1));
            c.leftEdge = Math::LineSegment2D(Math::Point2D(x0, y0), Math::Point2D(x0, y1));
            c.rightEdge = Math::LineSegment2D(Math::Point2D(x1, y1), Math::Point2D(x1, y0));
            c.bottomEdge = Math::LineSegment2D(Math::Point2D(x1, y0), Math::Point2D(x0, y0));
        }
    }
}

void CollisionGrid::ClearAllDynamicIds()
{
    // Only the counts are reset; each list keeps its storage for the next frame.
    for (CollisionGridCell& cell : cells)
        cell.dynamicIds.count = 0;
}

void CollisionGrid::AddStaticId(int32_t column, int32_t row, int32_t slot, CollisionIdList CollisionGridCell::*list)
{
    // Before Build, or after a failed Load, there is no cell to clamp into, so the add is dropped.
    if (cells.empty())
        return;
    // Indices outside the grid land on the border cell. For example, column -3 becomes 0, and
    // column 12 becomes 9 in a grid of 10 columns.
    ClampIndices(column, row);
    CollisionIdList& ids = Cell(column, row).*list;
    if (!ids.Contains(slot))
        ids.Append(slot);
    // The cell is marked even when the slot was already listed. The index uses the same formula as
    // CellIndex.
    staticsHeld[static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row)] = 1;
}

void CollisionGrid::AddStaticCircleId(int32_t column, int32_t row, int32_t slot)
{
    AddStaticId(column, row, slot, &CollisionGridCell::staticCircleIds);
}

void CollisionGrid::AddStaticLineSegmentId(int32_t column, int32_t row, int32_t slot)
{
    AddStaticId(column, row, slot, &CollisionGridCell::staticLineSegmentIds);
}

void CollisionGrid::Save(Core::File& file) const
{
    Core::File::WriteVector2D(file, origin);
    Core::File::WriteInt32(file, width);
    Core::File::WriteInt32(file, height);
    Core::File::WriteInt32(file, rows);
    Core::File::WriteInt32(file, columns);
    Core::File::WriteInt32(file, cellSize);
    for (const CollisionGridCell& cell : cells) {
        SaveList(file, cell.dynamicIds);
        SaveList(file, cell.staticCircleIds);
        SaveList(file, cell.staticLineSegmentIds);
        SaveEdge(file, cell.topEdge);
        SaveEdge(file, cell.leftEdge);
        SaveEdge(file, cell.rightEdge);
        SaveEdge(file, cell.bottomEdge);
    }
}

bool CollisionGrid::Load(Core::File& file)
{
    // Clearing first means any failed read below leaves no cells behind.
    cells.clear();
    staticsHeld.clear();
    Core::File::ReadVector2D(file, origin);
    Core::File::ReadInt32(file, width);
    Core::File::ReadInt32(file, height);
    Core::File::ReadInt32(file, rows);
    Core::File::ReadInt32(file, columns);
    Core::File::ReadInt32(file, cellSize);
    // The product is taken in 64 bits so that two large counts cannot overflow before the cap. For
    // example, 70000 x 70000 is 4.9e9, far above 1 << 20, and is refused.
    const int64_t cellCount = int64_t{rows} * int64_t{columns};
    // Unlike Build, Load raises no count to 1: zero or negative rows or columns fail the read.
    if (file.HasReadFailed() || rows < 1 || columns < 1 || cellCount > MaxSavedCells ||
        !file.CheckCount(static_cast<uint64_t>(cellCount), SavedCellBytes)) {
        RefuseRead(file);
        // Setting rows and columns to 0 makes the grid read as empty. The origin, width, height
        // and cell size keep the values that were read.
        rows = columns = 0;
        return false;
    }
    cells.resize(static_cast<size_t>(cellCount));
    for (CollisionGridCell& cell : cells) {
        if (!LoadList(file, cell.dynamicIds) || !LoadList(file, cell.staticCircleIds) ||
            !LoadList(file, cell.staticLineSegmentIds)) {
            // A partly read grid is discarded. LoadList has already marked the file as failed.
            cells.clear();
            rows = columns = 0;
            return false;
        }
        // Edge reads are not checked cell by cell; a short file shows up in the final
        // HasReadFailed check.
        LoadEdge(file, cell.topEdge);
        LoadEdge(file, cell.leftEdge);
        LoadEdge(file, cell.rightEdge);
        LoadEdge(file, cell.bottomEdge);
    }
    // The per-cell bytes are not saved. They are rebuilt here from the loaded static lists,
    // matching what AddStaticId would have marked.
    staticsHeld.reserve(cells.size());
    for (const CollisionGridCell& cell : cells)
        staticsHeld.push_back(cell.staticCircleIds.count > 0 || cell.staticLineSegmentIds.count > 0 ? 1 : 0);
    return !file.HasReadFailed();
}

} // namespace Collision2D
