// Collision tile maps: the text file, copies, the saved form, tile
// animation and the contact tests of moving bodies.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_TMAP_C.h"
#include "Collision2D_TileMap.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Collision2D;

// 10 x 8 cells of 32 with two tiles; cell (3, 2) uses tile 1, (0, 0) tile 0.
const std::string MapText = "C: 10\nR: 8\nSize:32\nNumberTiles:2\n\n"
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
    for (const std::string& text : {MapText, WithCrLf(MapText)}) {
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
    ASSERT_TRUE(map.ReadInformationText(MapText));
    for (size_t length = 0; length + 1 < MapText.size(); ++length)
        EXPECT_FALSE(map.ReadInformationText(MapText.substr(0, length))) << length;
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
    ASSERT_TRUE(map.ReadInformationText(MapText));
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
    ASSERT_TRUE(map.ReadInformationText(MapText));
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
    ASSERT_TRUE(map.ReadInformationText(MapText));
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

// A body of one frame with the rectangle {top, left, right, bottom} and
// one hot spot at its origin, over a map at (0, 0) with cells of 32 in
// which cells (2, 0) and (1, 1) are used.
class MapContacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.ReadInformationText("C: 4\nR: 4\nSize:32\nNumberTiles:1\n\nt\nAnim:1\nDurations: 1\n"
                                            "Images:      0\nIds:6\n\nPlacedCells:2\n(2,0,0)\n(1,1,0)\n"));
        auto* frame = new CollisionFrame();
        frame->SetBoundingRectangle(ZorRect(5, -10, 10, -5), false);
        frame->AddHotSpot(Math::Point2D(0, 0), false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        actor = new CollisionActor();
        actor->AddAnimation(animation);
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
        body.PreUpdate();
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

TEST(CollisionTileMap, AMapWithoutCellsTestsNothing)
{
    TileMap empty;
    DynamicObject body;
    empty.Test(body, 0);
    EXPECT_EQ(body.GetCollisionResults()->tileMapContactsUsed, 0);
    EXPECT_EQ(empty.GetCollidedCellId(Math::Point2D(5, 5), 1), 255);
}

} // namespace
