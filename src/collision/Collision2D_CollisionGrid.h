#pragma once
#include "Collision2D_Utilities.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

/// A growable list of slot numbers that keeps its storage: clearing only
/// sets count to 0, and a full list grows by 10 entries.
struct CollisionIdList {
    /// Entries added each time the list runs full.
    static constexpr int32_t Growth = 10;
    /// Allocated entries (items.size()); the first count are in use.
    std::vector<int32_t> items;
    int32_t count = 0;

    int32_t Capacity() const { return static_cast<int32_t>(items.size()); }
    /// The capacity a list of capacity entries has once used entries are
    /// in use: grown by Growth at a time until they fit.
    static int32_t GrownCapacity(int32_t capacity, int32_t used)
    {
        return capacity < used ? capacity + (used - capacity + Growth - 1) / Growth * Growth : capacity;
    }
    /// Appends slot, growing the storage by Growth when it is full.
    void Append(int32_t slot)
    {
        if (Capacity() <= count)
            items.resize(items.size() + Growth, 0);
        items[static_cast<size_t>(count)] = slot;
        ++count;
    }
    /// Makes the used entries from first the entries in use, the storage
    /// grown as clearing the list and appending them one by one would.
    void Assign(const int32_t* first, int32_t used)
    {
        if (Capacity() < used)
            items.resize(static_cast<size_t>(GrownCapacity(Capacity(), used)), 0);
        for (int32_t k = 0; k < used; ++k)
            items[static_cast<size_t>(k)] = first[k];
        count = used;
    }
    /// Whether slot is among the entries in use.
    bool Contains(int32_t slot) const;
};

/// One square cell of a collision grid: the moving bodies over it this
/// frame, the static circles whose circumference and the static segments
/// that pass through it, and its four edges in grid coordinates, running
/// clockwise.
struct CollisionGridCell {
    CollisionIdList dynamicIds;
    CollisionIdList staticCircleIds;
    CollisionIdList staticLineSegmentIds;
    Math::LineSegment2D topEdge;
    Math::LineSegment2D leftEdge;
    Math::LineSegment2D rightEdge;
    Math::LineSegment2D bottomEdge;
};

/// The uniform grid of a collision layer's broad phase: rows x columns
/// square cells from origin (the lower-left corner, y up). It stores,
/// clamps and saves; the layer decides what goes in.
class CollisionGrid {
public:
    /// No cells; origin (0, 0) and every number 0.
    CollisionGrid() = default;

    /// Discards every cell and builds columns x rows empty cells of side
    /// cell. At least one row and one column are built, so every clamped
    /// point names a cell.
    void Build(const Math::Point2D& origin, int32_t width, int32_t height, int32_t rows, int32_t columns,
               int32_t cell);
    /// The cell of (x, y), clamped into the grid; cell (0, 0) when the grid
    /// has no positive cell size or the point is not a number.
    void ClampToCell(float x, float y, int32_t& column, int32_t& row) const
    {
        column = CellIndexOf(x - origin.x, cellSize);
        row = CellIndexOf(y - origin.y, cellSize);
        ClampIndices(column, row);
    }

    /// The place in cells of the cell at (column, row), inside the grid.
    size_t CellIndex(int32_t column, int32_t row) const
    {
        return static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
    }
    /// The cell at (column, row); callers pass cells inside the grid.
    CollisionGridCell& Cell(int32_t column, int32_t row) { return cells[CellIndex(column, row)]; }
    const CollisionGridCell& Cell(int32_t column, int32_t row) const { return cells[CellIndex(column, row)]; }

    /// Empties one cell's list of moving bodies.
    void ClearDynamicIds(int32_t column, int32_t row) { Cell(column, row).dynamicIds.count = 0; }
    /// Empties every cell's list of moving bodies (storage stays).
    void ClearAllDynamicIds();
    /// Appends a body's slot to a cell (no clamping, no duplicate check).
    void AddDynamicId(int32_t column, int32_t row, int32_t slot) { Cell(column, row).dynamicIds.Append(slot); }
    /// Enters a static circle's slot into the cell, clamped into the grid,
    /// unless it is there already.
    void AddStaticCircleId(int32_t column, int32_t row, int32_t slot);
    /// The same for a static segment.
    void AddStaticLineSegmentId(int32_t column, int32_t row, int32_t slot);
    /// Whether the cell at (column, row), inside the grid, lists a static
    /// circle or segment (read from one byte per cell, packed apart from
    /// the cells).
    bool HoldsStatics(int32_t column, int32_t row) const
    {
        return staticsHeld[CellIndex(column, row)] != 0;
    }

    /// origin, width, height, rows, columns, cell size, then every cell
    /// column by column: its three lists (capacity, count, entries) and
    /// its four edges.
    void Save(Core::File& file) const;
    /// Reads what Save wrote. Sizes, capacities or counts the file cannot
    /// hold fail the read (false, the file marked failed) and leave an
    /// empty grid.
    bool Load(Core::File& file);

    Math::Point2D origin;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    float cellSize = 0.0f;
    /// columns x rows cells, column by column.
    std::vector<CollisionGridCell> cells;

private:
    // One byte per cell, in the order of cells: 1 when either static list
    // of the cell has an entry.
    std::vector<uint8_t> staticsHeld;
    // Enters slot into a static list of the clamped cell, once.
    void AddStaticId(int32_t column, int32_t row, int32_t slot, CollisionIdList CollisionGridCell::*list);
    // Clamps (column, row) into the grid: upper bounds first, then
    // negatives to 0.
    void ClampIndices(int32_t& column, int32_t& row) const
    {
        if (column >= columns)
            column = columns - 1;
        if (row >= rows)
            row = rows - 1;
        if (column < 0)
            column = 0;
        if (row < 0)
            row = 0;
    }
};

} // namespace Collision2D
