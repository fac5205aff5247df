// Collision tile maps: the text file, copies, the saved form, tile
// animation and the contact tests of moving bodies.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_TMAP_C.h"
#include "Collision2D_TileMap.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Collision2D;

// 10 x 8 cells of 32 with two tiles; cell (3, 2) uses tile 1, (0, 0) tile 0.
const std::string TileMapText = "C: 10\nR: 8\nSize:32\nNumberTiles:2\n\n"
                            "Tile 0\nAnim:2\nDurations: 0.1 0.2\nImages:      4 5\nIds:300 7\n\n"
                            "Tile 1\nAnim:1\nDurations: 1\nImages:      9\nIds:12\n\n"
                            "PlacedCells:2\n(3,2,1)\n(0,0,0)\n";

std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

TEST(CollisionTileMap, TextFileReadsWithEitherLineEnding)
{
    for (const std::string& text : {TileMapText, WithCrLf(TileMapText)}) {
        TileMap map;
        ASSERT_TRUE(map.ReadInformationText(text));
        EXPECT_EQ(map.GetWidth(), 320);
        EXPECT_EQ(map.GetHeight(), 256);
        EXPECT_EQ(map.GetTileCount(), 2);
        const Cell* cell = map.GetCell(3, 2);
        EXPECT_TRUE(cell->isUsed);
        EXPECT_EQ(cell->myTileIndex, 1);
        EXPECT_EQ(cell->MyTile, map.TileAt(1));
        EXPECT_EQ(cell->Id(), 12);
        EXPECT_EQ(map.GetCell(0, 0)->Id(), 300 & 0xFF);
        EXPECT_FALSE(map.GetCellUsed(4, 2));
        EXPECT_FALSE(map.GetCellUsed(10, 0));
    }
}

