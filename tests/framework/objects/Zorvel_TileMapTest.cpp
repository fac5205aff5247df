// Tile banks, bank entries and tile maps: placement, visibility, flips and
// clamping, the collision mirror, the tile-map text file and the saved body.
#include "Collision2D_TileMap.h"
#include "Core_MemoryFile.h"
#include "Engine_TileBank.h"
#include "Engine_TileMap.h"
#include "Engine_TransformationGroup.h"
#include "RawImageFile.h"
#include "SpriteTestSupport.h"
#include "Zorvel_TileBank.h"
#include "Zorvel_TileMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Zorvel::TileBank;
using Zorvel::TileBankEntry;
using Zorvel::TileMap;

// The worked example of the file format: two entries (the second animated
// over both), two placements.
const char* const WorkedExample =
    "Co:10\n"
    "Ro:8\n"
    "Size:32\n"
    "TilesCount: 2\n"
    "\n"
    "Tile number zero\n"
    "Pos:0 0\n"
    "Nfrm:1\n"
    "Delays:    0.5\n"
    "FrameIndices:0\n"
    "Col:0\n"
    "\n"
    "Tile number one\n"
    "Pos:1 0\n"
    "Nfrm:2\n"
    "Delays:    0.25 0.75\n"
    "FrameIndices:0 1\n"
    "Col:1 1\n"
    "\n"
    "Placements: 2\n"
    "(3,1,1,0)\n"
    "(4,1,0,0)\n";

class TileMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder, named after the test and the process id,
        // holding a 256 x 256 raw image for the bank. TearDown removes the folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zorvel-tilemap-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(WriteRawImage((folder_ / "tiles.raw").string(), 256, 256));
        bank_ = Core::ObjectPtr(new TileBank(Path("tiles.raw")));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Core::String Path(const char* name) const { return Core::String((folder_ / name).string().c_str()); }

    Core::String WriteMapFile(const char* name, const std::string& text) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return Path(name);
    }

    TileBank* Bank() const { return bank_.GetAs<TileBank>(); }
    // The engine bank behind the framework bank, where the tile animations are stored.
    const Engine::TileBank& EngineBank() const { return *Bank()->EngineBank().GetAs<Engine::TileBank>(); }

    std::filesystem::path folder_;
    Core::ObjectPtr bank_;
};

TEST(TileBankEntries, TileNumberCollisionIndexAndBack)
{
    // Both numbers come from the column and row. The expectations fit 2 * 16 + 3 = 35 for the tile
    // number and 3 * 16 + 2 = 50 for the collision index, and FromTileNumber undoes the first.
    const TileBankEntry entry(2, 3);
    EXPECT_EQ(entry.TileNumber(), 35);
    EXPECT_EQ(entry.CollisionTileIndex(), 50u);
    const TileBankEntry back = TileBankEntry::FromTileNumber(35);
    EXPECT_EQ(back.Column, 2);
    EXPECT_EQ(back.Row, 3);
}

// A collision tile map of columns x rows cells of side 32 with tiles
// one-frame tiles and no cell placed, read from its text file's form.
Collision2D::TileMap* NewCollisionMap(int columns, int rows, int tiles)
{
    // The text form gives C, R, Size and a tile count, then one block per one-frame tile, then no
    // placed cells. The read must succeed.
    std::string text = "C: " + std::to_string(columns) + "\nR: " + std::to_string(rows) + "\nSize:32\nNumberTiles:" +
                       std::to_string(tiles) + "\n\n";
    for (int t = 0; t < tiles; ++t)
        text += "tile\nAnim:1\nDurations: 1\nImages:      0\nIds:0\n\n";
    text += "PlacedCells:0\n";
    auto* map = new Collision2D::TileMap();
    EXPECT_TRUE(map->ReadInformationText(text));
    return map;
}

