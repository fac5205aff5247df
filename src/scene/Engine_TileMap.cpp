/*
 * Draws a grid of tile cells as chunks of at most 16 x 16 cells. Each chunk is one mesh of six
 * vertices per cell in cell units, scaled to pixels at draw time by the tile size, a sixteenth of
 * the bank's sheet width. Every setter changes the cell and then rewrites only that cell's
 * vertices in its chunk's mesh. Update steps each animated tile index's frame on its own timer.
 * Render culls the whole map and then each chunk against the current frustum, rewrites the
 * animated cells of the chunks it keeps, and submits one render item per chunk; all items share
 * the map's one effect, which carries the sheet.
 */
#include "Engine_TileMap.h"

#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TileBank.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_ITexture.h"

#include <algorithm>

namespace Engine {

namespace {

// The box with x from x0 to x1, y from y0 to y1 and z from 0 to -1, corners
// in the bounding volume's order (+x being the larger x).
Math::BoundingBox MakeFlatBox(float x0, float x1, float y0, float y1)
{
    Math::BoundingBox box;
    box.corners[0] = Math::Vector3(x1, y1, 0.0f);
    box.corners[1] = Math::Vector3(x0, y1, 0.0f);
    box.corners[2] = Math::Vector3(x0, y1, -1.0f);
    box.corners[3] = Math::Vector3(x1, y1, -1.0f);
    box.corners[4] = Math::Vector3(x1, y0, 0.0f);
    box.corners[5] = Math::Vector3(x0, y0, 0.0f);
    box.corners[6] = Math::Vector3(x0, y0, -1.0f);
    box.corners[7] = Math::Vector3(x1, y0, -1.0f);
    box.center = Math::Vector3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, -0.5f);
    return box;
}

// True when the box, placed by the matrix, lies wholly outside the scene
// graph's culling frustum.
bool IsOutsideView(const SceneGraph& graph, const Math::BoundingBox& box, const Math::Matrix4x4& matrix)
{
    Math::BoundingBox placed;
    for (int i = 0; i < 8; ++i)
        placed.corners[i] = Math::Matrix4x4::TransformPoint(matrix, box.corners[i]);
    return graph.GetCullingFrustum().IsBoxOutside(placed);
}

// Negative sizes become 0 columns or rows, an empty map.
uint32_t NonNegative(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 0; }

// Number of chunks along a side of n cells.
uint32_t ChunksFor(uint32_t cells) { return cells / TileMap::ChunkSize + (cells % TileMap::ChunkSize ? 1 : 0); }

} // namespace

// Only a TileBank is kept from bank. Any other object, or none, leaves the map without a bank,
// with tile size 0 and an empty sheet texture.
TileMap::TileMap(int32_t columns, int32_t rows, const Core::ObjectPtr& bank)
    : columns_(NonNegative(columns))
    , rows_(NonNegative(rows))
    , bank_(dynamic_cast<TileBank*>(bank.Get()))
{
    // Chunks are laid out first because they need only the sizes; their meshes wait until the
    // cells exist.
    BuildChunks();
    cells_.resize(size_t{columns_} * rows_);
    // Each cell starts on the sheet tile at its own position modulo 16. Column 17, row 3 gets 1 *
    // 16 + 3 = 19, which is sheet column 1, row 3.
    for (uint32_t c = 0; c < columns_; ++c) {
        for (uint32_t r = 0; r < rows_; ++r)
            CellAt(c, r).index = static_cast<uint8_t>((c % 16) * 16 + r % 16);
    }
    // Every chunk mesh references this one effect, so the sheet set as its texture 1 reaches all
    // of them.
    effect_ = Renderer::CreateTileMapEffect();
    const TileBank* tileBank = bank_.GetAs<TileBank>();
    effect_.GetAs<Renderer::Effect>()->SetTexture(1, tileBank ? tileBank->GetTexture() : Core::ObjectPtr());
    for (TileChunk& chunk : chunks_)
        BuildChunkMesh(chunk);
    // The map box multiplies by the unrounded tile size and truncates afterwards: a 200-pixel
    // sheet gives 12.5-pixel tiles, and 3 columns give a width of 37.
    const float tile = GetTileSize();
    mapBox_ = MakeFlatBox(0.0f, static_cast<float>(static_cast<int32_t>(tile * static_cast<float>(columns_))), 0.0f,
                          static_cast<float>(static_cast<int32_t>(tile * static_cast<float>(rows_))));
}

