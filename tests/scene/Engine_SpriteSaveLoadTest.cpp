/*
 * Checks that sprites and sprite animations survive the engine's binary records, and that bad
 * records are handled. The fixture's Animation helper builds a two-frame animation on a named
 * sheet. WriteAnimationHead and WriteAnimationTail write an animation record by hand, with the
 * object header that ReadObjectAs expects in front, so each test can plant any frame count or
 * sheet name. The tests read a saved record back field by field, round-trip a group whose two
 * sprites share one animation, and feed in unsafe sheet names, oversized counts, cut-off records
 * and a wrong class. The last test needs a display and points the application's resource folder at
 * a fresh temporary folder.
 */
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "LeafTestSupport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Engine::Sprite;
using Engine::SpriteAnimation;
using Engine::SpriteFrame;
using LeafTest::Reopen;

// The start of a hand-made animation record: object header, frames,
// name and sheet name; the loop range and sizes follow.
void WriteAnimationHead(Core::File& file, uint32_t frames, const char* sheetName)
{
    // The byte, class name and count in front are the object header that ReadObjectAs reads before
    // handing the rest to the animation's loader.
    Core::File::WriteByte(file, uint8_t{1});
    Core::File::WriteString(file, "Engine::SpriteAnimation");
    Core::File::WriteInt32(file, uint32_t{1});
    Core::File::WriteInt32(file, frames);
    for (uint32_t i = 0; i < frames; ++i) {
        Core::File::WriteInt32(file, int32_t{0});
        Core::File::WriteInt32(file, int32_t{0});
        // Each frame is column 0, row 0 and a delay of 0.1, matching the field order the save test
        // reads.
        Core::File::WriteInt32(file, 0.1f);
    }
    // The animation's name; the sheet name follows, and a reader checks that one.
    Core::File::WriteString(file, "hostile");
    Core::File::WriteString(file, sheetName);
}

void WriteAnimationTail(Core::File& file)
{
    // Loop start, loop end, frame width and frame height, in the order the save test reads them
    // back.
    for (int32_t value : {0, 0, 16, 16})
        Core::File::WriteInt32(file, value);
}

class SceneSpriteSaveLoad : public SceneTest::OneViewportSceneFixture {
protected:
    static Core::ObjectPtr Animation(const char* sheetName, const char* name)
    {
        SpriteAnimation::FrameList frames{SpriteFrame{1, 2, 0.25f}, SpriteFrame{3, -4, 0.5f}};
        // A 128 by 64 sheet cut into 16 by 8 frames; the second frame's row of -4 shows that
        // negative values survive a round trip.
        Core::ObjectPtr animation(CORE_NEW SpriteAnimation(LeafTest::MakeSheet(128, 64, sheetName), 16, 8, frames));
        animation.GetAs<SpriteAnimation>()->SetName(name);
        return animation;
    }

};

TEST_F(SceneSpriteSaveLoad, TheSpriteClassesAreRegistered)
{
    for (const char* name : {"Engine::Sprite", "Engine::SpriteAnimation"}) {
        // Creating an object from its class name is what lets records written with WriteObject be
        // read back as the right class.
        Core::ObjectPtr object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetClassName(), name);
    }
}

TEST_F(SceneSpriteSaveLoad, AnAnimationWritesItsFieldsAndTheSheetNameWithoutFolders)
{
    // A Unix path, a Windows path and a bare file name; all three must be stored as "hero.png".
    const char* sheetNames[] = {"/game/Resources/Animations/hero.png", "C:\\Game\\Resources\\Animations\\hero.png",
                                "hero.png"};
    for (const char* sheetName : sheetNames) {
        Core::ObjectPtr animation = Animation(sheetName, "walk");
        animation.GetAs<SpriteAnimation>()->SetLoopStartingFrame(1);
        Core::MemoryFile file;
        // Save writes only the animation's fields, with no object header, so the reading starts
        // directly at the frame count.
        animation->Save(&file);
        Core::MemoryFile read = Reopen(file);
        uint32_t count = 0;
        int32_t column = 0, row = 0;
        float delay = 0;
        Core::File::ReadInt32(read, count);
        EXPECT_EQ(count, 2u);
        Core::File::ReadInt32(read, column);
        Core::File::ReadInt32(read, row);
        Core::File::ReadInt32(read, delay);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(delay, 0.25f);
        Core::File::ReadInt32(read, column);
        Core::File::ReadInt32(read, row);
        Core::File::ReadInt32(read, delay);
        EXPECT_EQ(row, -4);
        Core::String name, sheet;
        Core::File::ReadString(read, name);
        Core::File::ReadString(read, sheet);
        EXPECT_EQ(name, "walk");
        EXPECT_EQ(sheet, "hero.png") << sheetName;
        uint32_t loop[2] = {};
        int32_t size[2] = {};
        Core::File::ReadInt32(read, loop[0]);
        Core::File::ReadInt32(read, loop[1]);
        Core::File::ReadInt32(read, size[0]);
        Core::File::ReadInt32(read, size[1]);
        // Loop start is the 1 set above, and the loop end is 1, the last of the two frames.
        EXPECT_EQ(loop[0], 1u);
        EXPECT_EQ(loop[1], 1u);
        EXPECT_EQ(size[0], 16);
        EXPECT_EQ(size[1], 8);
        // Nothing may be left unread and no read may fail, so the record holds exactly these
        // fields.
        EXPECT_EQ(read.GetRemaining(), 0u);
        EXPECT_FALSE(read.HasReadFailed());
    }
}

