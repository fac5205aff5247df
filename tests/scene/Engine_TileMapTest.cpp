/*
 * Tests the tile map leaf, which cuts a grid of cells into 16-by-16 chunks; each chunk is one mesh
 * with six unindexed vertices per cell, drawn as a single blended group. The fixture builds a
 * 64-pixel sheet and a bank over it, and hangs each map under a translated group of the scene
 * graph. Its helpers read a cell's six positions and texture coordinates back through the chunk
 * that holds it. The tests follow a cell from its default tile through SetTile, flips and hiding,
 * and step bank animations with Update while meshes change only at Render. They also check the
 * render items per chunk, camera culling, out-of-grid cells, empty or bankless maps, and copies.
 */
#include "Engine_Camera.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TileBank.h"
#include "Engine_TileMap.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "LeafTestSupport.h"
#include "Renderer_Effect.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Engine::Mesh;
using Engine::TexCoord;
using Engine::TileBank;
using Engine::TileCell;
using Engine::TileMap;

// Tile maps over a bank whose sheet is 64 pixels wide: tiles of 4 pixels,
// half a texel of 1/128.
class SceneTileMap : public SceneTest::OneViewportSceneFixture {
protected:
    // Members initialise in declaration order, so the sheet exists before the bank built over it,
    // and the bank before the reference into it.
    Core::ObjectPtr sheet = LeafTest::MakeSheet(64, 64);
    // Every map in the fixture is built over this one bank object, so a SetAnimation on bank is
    // seen by those maps.
    Core::ObjectPtr bankRef{CORE_NEW TileBank(sheet)};
    TileBank& bank = *bankRef.GetAs<TileBank>();

    // Half of one texel of the 64-pixel sheet, 0.5 / 64; expected texture coordinates move one
    // edge in by this much.
    static constexpr float H = 1.0f / 128.0f;

    // A map below a transformation group at (x, y) of the scene graph.
    Core::ObjectPtr AddMap(int32_t columns, int32_t rows, float x = 0.0f, float y = 0.0f)
    {
        // The map's world position comes only from this parent's translation; the map itself is
        // placed at its own origin.
        Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, 0.0f);
        holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
        Core::ObjectPtr map(CORE_NEW TileMap(columns, rows, bankRef));
        holder.GetAs<Engine::Group>()->AddChild(map);
        // Hanging the holder in the graph lets graph.UpdateAsCurrent and RenderThroughCamera reach
        // the map.
        graph.AddChild(holder);
        return map;
    }

    // The chunk mesh holding cell (c, r) and the cell's first vertex.
    static const Mesh& MeshOf(const TileMap& map, uint32_t c, uint32_t r, uint32_t& first)
    {
        // Chunk indices are the cell's column and row divided by 16, so cell (18, 19) lives in
        // chunk (1, 1).
        const Engine::TileChunk& chunk = map.GetChunk(c / 16, r / 16);
        // Offset of the cell's six vertices inside that chunk's mesh, not inside the whole map.
        first = chunk.FirstVertexOf(c, r);
        return *chunk.mesh.GetAs<Mesh>();
    }

    static std::vector<std::pair<float, float>> TexCoordsOf(const TileMap& map, uint32_t c, uint32_t r)
    {
        uint32_t first = 0;
        const Mesh& mesh = MeshOf(map, c, r, first);
        std::vector<std::pair<float, float>> result;
        // Each cell owns exactly six consecutive vertices, the two triangles A B C and C D A.
        for (uint32_t i = 0; i < 6; ++i)
            result.emplace_back(mesh.GetTexCoord(first + i).u, mesh.GetTexCoord(first + i).v);
        return result;
    }

    static std::vector<std::pair<float, float>> PositionsOf(const TileMap& map, uint32_t c, uint32_t r)
    {
        uint32_t first = 0;
        const Mesh& mesh = MeshOf(map, c, r, first);
        std::vector<std::pair<float, float>> result;
        for (uint32_t i = 0; i < 6; ++i) {
            // Checked here so that every position read also proves the tile lies in the z = 0
            // plane.
            EXPECT_EQ(mesh.GetVertex(first + i).z, 0.0f);
            result.emplace_back(mesh.GetVertex(first + i).x, mesh.GetVertex(first + i).y);
        }
        return result;
    }

    // The six texture coordinates A B C C D A of an unflipped tile.
    static std::vector<std::pair<float, float>> Unflipped(int column, int row)
    {
        // The sheet holds 16 tiles per side, so tile edges fall on multiples of 1/16. For column
        // 3, row 10: ua 0.1875, ub 0.25, va 0.625, vb 0.6875. Only the ua edge (plus H) and the vb
        // edge (minus H) are inset.
        const float ua = column / 16.0f, ub = (column + 1) / 16.0f, va = row / 16.0f, vb = (row + 1) / 16.0f;
        return {{ua + H, va}, {ub, va}, {ub, vb - H}, {ub, vb - H}, {ua + H, vb - H}, {ua + H, va}};
    }
};

