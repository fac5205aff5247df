// The framework text: its node and font, the colour hand-over, the saved
// body with the font looked up below the fonts folder, and the network
// records.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Zorvel::Text;

std::vector<uint8_t> Bytes(const Core::MemoryFile& file)
{
    // Copies the file's written bytes so two files can be compared with ==.
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

class TextObjects : public ::testing::Test {
protected:
    // A fixed resource root makes the font paths below predictable. TearDown clears it so later
    // tests see no root.
    void SetUp() override { PAL::SetResourceRoot("/tmp/zorvel-text-root"); }
    void TearDown() override { PAL::SetResourceRoot(nullptr); }
};

TEST_F(TextObjects, FactoryTextSavesAnEmptyStringTheDefaultFontAndNoHUD)
{
    // Created from its registered class name rather than by its constructor.
    Core::ObjectPtr hold(Core::CreateObject("Zorvel::Text"));
    auto* text = dynamic_cast<Text*>(hold.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->TextString(), "");
    EXPECT_FALSE(text->IsHUDObject());
    EXPECT_EQ(text->TextNode()->GetParent(), text->SceneNode());
    // The expected body is the GameObject part, then the empty text, the font name "DefaultFont"
    // and a HUD byte of false.
    Core::MemoryFile body;
    text->Save(&body);
    Core::MemoryFile gameObjectPart;
    text->GameObject::Save(&gameObjectPart);
    Core::MemoryFile tail;
    Core::File::WriteString(tail, "");
    Core::File::WriteString(tail, "DefaultFont");
    Core::File::WriteByte(tail, false);
    std::vector<uint8_t> expected = Bytes(gameObjectPart);
    const std::vector<uint8_t> rest = Bytes(tail);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Bytes(body), expected);
}

TEST_F(TextObjects, LoadFindsTheFontInAFolderOfItsOwnNameAndRoundTrips)
{
    // Only the font path's last folder and name, Big/Big, are kept. Loading rebuilds the path
    // under the root's Resources\Fonts, and saving again gives the same bytes.
    Core::ObjectPtr hold(new Text("score", "/anywhere/Other/Big/Big"));
    auto* text = hold.GetAs<Text>();
    text->SetHUDObject(true);
    text->ChangeVisible(false);
    Core::MemoryFile saved;
    saved.WriteObject(text);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loadedHold(in.ReadObjectAs<Text>());
    auto* loaded = loadedHold.GetAs<Text>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->TextString(), "score");
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_FALSE(loaded->Visible());
    EXPECT_FALSE(loaded->TextNode()->IsVisible());
    EXPECT_EQ(loaded->FontName(), "/tmp/zorvel-text-root\\Resources\\Fonts\\Big\\Big");
    Core::MemoryFile again;
    again.WriteObject(loaded);
    EXPECT_EQ(Bytes(again), Bytes(saved));
}

TEST_F(TextObjects, AFontNameThatLeavesTheFontsFolderGivesTheDefaultFont)
{
    // The body is written by hand: the GameObject part, the text, a font name of "..", then the
    // HUD byte.
    Text source("x", "");
    Core::MemoryFile body;
    source.GameObject::Save(&body);
    Core::File::WriteString(body, "x");
    Core::File::WriteString(body, "..");
    Core::File::WriteByte(body, false);
    Text target;
    target.Load(&body);
    // A name that would climb out of the fonts folder is replaced by DefaultFont.
    EXPECT_EQ(target.FontName(), "/tmp/zorvel-text-root\\Resources\\Fonts\\DefaultFont\\DefaultFont");
}

TEST_F(TextObjects, ColourAndOpacityReachTheNodeEachTick)
{
    Text text("hi", "");
    text.ChangeModulationColor(Math::Color(1, 0, 0, 1));
    text.ChangeOpacity(0.5f);
    // Colour and opacity reach the engine node on Tick, not when they are set.
    text.Tick(0.1f);
    EXPECT_EQ(text.TextNode()->GetModulationColor().g, 0.0f);
    EXPECT_EQ(text.TextNode()->GetOpacity(), 0.5f);
}