TEST_F(SceneSpriteSaveLoad, SpritesSharingAnAnimationGetOneSharedAnimationBack)
{
    Core::ObjectPtr shared = Animation("/game/Animations/hero.png", "walk");
    Core::ObjectPtr own = Animation("/game/Animations/coin.png", "spin");
    Core::ObjectPtr group(CORE_NEW Engine::Group());
    // The first sprite holds the shared animation and one of its own; the second holds only the
    // shared one.
    Core::ObjectPtr first(CORE_NEW Sprite({shared, own}));
    Core::ObjectPtr second(CORE_NEW Sprite({shared}));
    group.GetAs<Engine::Group>()->AddChild(first);
    group.GetAs<Engine::Group>()->AddChild(second);
    Sprite& sprite = *first.GetAs<Sprite>();
    sprite.SetCurrentAnimation(1, true);
    sprite.SetCurrentFrame(1, false);
    sprite.SetModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    sprite.SetOpacity(0.5f);
    sprite.SetAnimationSpeed(2.0f);
    sprite.SetLoop(false);
    sprite.SetPlaying(true);
    // At a speed of 2, 0.125 seconds advances the frame timer by 0.25, less than the 0.5 delay of
    // frame 1, so the sprite stays on frame 1 with a timer of 0.25.
    sprite.Update(0.125f);
    sprite.SetFlipHorizontal(true);
    sprite.SetName("hero");

    Core::MemoryFile written;
    // The whole group is written, so both sprites, and the animation they share, go into one
    // record.
    written.WriteObject(group.Get());
    Core::MemoryFile file = Reopen(written);
    Core::ObjectPtr loaded(file.ReadObjectAs<Engine::Group>());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(file.GetRemaining(), 0u);

    Engine::Group& copy = *loaded.GetAs<Engine::Group>();
    const Sprite* a = dynamic_cast<const Sprite*>(copy.GetChild(0).Get());
    const Sprite* b = dynamic_cast<const Sprite*>(copy.GetChild(1).Get());
    ASSERT_TRUE(a && b);
    // The test expects the shared animation to come back as one object used by both sprites, not
    // as two copies.
    EXPECT_EQ(a->GetAnimation(0).Get(), b->GetAnimation(0).Get());
    EXPECT_NE(a->GetAnimation(0).Get(), a->GetAnimation(1).Get());
    EXPECT_EQ(a->GetParent(), &copy);
    EXPECT_EQ(a->GetName(), "hero");
    EXPECT_EQ(a->GetAnimationsCount(), 2u);
    EXPECT_EQ(a->GetCurrentAnimationIndex(), 1u);
    EXPECT_EQ(a->GetCurrentFrameIndex(), 1u);
    EXPECT_EQ(a->GetModulationColor().b, 0.3f);
    EXPECT_EQ(a->GetOpacity(), 0.5f);
    EXPECT_EQ(a->GetAnimationSpeed(), 2.0f);
    EXPECT_EQ(a->GetFrameTimer(), 0.25f);
    EXPECT_FALSE(a->GetLoop());
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(a->GetFlipHorizontal());
    EXPECT_FALSE(a->GetFlipVertical());
    // The loaded sprite draws the frame it was on.
    EXPECT_EQ(a->GetCurrentFrame().row, -4);
    // The loaded sprite's world matrix scales y by 8, the frame height of its current animation.
    EXPECT_EQ(a->ComputeWorldMatrix(Math::Matrix4x4()).m[5], 8.0f);

    const SpriteAnimation& spin = *a->GetAnimation(1).GetAs<SpriteAnimation>();
    EXPECT_EQ(spin.GetName(), "spin");
    EXPECT_EQ(spin.GetFramesCount(), 2u);
    EXPECT_EQ(spin.GetFrame(1).row, -4);
    EXPECT_EQ(spin.GetFrameWidth(), 16);
    EXPECT_EQ(spin.GetLoopEndingFrame(), 1u);
    // Without a resource folder the sheet is its stored name.
    EXPECT_EQ(spin.GetTexture().GetAs<Renderer::ITexture>()->GetFileName(), "coin.png");
}