TEST(CollisionTileMap, EveryCutOrBadFileIsRefusedAndLeavesTheMapAsItWas)
{
    TileMap map;
    ASSERT_TRUE(map.ReadInformationText(TileMapText));
    for (size_t length = 0; length + 1 < TileMapText.size(); ++length)
        EXPECT_FALSE(map.ReadInformationText(TileMapText.substr(0, length))) << length;
    const std::string bad[] = {
        "C: 10\nR: 8\nSize:32\nNumberTiles:0\n\nPlacedCells:1\n(10,0,0)\n",
        "C: 10\nR: 8\nSize:32\nNumberTiles:0\n\nPlacedCells:1\n(0,-1,0)\n",
        "C: 10\nR: 8\nSize:32\nNumberTiles:0\n\nPlacedCells:1\n(1,1,0)\n",
        "C: 10\nR: 8\nSize:0\nNumberTiles:0\n\nPlacedCells:0\n",
        "C: -3\nR: 8\nSize:32\nNumberTiles:0\n\nPlacedCells:0\n",
        "C: 100000\nR: 100000\nSize:32\nNumberTiles:0\n\nPlacedCells:0\n",
        // Width or height (cells times the size) beyond an int.
        "C: 10\nR: 8\nSize:2147483647\nNumberTiles:0\n\nPlacedCells:0\n",
        "C: 1\nR: 300\nSize:8000000\nNumberTiles:0\n\nPlacedCells:0\n",
        "C: 2\nR: 1\nSize:1073741824\nNumberTiles:0\n\nPlacedCells:0\n",
        "C: 10\nR: 8\nSize:32\nNumberTiles:1\n\nT\nAnim:0\nDurations: \nImages:      \nIds:\n\nPlacedCells:0\n",
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(map.ReadInformationText(text)) << text;
    EXPECT_EQ(map.GetColumns(), 10);
    EXPECT_EQ(map.GetCell(3, 2)->MyTile, map.TileAt(1));
    EXPECT_FALSE(map.ReadInformation("/nonexistent/zorvel/map.txt"));
}

TEST(CollisionTileMap, TheLargestSizesWhoseWidthAndHeightFitAnIntAreRead)
{
    TileMap map;
    ASSERT_TRUE(map.ReadInformationText("C: 10\nR: 8\nSize:214748364\nNumberTiles:0\n\nPlacedCells:0\n"));
    EXPECT_EQ(map.GetWidth(), 2147483640);
    EXPECT_EQ(map.GetHeight(), 1717986912);
    ASSERT_TRUE(map.ReadInformationText("C: 1\nR: 1\nSize:2147483647\nNumberTiles:0\n\nPlacedCells:0\n"));
    EXPECT_EQ(map.GetWidth(), 2147483647);
    EXPECT_EQ(map.GetHeight(), 2147483647);
}

TEST(CollisionTileMap, CloneIsAMapOfItsOwnWithDefaultCells)
{
    TileMap map;
    ASSERT_TRUE(map.ReadInformationText(TileMapText));
    map.SetZCollision(3);
    map.SetPosition(Math::Point2D(50, 60));
    Core::ObjectPtr held(map.Clone());
    auto* copy = held.GetAs<TileMap>();
    EXPECT_EQ(copy->GetIdNumber(), map.GetIdNumber() + 1);
    EXPECT_EQ(copy->GetColumns(), 10);
    EXPECT_EQ(copy->GetZ_Collision(), 3);
    EXPECT_EQ(copy->GetPosition(), Math::Point2D(50, 60));
    EXPECT_FALSE(copy->GetCellUsed(3, 2));
    EXPECT_EQ(copy->TileAt(1)->frameCount, 0);
    EXPECT_EQ(copy->GetCell(3, 2)->Id(), 255);
    copy->SetCellUsed(0, 0, false);
    EXPECT_TRUE(map.GetCellUsed(0, 0));
}

TEST(CollisionTileMap, TilesAdvanceOneFrameAtMostPerUpdate)
{
    TileMap map;
    ASSERT_TRUE(map.ReadInformationText(TileMapText));
    map.Update(0.25f);
    EXPECT_EQ(map.TileAt(0)->currentFrame, 1);
    EXPECT_EQ(map.TileAt(0)->elapsed, 0.0f);
    map.Update(0.15f);
    EXPECT_EQ(map.TileAt(0)->currentFrame, 1);
    map.Update(0.1f);
    EXPECT_EQ(map.TileAt(0)->currentFrame, 0);
    EXPECT_EQ(map.TileAt(1)->currentFrame, 0); // one frame: never moves
}

TEST(CollisionTileMap, SavedMapReadsBackByteForByteWithItsCounter)
{
    TileMap map;
    ASSERT_TRUE(map.ReadInformationText(TileMapText));
    map.Update(0.25f);
    map.SetCellUsed(0, 0, false);
    Core::MemoryFile saved;
    map.Save(&saved);
    const int32_t counter = TileMap::idCounter;
    TileMap::ResetIdCounter();

    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    TileMap loaded;
    loaded.Load(&reading);
    ASSERT_FALSE(reading.HasReadFailed());
    EXPECT_EQ(TileMap::idCounter, counter);
    EXPECT_EQ(loaded.GetIdNumber(), map.GetIdNumber());
    EXPECT_EQ(loaded.GetCell(3, 2)->MyTile, loaded.TileAt(1));
    EXPECT_FALSE(loaded.GetCellUsed(0, 0));
    EXPECT_EQ(loaded.TileAt(0)->currentFrame, 1);
    Core::MemoryFile again;
    loaded.Save(&again);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), size_t(saved.GetLength())), 0);
    for (int length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile cut(saved.GetData(), length);
        TileMap partial;
        partial.Load(&cut);
        EXPECT_TRUE(cut.HasReadFailed()) << length;
    }
}

