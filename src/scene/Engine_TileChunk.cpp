/*
 * Copies a chunk's ranges and box and gives the copy its own clone of the mesh, so rewriting the
 * copy's quads leaves the original's mesh untouched.
 */
#include "Engine_TileChunk.h"

namespace Engine {

TileChunk::TileChunk(const TileChunk& other)
    : firstColumn(other.firstColumn)
    , endColumn(other.endColumn)
    , firstRow(other.firstRow)
    , endRow(other.endRow)
    , mesh(other.mesh ? other.mesh->Create() : nullptr)
    , box(other.box)
{
}

TileChunk& TileChunk::operator=(const TileChunk& other)
{
    if (this == &other)
        return *this;
    firstColumn = other.firstColumn;
    endColumn = other.endColumn;
    firstRow = other.firstRow;
    endRow = other.endRow;
    mesh = other.mesh ? other.mesh->Create() : nullptr;
    box = other.box;
    return *this;
}

} // namespace Engine