TEST_F(TileMaps, PlacementClearsFlipsAndMirrorsIntoTheCollisionMap)
{
    SpriteTest::LayerHost host;
    Core::ObjectPtr hold(new TileMap(10, 8, Bank()));
    auto* map = hold.GetAs<TileMap>();
    ASSERT_NE(map->AddCollision(NewCollisionMap(10, 8, 256), 0), 0u);
    Collision2D::TileMap* collision = map->TileMapCollisionObject();
    ASSERT_NE(collision, nullptr);

    // A flip set before placing is cleared by PlaceTile.
    map->ChangeFlipHorizontal(0, 0, true);
    map->PlaceTile(0, 0, TileBankEntry(2, 3));
    EXPECT_EQ(map->TileNode()->GetTile(0, 0).GetIndex(), 35);
    EXPECT_TRUE(map->TileVisible(0, 0));
    EXPECT_FALSE(map->FlipHorizontal(0, 0));
    EXPECT_EQ(map->TileEntryAt(0, 0).Column, 2);
    EXPECT_EQ(map->TileEntryAt(0, 0).Row, 3);
    // The collision cell takes the tile at the entry's collision index, 50, and is marked used.
    const Collision2D::Cell& cell = *collision->GetCell(0, 0);
    EXPECT_EQ(cell.MyTile, collision->TileAt(50));
    EXPECT_EQ(cell.myTileIndex, 50);
    EXPECT_TRUE(cell.isUsed);

    // Flips touch only the picture; visibility reaches the collision cell.
    map->ChangeFlipVertical(0, 0, true);
    EXPECT_TRUE(map->FlipVertical(0, 0));
    EXPECT_TRUE(cell.isUsed);
    // Hiding a tile marks its collision cell unused, and ShowAll marks it used again.
    map->ChangeTileVisible(0, 0, false);
    EXPECT_FALSE(map->TileVisible(0, 0));
    EXPECT_FALSE(cell.isUsed);
    map->ShowAll();
    EXPECT_TRUE(cell.isUsed);
    EXPECT_TRUE(map->TileVisible(9, 7));
    map->HideAll();
    EXPECT_FALSE(map->TileVisible(5, 5));
}

TEST_F(TileMaps, CellsOutsideTheGridAreClampedToTheLastColumnAndRow)
{
    Core::ObjectPtr hold(new TileMap(10, 8, Bank()));
    auto* map = hold.GetAs<TileMap>();
    // Column -1 wraps to the largest uint32_t. Both it and 15 land on column 9 of 10, which shows
    // 1 * 16 + 1 = 17. The two placements after that reset both cells, so the next pass starts
    // again from entry 0.
    for (uint32_t column : {static_cast<uint32_t>(-1), 15u}) {
        map->PlaceTile(column, 0, TileBankEntry(1, 1));
        EXPECT_EQ(map->TileNode()->GetTile(9, 0).GetIndex(), 17);
        map->PlaceTile(0, 0, TileBankEntry(0, 0));
        map->PlaceTile(9, 0, TileBankEntry(0, 0));
    }
    // Row 100 is written to row 7, and reading at row 1000 clamps to row 7 in the same way.
    map->PlaceTile(3, 100, TileBankEntry(0, 5));
    EXPECT_EQ(map->TileEntryAt(3, 7).Row, 5);
    EXPECT_EQ(map->TileEntryAt(3, 1000).Row, 5);

    // A default map has no grid, so placing does nothing and the queries answer false or 0. A grid
    // too large to make leaves no tile node.
    TileMap empty;
    empty.PlaceTile(0, 0, TileBankEntry(1, 1));
    TileMap huge(2000000000, 2000000000, Bank());
    EXPECT_EQ(huge.TileNode(), nullptr);
    EXPECT_FALSE(huge.TileVisible(5, 5));
    EXPECT_FALSE(empty.TileVisible(0, 0));
    EXPECT_EQ(empty.ColumnsCount(), 0u);
}

TEST_F(TileMaps, CollisionTileThatDoesNotExistLeavesTheCellOut)
{
    SpriteTest::LayerHost host;
    Core::ObjectPtr hold(new TileMap(4, 4, Bank()));
    auto* map = hold.GetAs<TileMap>();
    // The collision map has only 16 tiles and a 2 x 2 grid.
    map->AddCollision(NewCollisionMap(2, 2, 16), 0);
    Collision2D::TileMap* collision = map->TileMapCollisionObject();
    // Entry (0, 1) gives collision index 1 * 16 + 0 = 16, past the last tile, 15. The cell gets no
    // tile and stays unused even after it is made visible.
    map->PlaceTile(1, 1, TileBankEntry(0, 1)); // collision index 16: none
    EXPECT_EQ(collision->GetCell(1, 1)->MyTile, nullptr);
    EXPECT_FALSE(collision->GetCell(1, 1)->isUsed);
    map->ChangeTileVisible(1, 1, true);
    EXPECT_FALSE(collision->GetCell(1, 1)->isUsed);
    // A cell past the collision map's grid reaches only the picture.
    map->PlaceTile(3, 3, TileBankEntry(1, 0));
    // Entry (1, 0) shows as tile number 16.
    EXPECT_EQ(map->TileNode()->GetTile(3, 3).GetIndex(), 16);
}