// An actor of one frame with the rectangle {top 5, left -10, right 10,
// bottom -5} and one hot spot at its origin.
CollisionActor* RectangleAndHotSpotActor()
{
    auto* frame = new CollisionFrame();
    frame->SetBoundingRectangle(ZorRect(5, -10, 10, -5), false);
    frame->AddHotSpot(Math::Point2D(0, 0), false);
    auto* animation = new CollisionAnimation();
    animation->AddFrame(frame);
    auto* actor = new CollisionActor();
    actor->AddAnimation(animation);
    return actor;
}

// A body of one frame with the rectangle {top, left, right, bottom} and
// one hot spot at its origin, over a map at (0, 0) with cells of 32 in
// which cells (2, 0) and (1, 1) are used.
class MapContacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.ReadInformationText("C: 4\nR: 4\nSize:32\nNumberTiles:1\n\nt\nAnim:1\nDurations: 1\n"
                                            "Images:      0\nIds:6\n\nPlacedCells:2\n(2,0,0)\n(1,1,0)\n"));
        actor = RectangleAndHotSpotActor();
        body.AddCollisionData(actor, 0, 0);
    }
    void TearDown() override
    {
        std::vector<CollisionActor*> assets{actor};
        CollisionActor::DeleteAll(assets);
    }
    void Move(Math::Point2D from, Math::Point2D to)
    {
        body.SetOldPosition(from);
        body.SetPosition(to);
        body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        map.Test(body, 2);
    }
    const TMAP_C& Record() { return body.GetCollisionResults()->tileMapContacts[0]; }

    TileMap map;
    CollisionActor* actor = nullptr;
    DynamicObject body;
};

TEST_F(MapContacts, ARightEdgeEnteringAColumnGetsANewEntryThenAStaticOne)
{
    Move(Math::Point2D(50, 10), Math::Point2D(60, 10)); // right edge 60 -> 70
    ASSERT_EQ(body.GetCollisionResults()->tileMapContactsUsed, 1);
    EXPECT_EQ(Record().id, EncodeCollisionId(TileMapBase + uint32_t(map.GetIdNumber()), 2, 0));
    ASSERT_EQ(Record().currentNewIdsNumber, 1);
    const TMAP_DATA& entry = Record().newEntries[0];
    EXPECT_EQ(entry.collisionSide, 1);
    EXPECT_EQ(entry.cellX, 2);
    EXPECT_EQ(entry.id, 6);
    EXPECT_EQ(entry.normal, Math::Vector2D(-1, 0));
    EXPECT_FLOAT_EQ(entry.position.x, 64 - (70 - 60));

    Move(Math::Point2D(60, 10), Math::Point2D(60, 10));
    ASSERT_EQ(body.GetCollisionResults()->tileMapContactsUsed, 1);
    EXPECT_EQ(Record().currentNewIdsNumber, 0);
    ASSERT_GE(Record().currentStaticIdsNumber, 1);
    bool sideOne = false;
    for (int32_t k = 0; k < Record().currentStaticIdsNumber; ++k)
        sideOne |= Record().staticEntries[size_t(k)].collisionSide == 1;
    EXPECT_TRUE(sideOne);
}

TEST_F(MapContacts, AHotSpotThroughACornerGetsOneCornerEntry)
{
    body.SetBoundingRectangleCheckingTileMap(false);
    Move(Math::Point2D(10, 10), Math::Point2D(40, 40));
    ASSERT_EQ(body.GetCollisionResults()->tileMapContactsUsed, 1);
    ASSERT_EQ(Record().currentNewIdsNumber, 1);
    const TMAP_DATA& entry = Record().newEntries[0];
    EXPECT_EQ(entry.collisionSide, 4);
    EXPECT_EQ(entry.cellX, 1);
    EXPECT_EQ(entry.cellY, 1);
    EXPECT_EQ(entry.normal, Math::Vector2D(-1, -1));
    EXPECT_EQ(entry.position, Math::Point2D(32, 32));
}