TEST_F(SceneTileMap, MapsAreCutIntoChunksOfSixteenCells)
{
    // Twenty cells need two chunks each way: 20 / 16 rounded up.
    Core::ObjectPtr ref = AddMap(20, 20);
    const TileMap& map = *ref.GetAs<TileMap>();
    EXPECT_EQ(map.GetColumnsCount(), 20u);
    EXPECT_EQ(map.GetRowsCount(), 20u);
    // The tile size is in pixels and scales the chunk meshes. Mesh positions are in cell units, so
    // cell (3, 17) starts at (3, 17).
    EXPECT_EQ(map.GetTileSize(), 4.0f);
    ASSERT_EQ(map.GetChunkColumnsCount(), 2u);
    ASSERT_EQ(map.GetChunkRowsCount(), 2u);
    // Chunk (1, 1) covers columns and rows 16 up to 20, with the end excluded. Its cells are
    // numbered column by column over its 4 rows, so (17, 18) is local column 1, row 2: cell 1 * 4
    // + 2 = 6, first vertex 36.
    const Engine::TileChunk& last = map.GetChunk(1, 1);
    EXPECT_EQ(last.firstColumn, 16u);
    EXPECT_EQ(last.endColumn, 20u);
    EXPECT_EQ(last.firstRow, 16u);
    EXPECT_EQ(last.endRow, 20u);
    // The box is a whole 16-tile square (64 pixels), the mesh 16 cells.
    EXPECT_EQ(last.box.corners[5].x, 64.0f);
    // The test reads corner 5 as the low x and y and corner 0 as the high ones: chunk (1, 1) spans
    // 16 * 4 = 64 to 32 * 4 = 128 even though it holds only 4 columns.
    EXPECT_EQ(last.box.corners[5].y, 64.0f);
    EXPECT_EQ(last.box.corners[0].x, 128.0f);
    EXPECT_EQ(last.box.corners[0].y, 128.0f);
    EXPECT_EQ(last.box.corners[6].z, -1.0f);
    const Mesh& mesh = *last.mesh.GetAs<Mesh>();
    // The partial chunk holds 4 by 4 cells, so 16 * 6 = 96 vertices and as many texture
    // coordinates.
    EXPECT_EQ(mesh.GetVertexCount(), 96u);
    EXPECT_EQ(mesh.GetTexCoordCount(), 96u);
    // There is no index buffer; the single group runs over the vertices in order, from 0 to the
    // last one.
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    ASSERT_EQ(mesh.GetGroupCount(), 1u);
    EXPECT_EQ(mesh.GetGroup(0).firstIndex, 0);
    EXPECT_EQ(mesh.GetGroup(0).lastIndex, 95);
    EXPECT_EQ(mesh.GetGroup(0).blended, 1);
    ASSERT_EQ(mesh.GetEffectCount(), 1u);
    // A full chunk holds 256 cells, so its group ends at vertex 1535.
    EXPECT_EQ(map.GetChunk(0, 0).mesh.GetAs<Mesh>()->GetGroup(0).lastIndex, 16 * 16 * 6 - 1);
    // Chunk (1, 0) holds 4 columns of 16 rows, so its group ends at vertex 383.
    EXPECT_EQ(map.GetChunk(1, 0).mesh.GetAs<Mesh>()->GetGroup(0).lastIndex, 4 * 16 * 6 - 1);
    // Cells run columns outside, rows inside.
    EXPECT_EQ(last.FirstVertexOf(17, 18), 6u * (1 * 4 + 2));
    // The whole map is 80 pixels square.
    EXPECT_EQ(map.GetMapBox().corners[0].x, 80.0f);
    EXPECT_EQ(map.GetMapBox().corners[0].y, 80.0f);
    // The map box starts at the map's own origin and ends at 20 * 4 = 80.
    EXPECT_EQ(map.GetMapBox().corners[6].x, 0.0f);
}