TEST_F(SceneSpriteSaveLoad, SheetNamesLeavingTheResourceFolderAreRefused)
{
    // Parent steps with either separator, absolute paths with either separator, a climb out from a
    // subfolder, and an empty name.
    const char* names[] = {"../secret.png", "..\\..\\secret.png", "/etc/passwd", "\\etc\\passwd", "sub/../../x.png", ""};
    for (const char* name : names) {
        Core::MemoryFile file;
        WriteAnimationHead(file, 1, name);
        WriteAnimationTail(file);
        Core::MemoryFile read = Reopen(file);
        Core::ObjectPtr animation(read.ReadObjectAs<SpriteAnimation>());
        ASSERT_TRUE(animation) << name;
        // Each record still loads as an animation, but with no texture.
        EXPECT_FALSE(animation.GetAs<SpriteAnimation>()->GetTexture()) << name;
        // A sprite over it neither draws nor fails.
        Core::ObjectPtr sprite(CORE_NEW Sprite({animation}));
        sprite.GetAs<Sprite>()->Render();
        // Rendering a sprite whose animation has no texture must queue no blended item.
        EXPECT_TRUE(graph.GetRenderQueue().GetBlendedItems().empty());
    }
    Core::MemoryFile file;
    // A name that stays below the folder is accepted, and its backslash comes back as a forward
    // slash.
    WriteAnimationHead(file, 1, "Sheets\\hero.png");
    WriteAnimationTail(file);
    Core::MemoryFile read = Reopen(file);
    Core::ObjectPtr animation(read.ReadObjectAs<SpriteAnimation>());
    EXPECT_EQ(animation.GetAs<SpriteAnimation>()->GetTexture().GetAs<Renderer::ITexture>()->GetFileName(),
              "Sheets/hero.png");
}

TEST_F(SceneSpriteSaveLoad, HostileCountsAndShortRecordsChangeNothing)
{
    // An animation counting more frames than the file holds.
    Core::MemoryFile frames;
    WriteAnimationHead(frames, 0, "hero.png");
    WriteAnimationTail(frames);
    Core::MemoryFile huge;
    // The count comes first, so Load expects 0xFFFFFFF0 frames where the rest of the file holds
    // only a few dozen bytes; the read must fail and leave no frames and no texture.
    Core::File::WriteInt32(huge, uint32_t{0xFFFFFFF0});
    huge.Write(frames.GetData(), static_cast<int>(frames.GetLength()));
    Core::MemoryFile read = Reopen(huge);
    SpriteAnimation animation;
    animation.Load(&read);
    EXPECT_TRUE(read.HasReadFailed());
    EXPECT_EQ(animation.GetFramesCount(), 0u);
    EXPECT_FALSE(animation.GetTexture());

    // A sprite record cut anywhere after its node part leaves the sprite
    // part as it was.
    Core::ObjectPtr source(CORE_NEW Sprite({Animation("hero.png", "walk")}));
    source.GetAs<Sprite>()->SetOpacity(0.25f);
    Core::MemoryFile whole;
    source->Save(&whole);
    // The saved sprite is cut to every 7th length, from 0 up to one byte short of the whole
    // record, and each prefix is loaded into a new sprite.
    for (int cut = 0; cut < static_cast<int>(whole.GetLength()); cut += 7) {
        Core::MemoryFile shortFile(whole.GetData(), cut);
        Sprite sprite;
        sprite.Load(&shortFile);
        EXPECT_TRUE(shortFile.HasReadFailed()) << cut;
        EXPECT_EQ(sprite.GetAnimationsCount(), 0u) << cut;
        // A fresh sprite's opacity is 1; the 0.25 from the record must not be applied when the
        // load fails.
        EXPECT_EQ(sprite.GetOpacity(), 1.0f) << cut;
        // Update and Render must run without failing on the sprite left by a failed load.
        sprite.Update(1.0f);
        sprite.Render();
    }
}

