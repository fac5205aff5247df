/*
 * Tests tile bank saving and loading with a no-op GL and a current recording renderer: records are
 * written by hand or by Save, reopened, and read back with Load. A record holds the sheet name,
 * then, for each tile index, a frame count followed by that many index-byte and delay pairs. The
 * tests check that the saved sheet name is cut to its last TileMaps folder and that loading
 * rebuilds animations and the sheet. They also check that a refused name drops only the texture,
 * while bad counts or short records leave the bank empty.
 */
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Engine_TileBank.h"
#include "LeafTestSupport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Engine::TileBank;
using LeafTest::Reopen;

class SceneTileBank : public ::testing::Test {
protected:
    SceneTest::NoOpGL gl;
    Core::ObjectPtr renderer = SceneTest::MakeCurrentRecordingRenderer();

    // A bank record as a file holds it: the sheet name, then the frame
    // count of each tile index with one frame (index 9) for tile 200.
    static void WriteBankRecord(Core::File& file, const char* sheetName)
    {
        Core::File::WriteString(file, sheetName);
        for (int i = 0; i < TileBank::TileCount; ++i) {
            Core::File::WriteInt32(file, uint32_t{i == 200 ? 1u : 0u});
            if (i == 200) {
                Core::File::WriteByte(file, uint8_t{9});
                // The delay is a float written as four bytes, so each frame takes five bytes.
                Core::File::WriteInt32(file, 0.5f);
            }
        }
    }
};

TEST_F(SceneTileBank, IsRegisteredUnderItsName)
{
    Core::ObjectPtr bank(Core::CreateObject("Engine::TileBank"));
    ASSERT_TRUE(bank);
    EXPECT_STREQ(bank->GetClassName(), "Engine::TileBank");
}

TEST_F(SceneTileBank, TheSheetNameIsKeptFromItsLastTileMapsFolderOn)
{
    const struct {
        const char* stored;
        const char* saved;
    } cases[] = {
        {"C:\\Game\\Resources\\TileMaps\\Forest.png", "TileMaps\\Forest.png"},
        {"/game/Resources/TileMaps/Forest.png", "TileMaps/Forest.png"},
        {"/game\\Resources\\TileMaps\\old\\TileMaps\\Forest.png", "TileMaps\\Forest.png"},
        {"\\TileMaps/a/TileMaps\\b.png", "TileMaps\\b.png"},
        {"/game/Resources/Sheets/Forest.png", "/game/Resources/Sheets/Forest.png"},
        {"TileMaps/Forest.png", "TileMaps/Forest.png"},
        {"", ""},
    };
    // In the third case the later TileMaps folder wins, so the "old" part is dropped; a name with
    // no TileMaps folder is saved whole.
    for (const auto& c : cases)
        EXPECT_EQ(TileBank::SavedSheetName(c.stored), c.saved) << c.stored;
}

TEST_F(SceneTileBank, SaveAndLoadKeepTheAnimationsAndTheSheetName)
{
    TileBank bank(LeafTest::MakeSheet(64, 64, "/game/Resources/TileMaps/Forest.png"));
    bank.SetAnimation(0, {{1, 0.25f}});
    bank.SetAnimation(255, {{7, 0.5f}, {8, 0.125f}, {255, 1.0f}});
    Core::MemoryFile written;
    bank.Save(&written);
    // The size is a 4-byte length, the 19 bytes of "TileMaps/Forest.png", 256 four-byte frame
    // counts, and four frames of 5 bytes each (one for tile 0, three for tile 255).
    EXPECT_EQ(written.GetLength(), 4u + 19 + 256 * 4 + 4 * 5);

    Core::MemoryFile file = Reopen(written);
    TileBank loaded;
    loaded.Load(&file);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(loaded.GetAnimation(255).size(), 3u);
    EXPECT_EQ(loaded.GetAnimation(255)[2].index, 255);
    EXPECT_EQ(loaded.GetAnimation(255)[1].delay, 0.125f);
    EXPECT_EQ(loaded.GetAnimation(0)[0].index, 1);
    EXPECT_TRUE(loaded.GetAnimation(1).empty());
    // Without a resource folder the sheet is its saved name.
    ASSERT_TRUE(loaded.GetTexture());
    EXPECT_EQ(loaded.GetTexture().GetAs<Renderer::ITexture>()->GetFileName(), "TileMaps/Forest.png");
}

TEST_F(SceneTileBank, SheetNamesLeavingTheResourceFolderAreRefused)
{
    // Only the sheet is refused: the load still reads the frames and does not fail, so tile 200
    // keeps its one frame.
    for (const char* name : {"../TileMaps/x.png", "TileMaps\\..\\..\\x.png", "/etc/passwd", "\\x.png", ""}) {
        Core::MemoryFile written;
        WriteBankRecord(written, name);
        Core::MemoryFile file = Reopen(written);
        TileBank bank;
        bank.Load(&file);
        EXPECT_FALSE(file.HasReadFailed()) << name;
        EXPECT_FALSE(bank.GetTexture()) << name;
        EXPECT_EQ(bank.GetAnimation(200).size(), 1u) << name;
    }
}

TEST_F(SceneTileBank, HostileCountsAndShortRecordsChangeNothing)
{
    Core::MemoryFile huge;
    Core::File::WriteString(huge, "TileMaps\\a.png");
    Core::File::WriteInt32(huge, uint32_t{0});
    // Tile 1 claims 0x7FFFFFFF frames, far more than the bytes that follow, so the read fails and
    // the bank keeps no animation and no texture.
    Core::File::WriteInt32(huge, uint32_t{0x7FFFFFFF});
    Core::File::WriteByte(huge, uint8_t{1});
    Core::File::WriteInt32(huge, 0.5f);
    Core::MemoryFile file = Reopen(huge);
    TileBank bank;
    bank.Load(&file);
    EXPECT_TRUE(file.HasReadFailed());
    EXPECT_FALSE(bank.GetTexture());
    EXPECT_TRUE(bank.GetAnimation(1).empty());

    Core::MemoryFile whole;
    WriteBankRecord(whole, "TileMaps\\a.png");
    // Cuts every 37 bytes from 0 try an empty file, a cut sheet name and cut frame counts; none
    // may leave a texture or tile 200's frame behind.
    for (int cut = 0; cut < whole.GetLength(); cut += 37) {
        Core::MemoryFile shortFile(whole.GetData(), cut);
        TileBank partial;
        partial.Load(&shortFile);
        EXPECT_TRUE(shortFile.HasReadFailed()) << cut;
        EXPECT_FALSE(partial.GetTexture()) << cut;
        EXPECT_TRUE(partial.GetAnimation(200).empty()) << cut;
    }
}

} // namespace