TEST_F(SceneTileMap, ANewMapRepeatsTheSheetHiddenAndATileAppearsWhenSet)
{
    Core::ObjectPtr ref = AddMap(20, 20);
    TileMap& map = *ref.GetAs<TileMap>();
    // A new map repeats the sheet: the high hex digit is the column modulo 16 and the low digit
    // the row modulo 16. Cell (17, 3) gets tile 0x13, and cell (3, 17) gets 0x31.
    EXPECT_EQ(map.GetTile(17, 3).GetIndex(), 0x13);
    EXPECT_EQ(map.GetTile(3, 17).GetIndex(), 0x31);
    // Cells of a new map start hidden.
    EXPECT_FALSE(map.GetVisibleTile(3, 17));
    using Corners = std::vector<std::pair<float, float>>;
    // A hidden cell's six vertices all collapse onto its top-left corner, so the quad has no area.
    EXPECT_EQ(PositionsOf(map, 3, 17), Corners(6, {3.0f, 17.0f}));
    // Unflipped coordinates are written even for hidden cells.
    EXPECT_EQ(TexCoordsOf(map, 3, 17), Unflipped(3, 1));

    // After SetTile the cell reports visible, with no separate SetVisibleTile call.
    map.SetTile(3, 17, TileCell(0x3A));
    EXPECT_TRUE(map.GetVisibleTile(3, 17));
    // A shown cell spans one unit in each direction, from (3, 17) to (4, 18), with corners in the
    // order A B C C D A.
    EXPECT_EQ(PositionsOf(map, 3, 17), (Corners{{3, 17}, {4, 17}, {4, 18}, {4, 18}, {3, 18}, {3, 17}}));
    // Tile 0x3A is sheet column 3, row 10.
    EXPECT_EQ(TexCoordsOf(map, 3, 17), Unflipped(3, 10));
    // The neighbour in the same chunk is untouched and stays collapsed.
    EXPECT_EQ(PositionsOf(map, 4, 17), Corners(6, {4.0f, 17.0f}));
}

TEST_F(SceneTileMap, FlipsMoveTheCornersAndTheHalfTexelInset)
{
    Core::ObjectPtr ref = AddMap(4, 4);
    TileMap& map = *ref.GetAs<TileMap>();
    map.SetTile(1, 2, TileCell(0x3A));
    // Tile 0x3A's edges on the 16-by-16 sheet, as in Unflipped(3, 10).
    const float ua = 3 / 16.0f, ub = 4 / 16.0f, va = 10 / 16.0f, vb = 11 / 16.0f;
    using Corners = std::vector<std::pair<float, float>>;
    struct Case {
        bool horizontal;
        bool vertical;
        Corners expected;
    };
    // A horizontal flip swaps ua with ub and moves the inset to the ub edge (ub - H). A vertical
    // flip swaps va with vb and moves the inset to va + H. Both flips together do both swaps.
    const Case cases[] = {
        {false, false, {{ua + H, va}, {ub, va}, {ub, vb - H}, {ub, vb - H}, {ua + H, vb - H}, {ua + H, va}}},
        {false, true, {{ua + H, vb}, {ub, vb}, {ub, va + H}, {ub, va + H}, {ua + H, va + H}, {ua + H, vb}}},
        {true, false, {{ub - H, va}, {ua, va}, {ua, vb - H}, {ua, vb - H}, {ub - H, vb - H}, {ub - H, va}}},
        {true, true, {{ub - H, vb}, {ua, vb}, {ua, va + H}, {ua, va + H}, {ub - H, va + H}, {ub - H, vb}}},
    };
    for (const Case& c : cases) {
        map.SetFlipHorizontal(1, 2, c.horizontal);
        map.SetFlipVertical(1, 2, c.vertical);
        EXPECT_EQ(map.GetFlipHorizontal(1, 2), c.horizontal);
        EXPECT_EQ(map.GetFlipVertical(1, 2), c.vertical);
        EXPECT_EQ(TexCoordsOf(map, 1, 2), c.expected) << c.horizontal << c.vertical;
        // The flags hold exactly the visible bit plus whichever flip bits are on; setting a flip
        // does not clear visibility.
        EXPECT_EQ(map.GetTile(1, 2).flags,
                  TileCell::VisibleBit | (c.horizontal ? TileCell::FlipHorizontalBit : 0)
                      | (c.vertical ? TileCell::FlipVerticalBit : 0));
    }
    // Twice back to the start; the flip bits travel with SetTile too.
    map.SetFlipHorizontal(1, 2, false);
    // Clearing both flips restores the plain corners, shown by comparing with case 0.
    map.SetFlipVertical(1, 2, false);
    EXPECT_EQ(TexCoordsOf(map, 1, 2), cases[0].expected);
    // A TileCell that already carries both flip bits gives the doubly flipped coordinates straight
    // from SetTile.
    TileCell flipped(0x3A);
    flipped.flags |= TileCell::FlipHorizontalBit | TileCell::FlipVerticalBit;
    map.SetTile(1, 2, flipped);
    EXPECT_EQ(TexCoordsOf(map, 1, 2), cases[3].expected);
}