TEST_F(MapContacts, CellQueriesLookAroundPointsAndEdges)
{
    EXPECT_EQ(map.GetCollidedCellId(Math::Point2D(40, 10), 4), 6);  // right of (1, 0)
    EXPECT_EQ(map.GetCollidedCellId(Math::Point2D(40, 10), 1), 6);  // above (1, 0)
    EXPECT_EQ(map.GetCollidedCellId(Math::Point2D(40, 10), 9), 255);
    EXPECT_EQ(map.GetCollidedCellId(Math::Point2D(1e30f, 10), 3), 255);
    Move(Math::Point2D(70, 10), Math::Point2D(70, 10));
    std::vector<uint8_t> ids;
    map.GetCollidedCellsWithBoundingRectangle(body, 4, ids);
    EXPECT_EQ(ids, std::vector<uint8_t>{6});
    ids.clear();
    map.GetCollidedCellsWithHotSpots(body, 7, ids); // up-left of (2, 0)
    EXPECT_EQ(ids, std::vector<uint8_t>{6});
}

// ---- Side codes worked out case by case ---------------------------------------

// A new entry as the test expects it: cell, side, normal and the position
// at which the body touches the cell.
struct NewEntry {
    int32_t cellX, cellY, side;
    Math::Vector2D normal;
    Math::Point2D position;
};
// A static entry: cell and side.
struct StaticEntry {
    int32_t cellX, cellY, side;
};
struct MoveCase {
    const char* what;
    Math::Point2D from, to;
    std::vector<std::pair<int, int>> usedCells;
    std::vector<NewEntry> newEntries;
    std::vector<StaticEntry> staticEntries;
};

// A map of 4 x 4 cells of 32 at (0, 0) with only the given cells used (id
// 6), and a fresh body of rectangle {top 5, left -10, right 10, bottom -5}
// with one hot spot at its origin, moved from one place to another, turned
// by 30 degrees all the while.
class MapContactCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        actor = RectangleAndHotSpotActor();
    }
    void TearDown() override
    {
        std::vector<CollisionActor*> assets{actor};
        CollisionActor::DeleteAll(assets);
    }

    // Runs the case's motion in the given mode; the body's tile-map record.
    const TMAP_C& Run(const MoveCase& c, bool rectangleMode)
    {
        std::string text = "C: 4\nR: 4\nSize:32\nNumberTiles:1\n\nt\nAnim:1\nDurations: 1\nImages:      0\nIds:6\n\n"
                           "PlacedCells:" + std::to_string(c.usedCells.size()) + "\n";
        for (auto [x, y] : c.usedCells)
            text += "(" + std::to_string(x) + "," + std::to_string(y) + ",0)\n";
        map = std::make_unique<TileMap>();
        EXPECT_TRUE(map->ReadInformationText(text));
        body = std::make_unique<DynamicObject>();
        body->AddCollisionData(actor, 0, 0);
        body->SetBoundingRectangleCheckingTileMap(rectangleMode);
        body->SetOldPosition(c.from);
        body->SetPosition(c.to);
        body->SetOldOrientation(rectangleMode ? 0.0f : 30.0f);
        body->SetOrientation(rectangleMode ? 0.0f : 30.0f);
        body->PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        map->Test(*body, 0);
        return body->GetCollisionResults()->tileMapContacts[0];
    }

    static void Expect(const MoveCase& c, const TMAP_C& record, bool rectangleMode)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(record.currentNewIdsNumber, static_cast<int32_t>(c.newEntries.size()));
        for (size_t k = 0; k < c.newEntries.size(); ++k) {
            const NewEntry& want = c.newEntries[k];
            const TMAP_DATA& got = record.newEntries[k];
            SCOPED_TRACE("new entry " + std::to_string(k));
            EXPECT_EQ(got.id, 6);
            EXPECT_EQ(got.cellX, want.cellX);
            EXPECT_EQ(got.cellY, want.cellY);
            EXPECT_EQ(got.collisionSide, want.side);
            EXPECT_EQ(got.hotSpotIndex, 0);
            EXPECT_EQ(got.normal, want.normal);
            EXPECT_NEAR(got.position.x, want.position.x, 1e-4f);
            EXPECT_NEAR(got.position.y, want.position.y, 1e-4f);
            EXPECT_EQ(got.zAngle, rectangleMode ? 0.0f : 30.0f);
        }
        ASSERT_EQ(record.currentStaticIdsNumber, static_cast<int32_t>(c.staticEntries.size()));
        for (size_t k = 0; k < c.staticEntries.size(); ++k) {
            SCOPED_TRACE("static entry " + std::to_string(k));
            EXPECT_EQ(record.staticEntries[k].cellX, c.staticEntries[k].cellX);
            EXPECT_EQ(record.staticEntries[k].cellY, c.staticEntries[k].cellY);
            EXPECT_EQ(record.staticEntries[k].collisionSide, c.staticEntries[k].side);
        }
    }

    CollisionActor* actor = nullptr;
    std::unique_ptr<TileMap> map;
    std::unique_ptr<DynamicObject> body;
};