// Cells, chunks and bank are copied, each chunk cloning its mesh. The copy makes its own effect
// and points it at the same bank's sheet.
TileMap::TileMap(const TileMap& other)
    : Node(other)
    , mapBox_(other.mapBox_)
    , columns_(other.columns_)
    , rows_(other.rows_)
    , cells_(other.cells_)
    , chunkColumns_(other.chunkColumns_)
    , chunkRows_(other.chunkRows_)
    , chunks_(other.chunks_)
    , bank_(other.bank_)
    , effect_(Renderer::CreateTileMapEffect())
    , modulationColor_(other.modulationColor_)
    , opacity_(other.opacity_)
{
    const TileBank* tileBank = bank_.GetAs<TileBank>();
    effect_.GetAs<Renderer::Effect>()->SetTexture(1, tileBank ? tileBank->GetTexture() : Core::ObjectPtr());
}

TileMap::~TileMap() = default;

TileMap* TileMap::Create() const { return CORE_NEW TileMap(*this); }

int TileMap::GetSize() const { return static_cast<int>(sizeof(TileMap)); }

// 0 when there is no bank, the bank has no sheet, or the sheet is not a Renderer::ITexture.
int32_t TileMap::SheetWidth() const
{
    const TileBank* bank = bank_.GetAs<TileBank>();
    const Core::ObjectPtr sheet = bank ? bank->GetTexture() : Core::ObjectPtr();
    const Renderer::ITexture* texture = sheet.GetAs<Renderer::ITexture>();
    return texture ? texture->GetWidth() : 0;
}

// The sheet is 16 tiles across, so a 256-pixel sheet gives 16-pixel tiles.
float TileMap::GetTileSize() const { return static_cast<float>(SheetWidth()) * 0.0625f; }

void TileMap::BuildChunks()
{
    // Here the tile size is truncated to whole pixels first: a 200-pixel sheet gives 12, so each
    // chunk box is 192 pixels on a side.
    const float tile = static_cast<float>(static_cast<int32_t>(SheetWidth() * 0.0625));
    // Partial chunks are kept. 40 columns and 20 rows give 3 x 2 chunks, and the last column of
    // chunks covers columns 32 to 39.
    chunkColumns_ = ChunksFor(columns_);
    chunkRows_ = ChunksFor(rows_);
    chunks_.clear();
    chunks_.reserve(size_t{chunkColumns_} * chunkRows_);
    for (uint32_t i = 0; i < chunkColumns_; ++i) {
        for (uint32_t k = 0; k < chunkRows_; ++k) {
            TileChunk chunk;
            chunk.firstColumn = i * ChunkSize;
            chunk.endColumn = std::min(chunk.firstColumn + ChunkSize, columns_);
            chunk.firstRow = k * ChunkSize;
            chunk.endRow = std::min(chunk.firstRow + ChunkSize, rows_);
            const float side = static_cast<float>(ChunkSize) * tile;
            chunk.box = MakeFlatBox(static_cast<float>(i) * side, static_cast<float>(i + 1) * side,
                                    static_cast<float>(k) * side, static_cast<float>(k + 1) * side);
            chunks_.push_back(std::move(chunk));
        }
    }
}

void TileMap::BuildChunkMesh(TileChunk& chunk)
{
    const uint32_t cells = (chunk.endColumn - chunk.firstColumn) * chunk.GetRowsCount();
    Mesh* mesh = CORE_NEW Mesh();
    chunk.mesh = mesh;
    mesh->AddGroup(MeshGroup{0, static_cast<int32_t>(6 * cells) - 1, -1, 1});
    mesh->ReserveVertices(6 * size_t{cells});
    mesh->ReserveTexCoords(6 * size_t{cells});
    mesh->AddEffect(effect_);
    // Every slot is added as zero first, so the writes below can set any cell's six vertices by
    // index; hidden cells keep their slots too.
    for (uint32_t i = 0; i < 6 * cells; ++i) {
        mesh->AddVertex(Math::Vector3());
        mesh->AddTexCoord(0.0f, 0.0f);
    }
    for (uint32_t c = chunk.firstColumn; c < chunk.endColumn; ++c) {
        for (uint32_t r = chunk.firstRow; r < chunk.endRow; ++r) {
            const uint32_t first = chunk.FirstVertexOf(c, r);
            const TileCell& cell = CellAt(c, r);
            WritePositions(*mesh, first, c, r, cell.flags & TileCell::VisibleBit);
            WriteTexCoords(*mesh, first, cell);
        }
    }
}

