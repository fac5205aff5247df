#pragma once
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_TileMapCell.h"
#include "Core_Object.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

/// The collision tile map: a grid of cells (column, row), each using one
/// of the map's tiles. Reading its own text file and its tests come with
/// the collision engine.
class TileMap : public Core::Object, public MainCollisionObject {
public:
    TileMap() : MainCollisionObject(ObjectKindTileMap) {}
    /// A grid of columns x rows unused cells over tileCount tiles (indices
    /// 0 to tileCount - 1).
    TileMap(uint32_t columns, uint32_t rows, uint32_t tileCount);
    ~TileMap() override;

    uint32_t ColumnsCount() const { return columns_; }
    uint32_t RowsCount() const { return rows_; }
    uint32_t TilesCount() const { return static_cast<uint32_t>(tiles_.size()); }
    /// The tile of that index, or null when the map has none.
    const CollisionTile* TileAt(uint32_t index) const { return index < tiles_.size() ? &tiles_[index] : nullptr; }

    /// The cell at (column, row); callers pass only cells inside the grid.
    TileMapCell& GetCell(uint32_t column, uint32_t row) { return cells_[size_t{column} * rows_ + row]; }
    /// Sets the cell's isUsed.
    void SetCellUsed(uint32_t column, uint32_t row, bool used) { GetCell(column, row).isUsed = used ? 1 : 0; }

private:
    uint32_t columns_ = 0;
    uint32_t rows_ = 0;
    std::vector<CollisionTile> tiles_;
    std::vector<TileMapCell> cells_;
};

} // namespace Collision2D