TEST_F(TileMaps, BankAnimationsUseTheEntriesTileNumbers)
{
    // The animation is keyed by the entry's tile number, 16. Each frame holds its own entry's tile
    // number and delay.
    Bank()->AddAnimation(TileBankEntry(1, 0), {TileBankEntry(0, 0), TileBankEntry(1, 0)}, {0.25f, 0.75f});
    const Engine::TileBank::FrameList& frames = EngineBank().GetAnimation(16);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].index, 0);
    EXPECT_EQ(frames[1].index, 16);
    EXPECT_EQ(frames[1].delay, 0.75f);
    // Adding again for the same entry replaces the frames rather than appending. This form takes
    // one delay.
    Bank()->AddAnimation(TileBankEntry(1, 0), {TileBankEntry(2, 0)}, 0.5f);
    EXPECT_EQ(EngineBank().GetAnimation(16).size(), 1u);
}

TEST_F(TileMaps, WorkedExampleFileReadsToTheExpectedMapWithEitherLineEnding)
{
    // Builds a copy of the file with CR LF line endings.
    std::string crlf;
    for (const char* c = WorkedExample; *c != '\0'; ++c) {
        if (*c == '\n')
            crlf += '\r';
        crlf += *c;
    }
    for (const std::string& text : {std::string(WorkedExample), crlf}) {
        // Running SetUp again gives a fresh folder and a fresh bank, so the animation read in the
        // first pass cannot satisfy the second.
        SetUp();
        const Core::String file = WriteMapFile("map.txt", text);
        Core::ObjectPtr hold(new TileMap(10, 8, Bank()));
        auto* map = hold.GetAs<TileMap>();
        const TileBankEntry untouched = map->TileEntryAt(5, 5);
        const bool untouchedVisible = map->TileVisible(5, 5);
        EXPECT_TRUE(map->ReadMapFile(file, Bank()));
        // Placement (3,1,1,0) puts entry (1, 0), tile number 16, at column 3 row 1, and (4,1,0,0)
        // puts tile 0 at column 4. Cells the file does not name keep their state.
        EXPECT_EQ(map->TileNode()->GetTile(3, 1).GetIndex(), 16);
        EXPECT_TRUE(map->TileVisible(3, 1));
        EXPECT_EQ(map->TileNode()->GetTile(4, 1).GetIndex(), 0);
        EXPECT_TRUE(map->TileVisible(4, 1));
        EXPECT_EQ(map->TileEntryAt(5, 5).Column, untouched.Column);
        EXPECT_EQ(map->TileVisible(5, 5), untouchedVisible);
        const Engine::TileBank::FrameList& frames = EngineBank().GetAnimation(16);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].index, 0);
        EXPECT_EQ(frames[0].delay, 0.25f);
        EXPECT_EQ(frames[1].index, 16);
        EXPECT_EQ(frames[1].delay, 0.75f);
        // Entry zero has one frame and adds no bank animation.
        EXPECT_TRUE(EngineBank().GetAnimation(0).empty());
    }
}

TEST_F(TileMaps, EveryTruncatedFileFailsCleanly)
{
    const std::string text = WorkedExample;
    // Each prefix from empty up to two characters short of the whole file must fail.
    for (size_t length = 0; length + 1 < text.size(); ++length) {
        const Core::String file = WriteMapFile("cut.txt", text.substr(0, length));
        TileMap map(10, 8, Bank());
        EXPECT_FALSE(map.ReadMapFile(file, Bank())) << length;
    }
    // Only the last line feed may be missing.
    TileMap map(10, 8, Bank());
    EXPECT_TRUE(map.ReadMapFile(WriteMapFile("cut.txt", text.substr(0, text.size() - 1)), Bank()));
}