TEST_F(SceneTileMap, HidingACellCollapsesItsQuadAndKeepsItsCoordinates)
{
    Core::ObjectPtr ref = AddMap(4, 4);
    TileMap& map = *ref.GetAs<TileMap>();
    map.SetTile(2, 1, TileCell(0x21));
    map.SetFlipVertical(2, 1, true);
    // Captured with the vertical flip on, so the later restore must bring back the same corners.
    const auto shown = PositionsOf(map, 2, 1);
    const auto coordinates = TexCoordsOf(map, 2, 1);
    // Hiding collapses the positions onto (2, 1) but keeps the flip bit and all six texture
    // coordinates.
    map.SetVisibleTile(2, 1, false);
    EXPECT_FALSE(map.GetVisibleTile(2, 1));
    EXPECT_TRUE(map.GetFlipVertical(2, 1));
    EXPECT_EQ(PositionsOf(map, 2, 1), (std::vector<std::pair<float, float>>(6, {2.0f, 1.0f})));
    EXPECT_EQ(TexCoordsOf(map, 2, 1), coordinates);
    // Showing the cell again rebuilds exactly the positions it had before.
    map.SetVisibleTile(2, 1, true);
    EXPECT_EQ(PositionsOf(map, 2, 1), shown);
}

TEST_F(SceneTileMap, AnimatedTilesStepByTheirDelaysInEveryCellAtTheNextDraw)
{
    // Tile 7 cycles through tiles 5 and 6, each for 0.1 seconds. It is set before the map is
    // built, through the shared bank.
    bank.SetAnimation(7, {{5, 0.1f}, {6, 0.1f}});
    Core::ObjectPtr ref = AddMap(20, 20);
    TileMap& map = *ref.GetAs<TileMap>();
    map.SetTile(0, 0, TileCell(7));
    map.SetTile(18, 19, TileCell(7)); // in another chunk
    // GetAnimatedTile returns the tile of the current frame, not the animated index itself.
    EXPECT_EQ(map.GetAnimatedTile(7), 5);
    // SetTile writes the current frame's tile at once: tile 5 is sheet column 0, row 5.
    EXPECT_EQ(TexCoordsOf(map, 18, 19), Unflipped(0, 5));

    // A timer of 0.15 passes the 0.1 delay, so the animation moves to frame 1. The timer restarts
    // at 0 and the 0.05 left over is dropped.
    map.Update(0.15f);
    EXPECT_EQ(map.GetAnimationFrame(7), 1u);
    EXPECT_EQ(map.GetAnimationTimer(7), 0.0f);
    EXPECT_EQ(map.GetAnimatedTile(7), 6);
    EXPECT_EQ(TexCoordsOf(map, 18, 19), Unflipped(0, 5)); // meshes wait for the draw
    // Render rewrites the texture coordinates of every cell showing tile 7, in each chunk.
    map.Render();
    EXPECT_EQ(TexCoordsOf(map, 0, 0), Unflipped(0, 6));
    EXPECT_EQ(TexCoordsOf(map, 18, 19), Unflipped(0, 6));
    EXPECT_EQ(TexCoordsOf(map, 1, 0), Unflipped(1, 0)); // other tiles stay

    // Another 0.15 passes frame 1's delay, and the count wraps back to frame 0 after the last
    // frame.
    map.Update(0.15f);
    EXPECT_EQ(map.GetAnimationFrame(7), 0u); // wraps
    // Asking about a tile with no animation returns frame 0 and timer 0.
    EXPECT_EQ(map.GetAnimationFrame(8), 0u); // not animated: untouched
    EXPECT_EQ(map.GetAnimationTimer(8), 0.0f);
}