TileChunk& TileMap::ChunkOf(uint32_t column, uint32_t row)
{
    // Chunks are stored column by column, as BuildChunks pushed them. With 2 chunk rows, cell (35,
    // 18) lies in chunk 2 * 2 + 1 = 5.
    return chunks_[size_t{column / ChunkSize} * chunkRows_ + row / ChunkSize];
}

void TileMap::WritePositions(Mesh& mesh, uint32_t first, uint32_t column, uint32_t row, bool visible)
{
    const float x0 = static_cast<float>(column);
    const float y0 = static_cast<float>(row);
    // All six vertices of a hidden cell sit on its lower-left corner, so its two triangles have no
    // area and draw nothing while keeping their slots.
    if (!visible) {
        for (uint32_t i = 0; i < 6; ++i)
            mesh.SetVertex(first + i, Math::Vector3(x0, y0, 0.0f));
        return;
    }
    const float x1 = x0 + 1.0f;
    const float y1 = y0 + 1.0f;
    // Two triangles in cell units, (x0,y0) (x1,y0) (x1,y1) and (x1,y1) (x0,y1) (x0,y0); the world
    // matrix scales them to pixels.
    mesh.SetVertex(first + 0, Math::Vector3(x0, y0, 0.0f));
    mesh.SetVertex(first + 1, Math::Vector3(x1, y0, 0.0f));
    mesh.SetVertex(first + 2, Math::Vector3(x1, y1, 0.0f));
    mesh.SetVertex(first + 3, Math::Vector3(x1, y1, 0.0f));
    mesh.SetVertex(first + 4, Math::Vector3(x0, y1, 0.0f));
    mesh.SetVertex(first + 5, Math::Vector3(x0, y0, 0.0f));
}

void TileMap::WriteTexCoords(Mesh& mesh, uint32_t first, const TileCell& cell) const
{
    // The animation's current tile is drawn in place of the cell's own index, so animating never
    // changes the stored cell.
    const uint8_t shown = GetAnimatedTile(cell.index);
    // Example: tile 35 has high nibble 2 and low nibble 3, so u runs from 0.125 to 0.1875 and v
    // from 0.1875 to 0.25.
    const float column = static_cast<float>(shown >> 4);
    const float row = static_cast<float>(shown & 0x0F);
    const float ua = column / 16.0f;
    const float ub = (column + 1.0f) / 16.0f;
    const float va = row / 16.0f;
    const float vb = (row + 1.0f) / 16.0f;
    const int32_t width = SheetWidth();
    // Half a texel of the sheet width, applied to both u and v: a 256-pixel sheet gives 1/512, and
    // without a sheet it is 0.
    const float h = width != 0 ? 1.0f / (2.0f * static_cast<float>(width)) : 0.0f;
    // The half-texel inset sits on one side of each axis: the left and
    // bottom edges of the unflipped tile, and moves with the flips.
    const bool flipH = cell.flags & TileCell::FlipHorizontalBit;
    const bool flipV = cell.flags & TileCell::FlipVerticalBit;
    const float left = flipH ? ub - h : ua + h;
    const float right = flipH ? ua : ub;
    const float top = flipV ? vb : va;
    const float bottom = flipV ? va + h : vb - h;
    const TexCoord a{left, top};
    const TexCoord b{right, top};
    const TexCoord c{right, bottom};
    const TexCoord d{left, bottom};
    // The six coordinates follow WritePositions' vertex order: a, b, c for the first triangle and
    // c, d, a for the second.
    mesh.SetTexCoord(first + 0, a);
    mesh.SetTexCoord(first + 1, b);
    mesh.SetTexCoord(first + 2, c);
    mesh.SetTexCoord(first + 3, c);
    mesh.SetTexCoord(first + 4, d);
    mesh.SetTexCoord(first + 5, a);
}