TEST_F(TileMaps, HostileFilesAreRefusedWithoutCrashing)
{
    const char* const files[] = {
        // A count far beyond the file: no allocation is sized from it.
        "Co:1\nRo:1\nSize:1\nTilesCount: 2000000000\n\nx\nPos:0 0\nNfrm:1\n",
        "Co:1\nRo:1\nSize:1\nTilesCount: 0\nPlacements: 2000000000\n(1,1,1,1)\n",
        "Co:1\nRo:1\nSize:1\nTilesCount: 1\n\nx\nPos:0 0\nNfrm:2000000000\nDelays:    1 1 1\n",
        // A field longer than its buffer, and one whose terminator never comes.
        "Co:1234567890123456\nRo:1\n",
        "Co:1\nRo:1\nSize:1\nTilesCount: 0\nPlacements: 1\n(1111111111111,1,1,1)\n",
        "Co:1\nRo:1\nSize:1\nTilesCount: 0\nPlacements: 1\n(1,1,1,1",
        // Frame indices naming entries not read yet: the animation is passed
        // over.
        "Co:1\nRo:1\nSize:1\nTilesCount: 1\n\nx\nPos:1 0\nNfrm:2\nDelays:    1 1\nFrameIndices:0 7\nCol:0 0\n\n"
        "Placements: 0\n",
    };
    // These files may fail or succeed. The test checks only that reading them does not crash, and
    // what reaches the bank.
    for (const char* text : files) {
        SCOPED_TRACE(text);
        TileMap map(10, 8, Bank());
        map.ReadMapFile(WriteMapFile("bad.txt", text), Bank());
    }
    // The last file's frame index 7 names an entry not read yet, so no animation is stored for
    // tile 16.
    EXPECT_TRUE(EngineBank().GetAnimation(16).empty());
    TileMap map(10, 8, Bank());
    EXPECT_FALSE(map.ReadMapFile(Path("missing.txt"), Bank()));
}

TEST_F(TileMaps, EntryWithoutFramesTakesEachLineFeedAsTheNextLabel)
{
    // With no frames, each of the three labels is read as one line whatever follows it. The
    // placement (0,0,2,0) is still reached and shows 2 * 16 = 32.
    const std::string text = "Co:1\nRo:1\nSize:1\nTilesCount: 1\n\nx\nPos:2 0\nNfrm:0\n"
                             "Delays:    \nFrameIndices\nCol\nPlacements: 1\n(0,0,2,0)\n";
    TileMap map(4, 4, Bank());
    EXPECT_TRUE(map.ReadMapFile(WriteMapFile("zero.txt", text), Bank()));
    EXPECT_EQ(map.TileNode()->GetTile(0, 0).GetIndex(), 32);
}

// The bank saves its sheet's name from its "TileMaps" folder on.
TEST_F(TileMaps, SavedMapRoundTripsByteForByte)
{
    std::filesystem::create_directories(folder_ / "TileMaps");
    ASSERT_TRUE(WriteRawImage((folder_ / "TileMaps" / "tiles.raw").string(), 256, 256));
    // The bank is remade from a sheet inside a TileMaps folder.
    bank_ = Core::ObjectPtr(new TileBank(Path("TileMaps/tiles.raw")));
    Core::ObjectPtr hold(new TileMap(3, 2, Bank()));
    auto* map = hold.GetAs<TileMap>();
    map->PlaceTile(0, 0, TileBankEntry(2, 3));
    map->PlaceTile(2, 1, TileBankEntry(15, 15));
    map->ChangeFlipHorizontal(2, 1, true);
    map->ChangeFlipVertical(0, 0, true);
    map->ChangeTileVisible(1, 1, false);
    map->SetHUDObject(true);

    // The grid, flips, visibility and HUD flag must all come back, and saving again must give the
    // same bytes.
    Core::MemoryFile saved;
    saved.WriteObject(map);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loadedHold(in.ReadObjectAs<TileMap>());
    auto* loaded = loadedHold.GetAs<TileMap>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ColumnsCount(), 3u);
    EXPECT_EQ(loaded->RowsCount(), 2u);
    EXPECT_EQ(loaded->TileEntryAt(2, 1).Column, 15);
    EXPECT_TRUE(loaded->FlipHorizontal(2, 1));
    EXPECT_TRUE(loaded->FlipVertical(0, 0));
    EXPECT_FALSE(loaded->TileVisible(1, 1));
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_EQ(loaded->TileNode()->GetParent(), loaded->SceneNode());

    Core::MemoryFile again;
    again.WriteObject(loaded);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()),
              std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetLength()));
}