TEST_F(SceneTileMap, ATileTimerEqualToTheDelayDoesNotStep)
{
    bank.SetAnimation(3, {{9, 0.5f}, {10, 0.5f}});
    Core::ObjectPtr ref = AddMap(2, 2);
    TileMap& map = *ref.GetAs<TileMap>();
    // Each row gives the timer step and the expected frame and timer. With 0.25 + 0.25 the timer
    // equals the 0.5 delay and nothing steps; the third 0.25 brings it to 0.75 and steps to frame
    // 1. A step of 2.0, four delays long, still ends at frame 0 with the timer cleared.
    const struct {
        float dt;
        uint32_t frame;
        float timer;
    } steps[] = {{0.25f, 0, 0.25f}, {0.25f, 0, 0.5f}, {0.25f, 1, 0.0f}, {2.0f, 0, 0.0f}};
    for (const auto& step : steps) {
        map.Update(step.dt);
        EXPECT_EQ(map.GetAnimationFrame(3), step.frame);
        EXPECT_EQ(map.GetAnimationTimer(3), step.timer);
    }
    // A list made shorter than the current frame shows its first tile.
    map.Update(0.75f);
    // From frame 0 with timer 0, 0.75 passes the delay once more, so the frame is 1.
    ASSERT_EQ(map.GetAnimationFrame(3), 1u);
    // The bank's list is cut to one entry while the map sits on frame 1, so the lookup falls back
    // to the first tile, 12.
    bank.SetAnimation(3, {{12, 0.5f}});
    EXPECT_EQ(map.GetAnimatedTile(3), 12);
    // The next Update brings the frame back into range at 0.
    map.Update(0.25f);
    EXPECT_EQ(map.GetAnimationFrame(3), 0u);
}

TEST_F(SceneTileMap, EachChunkIsOneItemScaledByTheTileSize)
{
    // The map is placed by its parent at (10, 20). Each chunk's world transform carries that
    // translation along with the tile-size scale.
    Core::ObjectPtr ref = AddMap(20, 20, 10.0f, 20.0f);
    TileMap& map = *ref.GetAs<TileMap>();
    // The modulation alpha of 0 is not what the items get: the checks below see the opacity 0.5 as
    // their alpha, while blue keeps 0.75.
    map.SetModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 0.0f));
    map.SetOpacity(0.5f);
    // World transforms are computed by the graph update, so it runs before Render.
    graph.UpdateAsCurrent(0.0f);
    map.Render();
    // Four chunks give four blended items, one per chunk.
    ASSERT_EQ(queue.GetBlendedItems().size(), 4u);
    // Expected item order: chunk columns outer and chunk rows inner.
    const Engine::TileChunk* order[] = {&map.GetChunk(0, 0), &map.GetChunk(0, 1), &map.GetChunk(1, 0),
                                        &map.GetChunk(1, 1)};
    for (size_t i = 0; i < 4; ++i) {
        const Engine::RenderItem& item = queue.GetBlendedItems()[i];
        EXPECT_EQ(item.mesh.Get(), order[i]->mesh.Get());
        EXPECT_EQ(item.effect.Get(), map.GetEffect().Get());
        EXPECT_EQ(item.meshGroupIndex, 0);
        // x and y are scaled by the tile size, 4, so one mesh unit becomes one tile. z keeps a
        // scale of 1.
        EXPECT_EQ(item.worldTransform.m[0], 4.0f);
        EXPECT_EQ(item.worldTransform.m[5], 4.0f);
        EXPECT_EQ(item.worldTransform.m[10], 1.0f);
        EXPECT_EQ(item.worldTransform.m[12], 10.0f);
        EXPECT_EQ(item.worldTransform.m[13], 20.0f);
        EXPECT_EQ(item.color.b, 0.75f);
        EXPECT_EQ(item.color.a, 0.5f);
        EXPECT_FALSE(item.screenSpace);
        EXPECT_FALSE(item.spriteQuad);
    }
    // The map's effect binds the bank's sheet in texture slot 1.
    EXPECT_EQ(map.GetEffect().GetAs<Renderer::Effect>()->GetTexture(1).Get(), sheet.Get());
    EXPECT_TRUE(map.GetEffect().GetAs<Renderer::Effect>()->IsBlended());
    queue.Clear();

    // As a HUD object, the same four chunks go to the screen-space list instead.
    map.SetHUDObject(true);
    map.Render();
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 4u);
    queue.Clear();
    // Once invisible, Render submits nothing to either list.
    map.SetVisible(false, false);
    map.Render();
    EXPECT_TRUE(queue.GetScreenSpaceItems().empty());
    EXPECT_TRUE(queue.GetBlendedItems().empty());
}