void TileMap::RebuildTileQuad(uint32_t column, uint32_t row)
{
    TileChunk& chunk = ChunkOf(column, row);
    Mesh& mesh = *chunk.mesh.GetAs<Mesh>();
    const uint32_t first = chunk.FirstVertexOf(column, row);
    const TileCell& cell = CellAt(column, row);
    WritePositions(mesh, first, column, row, cell.flags & TileCell::VisibleBit);
    WriteTexCoords(mesh, first, cell);
}

// A flip changes only the texture coordinates, never the positions.
void TileMap::RebuildTileTexCoords(uint32_t column, uint32_t row)
{
    TileChunk& chunk = ChunkOf(column, row);
    WriteTexCoords(*chunk.mesh.GetAs<Mesh>(), chunk.FirstVertexOf(column, row), CellAt(column, row));
}

void TileMap::RebuildTilePositions(uint32_t column, uint32_t row)
{
    TileChunk& chunk = ChunkOf(column, row);
    WritePositions(*chunk.mesh.GetAs<Mesh>(), chunk.FirstVertexOf(column, row), column, row,
                   CellAt(column, row).flags & TileCell::VisibleBit);
}

bool TileMap::Contains(int32_t column, int32_t row) const
{
    return column >= 0 && row >= 0 && static_cast<uint32_t>(column) < columns_ && static_cast<uint32_t>(row) < rows_;
}

TileCell TileMap::GetTile(int32_t column, int32_t row) const
{
    // Outside the map a hidden, unflipped tile 0 is returned, so the flag queries below answer
    // false there.
    return Contains(column, row) ? CellAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) : TileCell();
}