TEST_F(TileMaps, TruncatedOrOversizedBodiesMakeNoGrid)
{
    Core::ObjectPtr hold(new TileMap(3, 2, Bank()));
    Core::MemoryFile saved;
    saved.WriteObject(hold.Get());
    // Each prefix is loaded, and any map that comes back takes a placement outside its grid.
    for (int length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile prefix(saved.GetData(), length);
        Core::ObjectPtr loaded(prefix.ReadObject());
        if (auto* map = dynamic_cast<TileMap*>(loaded.Get()))
            map->PlaceTile(5, 5, TileBankEntry(1, 1));
    }
    // A grid of 65536 x 65536 cells in a short body.
    TileMap source;
    Core::MemoryFile body;
    source.Save(&body);
    // The last 9 bytes of an empty map's body are columns, rows and one byte. Here they become
    // 65536 each, so the body claims far more cells than it carries.
    std::vector<uint8_t> bytes(body.GetData(), body.GetData() + body.GetLength());
    Core::MemoryFile hostile;
    hostile.Write(bytes.data(), static_cast<int>(bytes.size() - 9));
    Core::File::WriteInt32(hostile, uint32_t{65536});
    Core::File::WriteInt32(hostile, uint32_t{65536});
    Core::File::WriteByte(hostile, uint8_t{0});
    TileMap target;
    target.Load(&hostile);
    EXPECT_EQ(target.TileNode(), nullptr);
}

// A grid without cells, or with more cells than any map may have, fails
// the read before anything loops over it; 0 x 0 is a map saved without a
// grid and loads as one.
TEST_F(TileMaps, SavedGridsWithoutCellsOrTooManyAreRefused)
{
    TileMap source;
    Core::MemoryFile body;
    source.Save(&body);
    // head is the body without its closing 9 bytes of columns, rows and one byte.
    const std::vector<uint8_t> head(body.GetData(), body.GetData() + body.GetLength() - 9);
    struct Case { uint32_t columns; uint32_t rows; bool loads; };
    const Case cases[] = {
        {0, 0, true}, {2147483647u, 0, false}, {0, 5, false}, {70000, 70000, false}, {4294967295u, 1, false},
    };
    for (const Case& c : cases) {
        Core::MemoryFile file;
        file.Write(head.data(), static_cast<int>(head.size()));
        Core::File::WriteInt32(file, c.columns);
        Core::File::WriteInt32(file, c.rows);
        // 64 zero bytes follow, so a failure comes from the grid size and not from running out of
        // data.
        file.Write(std::vector<uint8_t>(64, 0).data(), 64);
        TileMap target;
        target.Load(&file);
        EXPECT_EQ(file.HasReadFailed(), !c.loads) << c.columns << " x " << c.rows;
        // Even the 0 x 0 case, which loads, makes no tile node.
        EXPECT_EQ(target.TileNode(), nullptr) << c.columns << " x " << c.rows;
    }
    // The constructor refuses the same kinds of shape: an empty side, a negative side, and 16384 x
    // 16384 cells.
    for (const auto& [columns, rows] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 3}, std::pair{1 << 14, 1 << 14}}) {
        TileMap made(columns, rows, Bank());
        EXPECT_EQ(made.TileNode(), nullptr) << columns << " x " << rows;
    }
}

TEST_F(TileMaps, ANewMapShowsTileZeroInEveryCellVisibleAndUnflipped)
{
    // Every cell of the 17 x 3 grid is checked, not only the corners.
    TileMap map(17, 3, Bank());
    for (uint32_t column = 0; column < 17; ++column) {
        for (uint32_t row = 0; row < 3; ++row) {
            EXPECT_EQ(map.TileNode()->GetTile(column, row).GetIndex(), 0) << column << ", " << row;
            EXPECT_TRUE(map.TileVisible(column, row));
            EXPECT_FALSE(map.FlipHorizontal(column, row) || map.FlipVertical(column, row));
        }
    }
}

} // namespace