// Rectangle mode: the new entries of each direction code, then its static
// edge tests in their order. Each case lists the cells it uses; a diagonal
// cell outside the ranges of the new entries gets none.
TEST_F(MapContactCodes, EachRectangleDirectionCodeGivesItsEntriesAndStaticEdges)
{
    const Math::Vector2D right(-1, 0), left(1, 0), up(0, -1), down(0, 1);
    const std::vector<MoveCase> cases = {
        // Left edge 100 -> 90 (column 3 -> 2): code 2; statics 3, 1, 6.
        {"code 2", {110, 50}, {100, 50}, {{2, 1}}, {{2, 1, 2, left, {96 - (90 - 100), 50}}}, {{2, 1, 3}, {2, 1, 6}}},
        // Top edge 55 -> 65 (row 1 -> 2): code 3; statics 1, 2, 6.
        {"code 3", {50, 50}, {50, 60}, {{1, 2}}, {{1, 2, 3, up, {50, 64 - (65 - 60)}}}, {{1, 2, 1}, {1, 2, 2}}},
        // Bottom edge 65 -> 55 (row 2 -> 1): code 6; statics 3, 2, 1.
        {"code 6", {50, 70}, {50, 60}, {{1, 1}}, {{1, 1, 6, down, {50, 64 - (55 - 60)}}}, {{1, 1, 2}, {1, 1, 1}}},
        // Right edge into column 2, top edge into row 2: code 4; right
        // entries for the previous rows (1), top entries for the previous
        // columns (1); statics 2, 6.
        {"code 4", {50, 50}, {60, 60}, {{2, 1}, {1, 2}, {2, 2}},
         {{2, 1, 1, right, {64 - (70 - 60), 60}}, {1, 2, 3, up, {60, 64 - (65 - 60)}}}, {{1, 2, 2}, {2, 1, 6}}},
        // Left edge into column 2, top edge into row 2: code 5; statics 1, 6.
        {"code 5", {110, 50}, {100, 60}, {{2, 1}, {3, 2}, {2, 2}},
         {{2, 1, 2, left, {96 - (90 - 100), 60}}, {3, 2, 3, up, {100, 64 - (65 - 60)}}}, {{3, 2, 1}, {2, 1, 6}}},
        // Right edge into column 2, bottom edge into row 1: code 7; statics 3, 2.
        {"code 7", {50, 70}, {60, 60}, {{2, 2}, {1, 1}, {2, 1}},
         {{2, 2, 1, right, {64 - (70 - 60), 60}}, {1, 1, 6, down, {60, 64 - (55 - 60)}}}, {{2, 2, 3}, {1, 1, 2}}},
        // Left edge into column 2, bottom edge into row 1: code 8; statics 3, 1.
        {"code 8", {110, 70}, {100, 60}, {{2, 2}, {3, 1}, {2, 1}},
         {{2, 2, 2, left, {96 - (90 - 100), 60}}, {3, 1, 6, down, {100, 64 - (55 - 60)}}}, {{2, 2, 3}, {3, 1, 1}}},
    };
    for (const MoveCase& c : cases) {
        const TMAP_C& record = Run(c, true);
        EXPECT_EQ(body->GetCollisionResults()->tileMapContactsUsed, 1) << c.what;
        Expect(c, record, true);
    }
}

