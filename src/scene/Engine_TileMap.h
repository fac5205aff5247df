#pragma once
#include "Core_ObjectPtr.h"
#include "Engine_Node.h"
#include "Engine_TileCell.h"
#include "Engine_TileChunk.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class Mesh;
class TileBank;

/// The scene leaf that draws a grid of tile cells over a tile bank, from
/// its parent's world transform scaled by the tile size. The grid is split
/// into chunks of 16 x 16 cells, each with its own mesh (one quad per cell,
/// in tile units), culled and drawn as one render item. Cells are shown,
/// hidden and flipped one by one; an animated tile index changes its
/// picture in every cell that shows it. A new map repeats the sheet's
/// layout with every cell hidden. Operations given a cell outside the grid
/// do nothing (getters answer a hidden tile 0).
class TileMap : public Node {
public:
    /// Cells per chunk side.
    static constexpr uint32_t ChunkSize = 16;

    /// A grid of columns x rows hidden cells over the bank (an
    /// Engine::TileBank); negative sizes count as 0.
    TileMap(int32_t columns, int32_t rows, const Core::ObjectPtr& bank);
    /// Node part, cells, chunks (meshes cloned), box, colour and opacity
    /// copied; the bank shared; a new effect; tile animations restart.
    TileMap(const TileMap& other);
    ~TileMap() override;

    /// A copy made by the copy constructor.
    TileMap* Create() const override;
    int GetSize() const override;

    /// The update callback, then one animation step per animated tile
    /// index. Nothing else is updated.
    void Update(float dt) override;
    /// Calls Render.
    void RenderSubtree(const Math::Frustum& frustum) override;
    /// Refreshes the animated tiles of every chunk in view and submits one
    /// item per such chunk; a HUD map is never culled.
    void Render() override;
    /// Calls Render.
    void RenderRecursive() override;

    uint32_t GetColumnsCount() const { return columns_; }
    /// Rows of the grid (0 for a map without columns).
    uint32_t GetRowsCount() const { return columns_ ? rows_ : 0; }
    /// A new reference to the bank.
    Core::ObjectPtr GetTileBank() const { return bank_; }

    /// The cell (a hidden tile 0 outside the grid).
    TileCell GetTile(int32_t column, int32_t row) const;
    /// Stores the whole cell and rebuilds its quad.
    void SetTile(int32_t column, int32_t row, const TileCell& cell);
    /// Shows the cell's quad or collapses it to its corner; the texture
    /// coordinates stay.
    void SetVisibleTile(int32_t column, int32_t row, bool visible);
    /// Sets a flip bit and rewrites the cell's texture coordinates.
    void SetFlipHorizontal(int32_t column, int32_t row, bool flip);
    void SetFlipVertical(int32_t column, int32_t row, bool flip);
    bool GetVisibleTile(int32_t column, int32_t row) const;
    bool GetFlipHorizontal(int32_t column, int32_t row) const;
    bool GetFlipVertical(int32_t column, int32_t row) const;

    /// The alpha the map is drawn with.
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }
    /// Red, green and blue the map is drawn with (its alpha is unused).
    void SetModulationColor(const Math::Color& color) { modulationColor_ = color; }
    const Math::Color& GetModulationColor() const { return modulationColor_; }

    /// The tile a tile index shows now: its animation's current tile, or
    /// the index itself when it is not animated.
    uint8_t GetAnimatedTile(uint8_t index) const;
    /// The map's animation state of one tile index.
    uint32_t GetAnimationFrame(uint8_t index) const { return animationFrames_[index]; }
    float GetAnimationTimer(uint8_t index) const { return animationTimers_[index]; }

    /// Chunk columns and rows, and one chunk (i < chunk columns, k < chunk
    /// rows).
    uint32_t GetChunkColumnsCount() const { return chunkColumns_; }
    uint32_t GetChunkRowsCount() const { return chunkRows_; }
    const TileChunk& GetChunk(uint32_t i, uint32_t k) const { return chunks_[size_t{i} * chunkRows_ + k]; }
    /// The box of the whole map in pixels.
    const Math::BoundingBox& GetMapBox() const { return mapBox_; }
    /// The map's own effect (the tile-map effect with the sheet in slot 1).
    Core::ObjectPtr GetEffect() const { return effect_; }
    /// Pixels of one tile side: the sheet's width / 16.
    float GetTileSize() const;

private:
    // The sheet's width in pixels (0 without a bank or sheet).
    int32_t SheetWidth() const;
    // True when (column, row) lies in the grid.
    bool Contains(int32_t column, int32_t row) const;
    TileCell& CellAt(uint32_t column, uint32_t row) { return cells_[size_t{column} * rows_ + row]; }
    const TileCell& CellAt(uint32_t column, uint32_t row) const { return cells_[size_t{column} * rows_ + row]; }
    TileChunk& ChunkOf(uint32_t column, uint32_t row);

    void BuildChunks();
    void BuildChunkMesh(TileChunk& chunk);
    // Writes the cell's six positions and texture coordinates (positions
    // only, or coordinates only, when asked).
    void RebuildTileQuad(uint32_t column, uint32_t row);
    void RebuildTileTexCoords(uint32_t column, uint32_t row);
    void RebuildTilePositions(uint32_t column, uint32_t row);
    // Which tile indices the bank animates.
    using AnimatedIndices = std::array<bool, 256>;
    // Fills animated; false when no index is animated.
    bool FindAnimatedIndices(AnimatedIndices& animated) const;
    // Rebuilds the quads of the chunk's cells whose tile is animated.
    void RefreshAnimatedTiles(TileChunk& chunk, const AnimatedIndices& animated);
    // Writes one cell's vertices into the mesh from its first vertex on.
    void WriteTexCoords(Mesh& mesh, uint32_t first, const TileCell& cell) const;
    static void WritePositions(Mesh& mesh, uint32_t first, uint32_t column, uint32_t row, bool visible);

    Math::BoundingBox mapBox_;
    uint32_t columns_ = 0;
    uint32_t rows_ = 0;
    std::vector<TileCell> cells_;
    uint32_t chunkColumns_ = 0;
    uint32_t chunkRows_ = 0;
    std::vector<TileChunk> chunks_;
    uint32_t animationFrames_[256] = {};
    float animationTimers_[256] = {};
    Core::ObjectPtr bank_;
    Core::ObjectPtr effect_;
    Math::Color modulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
};

} // namespace Engine