TEST_F(SceneSpriteSaveLoad, AnObjectOfAnotherClassInTheAnimationListReadsAsNoAnimation)
{
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    Core::MemoryFile file;
    // The record is built by hand in the field order of a sprite, with an Engine::Node where the
    // single animation is expected.
    Engine::Node().Save(&file); // the sprite's node part
    Core::File::WriteInt32(file, uint32_t{1});
    file.WriteObject(node.Get());
    Core::File::WriteColor(file, Math::Color(1, 1, 1, 1));
    for (float value : {1.0f, 0.0f, 1.0f})
        Core::File::WriteInt32(file, value);
    // Animation and frame indices of 5 and 9, beyond the one entry in the list.
    for (uint32_t value : {5u, 9u}) // indices past everything
        Core::File::WriteInt32(file, value);
    for (int i = 0; i < 6; ++i)
        Core::File::WriteByte(file, true);
    Core::MemoryFile read = Reopen(file);
    Sprite sprite;
    sprite.Load(&read);
    // The read itself succeeds: the wrong class leaves an empty slot instead of failing the
    // record.
    EXPECT_FALSE(read.HasReadFailed());
    ASSERT_EQ(sprite.GetAnimationsCount(), 1u);
    EXPECT_FALSE(sprite.GetAnimation(0));
    sprite.Update(1.0f);
    // Updating and selecting animation 0 with an empty entry must not fail, and rendering must
    // queue nothing.
    sprite.SetCurrentAnimation(0, true);
    sprite.Update(1.0f);
    sprite.Render();
    EXPECT_TRUE(graph.GetRenderQueue().GetBlendedItems().empty());
}

// Under a display: the sheet comes from the application's resource folder.
TEST(SceneSpriteResourceFolder, SheetsLoadFromTheResourceFolderAndNeverAboveIt)
{
    SceneTest::GLWindow window;
    if (!window.IsOpen())
        GTEST_SKIP() << "no display";
    // mkdtemp fills in the X's with a unique name and creates the folder, so parallel runs do not
    // share files.
    char base[] = "/tmp/zorvel_sheets_XXXXXX";
    ASSERT_TRUE(mkdtemp(base));
    const std::string folder = std::string(base) + "/Animations";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Raw surface files: a 16-byte header (format, width, height, pitch),
    // then the pixels.
    auto writeSheet = [](const std::string& path, int32_t width) {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(out);
        // Width, height 4 and a pitch of 4 bytes per pixel; the pixels follow, all bytes 200.
        const int32_t header[4] = {0, width, 4, width * 4};
        std::fwrite(header, sizeof header, 1, out);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4 * 4, 200);
        std::fwrite(pixels.data(), 1, pixels.size(), out);
        std::fclose(out);
    };
    // The two sheets differ in width, 8 and 16, so the test can tell which file was loaded.
    writeSheet(folder + "/hero.raw", 8);
    writeSheet(std::string(base) + "/secret.raw", 16);
    // The resource folder is given with a backslash before Animations; the file name checked below
    // uses a forward slash.
    Engine::RenderingApplication::GetInstance()->SetResourceFolder((std::string(base) + "\\Animations").c_str());

    // "hero.raw" is inside the resource folder; "../secret.raw" names a file that exists, one
    // level above it.
    for (const char* name : {"hero.raw", "../secret.raw"}) {
        Core::MemoryFile file;
        WriteAnimationHead(file, 1, name);
        WriteAnimationTail(file);
        Core::MemoryFile read = Reopen(file);
        Core::ObjectPtr animation(read.ReadObjectAs<SpriteAnimation>());
        ASSERT_TRUE(animation);
        const Core::ObjectPtr sheet = animation.GetAs<SpriteAnimation>()->GetTexture();
        if (std::string(name) == "hero.raw") {
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet.GetAs<Renderer::ITexture>()->GetWidth(), 8);
            EXPECT_EQ(sheet.GetAs<Renderer::ITexture>()->GetFileName(), Core::String((folder + "/hero.raw").c_str()));
        } else {
            // The file above the resource folder is never loaded, even though it exists.
            EXPECT_FALSE(sheet);
        }
    }
    // The files are removed before their folders, since rmdir removes only empty folders.
    std::remove((folder + "/hero.raw").c_str());
    std::remove((std::string(base) + "/secret.raw").c_str());
    rmdir(folder.c_str());
    rmdir(base);
}

} // namespace
