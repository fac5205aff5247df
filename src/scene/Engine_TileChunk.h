#pragma once
#include "Core_ObjectPtr.h"
#include "Math_BoundingBox.h"

#include <cstdint>

namespace Engine {

/// A block of at most 16 x 16 cells of a tile map, culled and drawn as one
/// render item: its column and row ranges (ends exclusive), its mesh (an
/// Engine::Mesh with six vertices per cell) and its box in the map's
/// pixels (always a full 16-tile square). A copy owns a clone of the mesh.
struct TileChunk {
    uint32_t firstColumn = 0;
    uint32_t endColumn = 0;
    uint32_t firstRow = 0;
    uint32_t endRow = 0;
    Core::ObjectPtr mesh;
    Math::BoundingBox box;

    TileChunk() = default;
    /// Copies ranges and box; the mesh is cloned.
    TileChunk(const TileChunk& other);
    TileChunk& operator=(const TileChunk& other);
    /// Moves keep the same mesh.
    TileChunk(TileChunk&& other) noexcept = default;
    TileChunk& operator=(TileChunk&& other) noexcept = default;

    /// Number of rows the chunk covers.
    uint32_t GetRowsCount() const { return endRow - firstRow; }
    /// Index of the first of the six vertices of cell (column, row), which
    /// must lie in the chunk.
    uint32_t FirstVertexOf(uint32_t column, uint32_t row) const
    {
        return 6 * ((column - firstColumn) * GetRowsCount() + (row - firstRow));
    }
};

} // namespace Engine