TEST_F(SceneTileMap, OnlyChunksInTheCamerasViewAreDrawn)
{
    // The camera sits 869 units up the z axis, looking at the z = 0 plane where the maps lie.
    Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
    Math::Matrix4x4 at;
    at.SetTranslation(0.0f, 0.0f, 869.0f);
    holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
    Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
    holder.GetAs<Engine::Group>()->AddChild(camera);
    graph.AddChild(holder);
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, 1280, 720));
    graph.SetViewportCount(1);

    // The view spans about x -640..640 and y -360..360; chunks are 64
    // pixels square.
    struct Case {
        float x;
        bool hud;
        int draws;
    };
    // A 64-by-64 map is 256 pixels square, cut into 16 chunks of 64. At x = -128 it spans -128 to
    // 128, all in view. At 600 only the chunk column 600 to 664 reaches the view's edge at 640,
    // giving 4 chunks. At 2000 nothing is in view. A HUD map is not culled.
    const Case cases[] = {{-128.0f, false, 16}, {600.0f, false, 4}, {2000.0f, false, 0}, {2000.0f, true, 16}};
    for (const Case& c : cases) {
        // A fresh map per case, hung under its own holder.
        Core::ObjectPtr map = AddMap(64, 64, c.x, 0.0f);
        map.GetAs<TileMap>()->SetHUDObject(c.hud);
        graph.UpdateAsCurrent(0.0f);
        renderer.log.clear();
        graph.RenderThroughCamera(camera, viewport);
        EXPECT_EQ(renderer.Count("DrawRange"), c.draws) << c.x;
        // Removing the holder (the map's parent) leaves only the next case's map in the graph.
        graph.RemoveChild(Core::ObjectPtr(map.GetAs<TileMap>()->GetParent()));
    }
}

TEST_F(SceneTileMap, CellsOutsideTheGridAreIgnored)
{
    Core::ObjectPtr ref = AddMap(3, 2);
    TileMap& map = *ref.GetAs<TileMap>();
    // Cells one step past each edge, plus the extreme int pairs, which must not wrap into the
    // grid.
    const struct {
        int32_t column;
        int32_t row;
    } outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& cell : outside) {
        // Every setter on an outside cell does nothing, and every getter returns an empty cell:
        // flags 0, index 0, hidden, unflipped.
        map.SetTile(cell.column, cell.row, TileCell(9));
        map.SetVisibleTile(cell.column, cell.row, true);
        map.SetFlipHorizontal(cell.column, cell.row, true);
        map.SetFlipVertical(cell.column, cell.row, true);
        EXPECT_EQ(map.GetTile(cell.column, cell.row).flags, 0);
        EXPECT_EQ(map.GetTile(cell.column, cell.row).index, 0);
        EXPECT_FALSE(map.GetVisibleTile(cell.column, cell.row));
        EXPECT_FALSE(map.GetFlipHorizontal(cell.column, cell.row));
        EXPECT_FALSE(map.GetFlipVertical(cell.column, cell.row));
    }
    // No cell inside the grid was turned visible by the writes outside it.
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 2; ++r)
            EXPECT_EQ(map.GetTile(c, r).flags, 0);
    }
}