TEST_F(TextObjects, NetworkRecordsCarryTheStringAndHUDFlag)
{
    Text sender("ready", "");
    sender.SetHUDObject(true);
    Core::MemoryFile save;
    // NetworkSave and NetworkLoad carry the whole text. The sync pair then carries the change to
    // "go" and the HUD flag.
    sender.NetworkSave(&save);
    Text replica;
    replica.NetworkLoad(&save);
    EXPECT_EQ(replica.TextString(), "ready");
    sender.ChangeText("go");
    Core::MemoryFile sync;
    sender.NetworkSyncSend(&sync);
    replica.NetworkSyncReceive(&sync);
    EXPECT_EQ(replica.TextString(), "go");
    EXPECT_TRUE(replica.IsHUDObject());
    EXPECT_EQ(sync.GetRemaining(), 0u);
}

// A peer's records of a text up to the most a Text holds are taken; one byte
// more fails the read, and the replica keeps the text it had.
TEST_F(TextObjects, ARecordOfALongerTextThanATextHoldsFailsTheRead)
{
    Text sender("ready", "");
    Core::MemoryFile save;
    sender.NetworkSave(&save);
    Core::MemoryFile sync;
    sender.NetworkSyncSend(&sync);
    // The record with the sender's text replaced by length bytes.
    const auto withText = [](const Core::MemoryFile& record, size_t length) {
        std::string bytes(record.GetData(), record.GetData() + record.GetLength());
        std::string to(4 + length, 'x');
        const uint32_t size = static_cast<uint32_t>(length);
        std::memcpy(to.data(), &size, 4);
        const std::string written = std::string("\x05\0\0\0", 4) + "ready";
        const size_t at = bytes.find(written);
        EXPECT_NE(at, std::string::npos);
        return bytes.replace(at, written.size(), to);
    };
    const struct {
        const Core::MemoryFile& record;
        void (Text::*read)(Core::File*);
    } reads[] = {{save, &Text::NetworkLoad}, {sync, &Text::NetworkSyncReceive}};
    // MaxTextBytes fits and MaxTextBytes + 1 does not. On failure the replica keeps "before", 6
    // bytes long.
    for (const size_t length : {Core::MaxTextBytes, Core::MaxTextBytes + 1}) {
        const bool fits = length <= Core::MaxTextBytes;
        for (const auto& read : reads) {
            const std::string record = withText(read.record, length);
            Text replica("before", "");
            Core::MemoryFile in(record.data(), static_cast<int>(record.size()));
            (replica.*read.read)(&in);
            EXPECT_EQ(in.HasReadFailed(), !fits) << length;
            EXPECT_EQ(replica.TextString().size(), fits ? length : 6u) << length;
        }
    }
}

} // namespace

namespace {

TEST(TextDefaultFont, AnEmptyFontNameLoadsTheProjectsDefaultFont)
{
    // Needs the project's real resource root. The inner block destroys the text before the root is
    // cleared.
    const std::string root = FindProjectResourceRoot();
    ASSERT_FALSE(root.empty());
    PAL::SetResourceRoot(root.c_str());
    {
        Text text("hello", "");
        const Core::ObjectPtr font = text.TextNode()->GetFont();
        const auto* bitmapFont = font.GetAs<Engine::BitmapFont>();
        ASSERT_NE(bitmapFont, nullptr);
        EXPECT_EQ(text.FontName(), Core::String(root.c_str()) + "\\Resources\\Fonts\\DefaultFont\\DefaultFont");
        // The default font loads as a BitmapFont with a cell size and a line height above zero.
        EXPECT_GT(bitmapFont->GetCellSize(), 0);
        EXPECT_GT(bitmapFont->GetLineHeight(), 0.0f);
    }
    PAL::SetResourceRoot(nullptr);
}

} // namespace