// Hot-spot mode with the hot spot at the body's origin (so the offset is 0
// and the hot spot's path is the body's): straight crossings of each edge,
// and diagonal ones in which the side crossed first follows from the sign
// of the cross product against the corner of the target cell.
TEST_F(MapContactCodes, EachHotSpotCrossingGivesItsCellsSidesAndPositions)
{
    const Math::Vector2D right(-1, 0), left(1, 0), up(0, -1), down(0, 1);
    const std::vector<std::pair<int, int>> all = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    const std::vector<MoveCase> cases = {
        {"code 1", {50, 40}, {70, 40}, all, {{2, 1, 1, right, {64, 40}}}, {}},
        {"code 2", {70, 40}, {50, 40}, all, {{1, 1, 2, left, {64, 40}}}, {}},
        {"code 3", {40, 50}, {40, 70}, all, {{1, 2, 3, up, {40, 64}}}, {}},
        {"code 6", {40, 70}, {40, 50}, all, {{1, 1, 6, down, {40, 64}}}, {}},
        // Corner (64, 64); cross = 14 * 30 - 30 * 24 < 0: through x 64 at
        // y 54 into (2, 1), then through y 64 at x 74 into (2, 2).
        {"code 4, vertical first", {50, 40}, {80, 70}, all,
         {{2, 1, 1, right, {64, 54}}, {2, 2, 3, up, {74, 64}}}, {}},
        // cross = 24 * 30 - 30 * 14 > 0: through y 64 at x 54 into (1, 2),
        // then through x 64 at y 74 into (2, 2).
        {"code 4, horizontal first", {40, 50}, {70, 80}, all,
         {{1, 2, 3, up, {54, 64}}, {2, 2, 1, right, {64, 74}}}, {}},
        // Corner (64, 64); cross = -16 * 30 - (-30) * 24 > 0: for code 5
        // the vertical edge first, through x 64 at y 56 into (1, 1), then
        // through y 64 at x 56 into (1, 2).
        {"code 5, vertical first", {80, 40}, {50, 70}, all,
         {{1, 1, 2, left, {64, 56}}, {1, 2, 3, up, {56, 64}}}, {}},
        // Corner (64, 64); cross = -16 * -30 - (-30) * -6 > 0: for code 8
        // the horizontal edge first, through y 64 at x 74 into (2, 1), then
        // through x 64 at y 54 into (1, 1).
        {"code 8, horizontal first", {80, 70}, {50, 40}, all,
         {{2, 1, 6, down, {74, 64}}, {1, 1, 2, left, {64, 54}}}, {}},
        // Exactly through the corner (64, 64) of (2, 1): one corner entry.
        {"code 7, corner", {48, 80}, {80, 48}, all, {{2, 1, 7, {-1, 1}, {64, 64}}}, {}},
        // Code 0: the cell under the hot spot, side 0.
        {"code 0", {40, 40}, {45, 45}, all, {}, {{1, 1, 0}}},
    };
    for (const MoveCase& c : cases) {
        const TMAP_C& record = Run(c, false);
        Expect(c, record, false);
    }
}

TEST(CollisionTileMap, AMapWithoutCellsTestsNothing)
{
    TileMap empty;
    DynamicObject body;
    empty.Test(body, 0);
    EXPECT_EQ(body.GetCollisionResults()->tileMapContactsUsed, 0);
    EXPECT_EQ(empty.GetCollidedCellId(Math::Point2D(5, 5), 1), 255);
}

} // namespace