TEST_F(SceneTileMap, EmptyMapsAndMapsWithoutABankOrSheetDrawNothingAndNeverFail)
{
    // A bank with no sheet, still given an animation so that Update has one to step.
    Core::ObjectPtr noSheet(CORE_NEW TileBank(Core::ObjectPtr()));
    noSheet.GetAs<TileBank>()->SetAnimation(0, {{1, 0.1f}});
    // The cases are zero or negative sizes, a null bank, a bank without a sheet, and the sheet
    // itself passed where a bank is expected. Each must survive SetTile, Update, Render and
    // Create.
    const struct {
        int32_t columns;
        int32_t rows;
        Core::ObjectPtr bank;
    } cases[] = {{0, 5, bankRef}, {5, 0, bankRef}, {-3, -3, bankRef}, {3, 3, Core::ObjectPtr()}, {3, 3, noSheet},
                 {3, 3, sheet}};
    for (const auto& c : cases) {
        Core::ObjectPtr ref(CORE_NEW TileMap(c.columns, c.rows, c.bank));
        TileMap& map = *ref.GetAs<TileMap>();
        map.SetTile(0, 0, TileCell(0));
        map.Update(1.0f);
        map.Render();
        // Copying must also succeed in every case, including the ones with no chunks.
        Core::ObjectPtr copy(map.Create());
        // A map with no columns or no rows has no chunks at all.
        if (map.GetColumnsCount() == 0 || map.GetRowsCount() == 0) {
            EXPECT_EQ(map.GetChunkColumnsCount() * map.GetChunkRowsCount(), 0u);
            continue;
        }
        // Without a sheet the tiles have no size and no inset.
        EXPECT_EQ(map.GetTileSize(), 0.0f);
        uint32_t first = 0;
        const Mesh& mesh = MeshOf(map, 0, 0, first);
        EXPECT_EQ(mesh.GetTexCoord(first).u, 0.0f);
    }
    // A zero column count also makes the row count 0, even though 7 rows were asked for.
    EXPECT_EQ(Core::ObjectPtr(CORE_NEW TileMap(0, 7, bankRef)).GetAs<TileMap>()->GetRowsCount(), 0u);
}

TEST_F(SceneTileMap, CopiesCloneTheMeshesShareTheBankAndRestartTheAnimations)
{
    // Tile 4 cycles through tiles 1 and 2, 0.1 seconds each.
    bank.SetAnimation(4, {{1, 0.1f}, {2, 0.1f}});
    Core::ObjectPtr ref = AddMap(20, 3);
    TileMap& map = *ref.GetAs<TileMap>();
    map.SetTile(17, 2, TileCell(0x45));
    map.SetOpacity(0.25f);
    // A timer of 0.2 passes the 0.1 delay, so the source map is on frame 1 before the copy is
    // made.
    map.Update(0.2f);
    ASSERT_EQ(map.GetAnimationFrame(4), 1u);
    // The copy shares the bank but gets its own effect and chunk meshes. Tiles, geometry, opacity
    // and the map box match the source, while animation frames restart at 0.
    Core::ObjectPtr copyRef(map.Create());
    const TileMap& copy = *copyRef.GetAs<TileMap>();
    EXPECT_EQ(copy.GetTileBank().Get(), bankRef.Get());
    EXPECT_NE(copy.GetEffect().Get(), map.GetEffect().Get());
    EXPECT_EQ(copy.GetEffect().GetAs<Renderer::Effect>()->GetTexture(1).Get(), sheet.Get());
    EXPECT_NE(copy.GetChunk(1, 0).mesh.Get(), map.GetChunk(1, 0).mesh.Get());
    EXPECT_EQ(TexCoordsOf(copy, 17, 2), TexCoordsOf(map, 17, 2));
    EXPECT_EQ(PositionsOf(copy, 17, 2), PositionsOf(map, 17, 2));
    EXPECT_EQ(copy.GetTile(17, 2).GetIndex(), 0x45);
    EXPECT_EQ(copy.GetOpacity(), 0.25f);
    EXPECT_EQ(copy.GetAnimationFrame(4), 0u);
    EXPECT_EQ(copy.GetMapBox().corners[0].x, map.GetMapBox().corners[0].x);
    // Changing the copy leaves the source alone.
    copyRef.GetAs<TileMap>()->SetVisibleTile(17, 2, false);
    // Hiding the cell in the copy leaves the source's second vertex at (18, 2), one unit right of
    // the cell's corner.
    EXPECT_TRUE(map.GetVisibleTile(17, 2));
    EXPECT_EQ(PositionsOf(map, 17, 2)[1], (std::pair<float, float>{18.0f, 2.0f}));
}

} // namespace