void TileMap::SetTile(int32_t column, int32_t row, const TileCell& cell)
{
    if (!Contains(column, row))
        return;
    CellAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) = cell;
    RebuildTileQuad(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

void TileMap::SetVisibleTile(int32_t column, int32_t row, bool visible)
{
    if (!Contains(column, row))
        return;
    TileCell& cell = CellAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    cell.flags = visible ? (cell.flags | TileCell::VisibleBit) : (cell.flags & ~TileCell::VisibleBit);
    RebuildTilePositions(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

void TileMap::SetFlipHorizontal(int32_t column, int32_t row, bool flip)
{
    if (!Contains(column, row))
        return;
    TileCell& cell = CellAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    cell.flags = flip ? (cell.flags | TileCell::FlipHorizontalBit) : (cell.flags & ~TileCell::FlipHorizontalBit);
    RebuildTileTexCoords(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

void TileMap::SetFlipVertical(int32_t column, int32_t row, bool flip)
{
    if (!Contains(column, row))
        return;
    TileCell& cell = CellAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    cell.flags = flip ? (cell.flags | TileCell::FlipVerticalBit) : (cell.flags & ~TileCell::FlipVerticalBit);
    RebuildTileTexCoords(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

bool TileMap::GetVisibleTile(int32_t column, int32_t row) const
{
    return GetTile(column, row).flags & TileCell::VisibleBit;
}

bool TileMap::GetFlipHorizontal(int32_t column, int32_t row) const
{
    return GetTile(column, row).flags & TileCell::FlipHorizontalBit;
}

bool TileMap::GetFlipVertical(int32_t column, int32_t row) const
{
    return GetTile(column, row).flags & TileCell::FlipVerticalBit;
}

uint8_t TileMap::GetAnimatedTile(uint8_t index) const
{
    const TileBank* bank = bank_.GetAs<TileBank>();
    if (!bank)
        return index;
    const TileBank::FrameList& frames = bank->GetAnimation(index);
    if (frames.empty())
        return index;
    // A list made shorter than the map's frame shows its first tile until
    // the next step.
    const uint32_t frame = animationFrames_[index];
    return frames[frame < frames.size() ? frame : 0].index;
}

void TileMap::Update(float dt)
{
    RunUpdateCallback(dt);
    const TileBank* bank = bank_.GetAs<TileBank>();
    if (!bank)
        return;
    for (int i = 0; i < TileBank::TileCount; ++i) {
        const TileBank::FrameList& frames = bank->GetAnimation(static_cast<uint8_t>(i));
        if (frames.empty())
            continue;
        uint32_t& frame = animationFrames_[i];
        float& timer = animationTimers_[i];
        // Each animated index has one frame counter and one timer, shared by every cell that shows
        // it, so all those cells change tile together.
        timer += dt;
        // A list that became shorter since the last update restarts at its first frame.
        if (frame >= frames.size())
            frame = 0;
        // The frame steps at most once per update, and the timer restarts at 0 without keeping the
        // overshoot. With a 0.5 s delay and 0.3 s updates, the frame advances on every second
        // update.
        if (frames[frame].delay < timer) {
            timer = 0.0f;
            ++frame;
            if (frame >= frames.size())
                frame = 0;
        }
    }
}

bool TileMap::FindAnimatedIndices(AnimatedIndices& animated) const
{
    animated.fill(false);
    const TileBank* bank = bank_.GetAs<TileBank>();
    if (!bank)
        return false;
    bool any = false;
    for (int i = 0; i < TileBank::TileCount; ++i) {
        animated[static_cast<size_t>(i)] = !bank->GetAnimation(static_cast<uint8_t>(i)).empty();
        any = any || animated[static_cast<size_t>(i)];
    }
    return any;
}

// Rewrites only the cells whose stored index has an animation; the tile they show comes from
// GetAnimatedTile.
void TileMap::RefreshAnimatedTiles(TileChunk& chunk, const AnimatedIndices& animated)
{
    Mesh& mesh = *chunk.mesh.GetAs<Mesh>();
    for (uint32_t c = chunk.firstColumn; c < chunk.endColumn; ++c) {
        for (uint32_t r = chunk.firstRow; r < chunk.endRow; ++r) {
            const TileCell& cell = CellAt(c, r);
            if (!animated[cell.index])
                continue;
            const uint32_t first = chunk.FirstVertexOf(c, r);
            WritePositions(mesh, first, c, r, cell.flags & TileCell::VisibleBit);
            WriteTexCoords(mesh, first, cell);
        }
    }
}

void TileMap::RenderSubtree(const Math::Frustum&) { Render(); }

void TileMap::RenderRecursive() { Render(); }

void TileMap::Render()
{
    if (!IsVisible())
        return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (!queue || chunks_.empty())
        return;
    const Math::Matrix4x4 parent = ParentWorldTransform();
    const SceneGraph* graph = IsHUDObject() ? nullptr : SceneGraph::GetCurrent();
    // Boxes are in pixels, so they are tested under the parent transform alone, while the meshes,
    // in cell units, are drawn under the parent transform times the tile scale.
    if (graph && IsOutsideView(*graph, mapBox_, parent))
        return;
    const float tile = GetTileSize();
    // Example: a 256-pixel sheet gives a 16 x 16 scale, so cell (3, 2) spans x 48 to 64 and y 32
    // to 48.
    Math::Matrix4x4 scale;
    scale.SetScale(tile, tile, 1.0f);
    Math::Matrix4x4 world;
    parent.Multiply(scale, world);
    AnimatedIndices animated;
    const bool anyAnimated = FindAnimatedIndices(animated);
    for (TileChunk& chunk : chunks_) {
        if (graph && IsOutsideView(*graph, chunk.box, parent))
            continue;
        // Only chunks that survive culling are refreshed, so an off-screen chunk keeps whatever
        // frame it had when it was last drawn.
        if (anyAnimated)
            RefreshAnimatedTiles(chunk, animated);
        RenderItem item;
        item.effect = effect_;
        item.mesh = chunk.mesh;
        item.meshGroupIndex = 0;
        item.worldTransform = world;
        // The opacity replaces the modulation colour's alpha.
        item.color = Math::Color(modulationColor_.r, modulationColor_.g, modulationColor_.b, opacity_);
        item.primitiveType = RenderItem::Triangles;
        item.screenSpace = IsHUDObject();
        queue->Submit(item);
    }
}

} // namespace Engine
