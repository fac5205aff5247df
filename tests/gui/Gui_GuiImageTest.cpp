// Skin images: reading .gui files (hostile ones refused), the nine-part
// layout, and rebuilding the screen objects only when something changed.
#include "Gui_GuiImage.h"
#include "Gui_Paths.h"
#include "GuiTestSupport.h"
#include "Internal_RenderQueue.h"
#include "Renderer_ITexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using GUI::GuiImage;

// Writes a skin's .gui file: the count, then the given floats.
std::string WriteSkin(const std::string& name, int32_t count, const std::vector<float>& values, size_t cut = 0)
{
    // Files go to a folder under the system temp directory, which is created if missing; the
    // caller gets the path without the .gui suffix.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorvel_gui_skins";
    std::filesystem::create_directories(folder);
    const std::string base = (folder / name).string();
    // The file is a 4-byte count, then each float as 4 raw bytes in native byte order. cut drops
    // that many bytes from the end; e.g. two frames of 8 floats make 4 + 64 = 68 bytes, and cut 1
    // leaves 67.
    std::vector<unsigned char> bytes(4 + 4 * values.size());
    std::memcpy(bytes.data(), &count, 4);
    std::memcpy(bytes.data() + 4, values.data(), 4 * values.size());
    bytes.resize(bytes.size() - cut);
    FILE* file = std::fopen((base + ".gui").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return base;
}

// The frame of the worked example: region 64 x 32, borders 8.
const std::vector<float> ExampleFrame = {0, 0, 64, 32, 8, 56, 8, 24};

class SkinImages : public ::testing::Test {
protected:
    GuiTest::World world;
};

TEST_F(SkinImages, FrameFilesWithBadCountsGiveNoFrames)
{
    std::vector<float> twoFrames = ExampleFrame;
    twoFrames.insert(twoFrames.end(), ExampleFrame.begin(), ExampleFrame.end());
    struct Case { const char* name; int32_t count; size_t cut; uint32_t frames; };
    // Two frames' floats are always written; only the declared count and the cut change. Only
    // count 2 with nothing cut yields frames; a negative, huge, zero or too large count, or a
    // frame one byte short, yields none.
    const Case cases[] = {
        {"whole", 2, 0, 2},
        {"negative", -1, 0, 0},
        {"huge", 0x7FFFFFFF, 0, 0},
        {"longer_than_file", 3, 0, 0},
        {"cut_inside_a_frame", 2, 1, 0},
        {"zero", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const GuiImage image(Core::String(WriteSkin(c.name, c.count, twoFrames, c.cut).c_str()), 100, 50);
        EXPECT_EQ(image.GetFrameCount(), c.frames) << c.name;
    }
    // A path with no file behind it gives zero frames instead of failing.
    const GuiImage missing(Core::String("/nonexistent/skin"), 100, 50);
    EXPECT_EQ(missing.GetFrameCount(), 0u);
}

TEST_F(SkinImages, NinePartsFollowTheBordersAndClampWhenTooSmall)
{
    const Core::String path(WriteSkin("example", 1, ExampleFrame).c_str());
    // With 8-pixel borders on a 200 x 100 image at (10, 20), the centre starts at (18, 28) and is
    // 200 - 16 = 184 wide and 100 - 16 = 84 high. The top-left corner sits at y 112 = 20 + 100 -
    // 8, since y grows upward.
    GuiImage large(path, 200, 100);
    large.SetPosition({10, 20});
    const GUI::NRectangle& centre = large.GetPart(4);
    EXPECT_EQ(centre, GUI::NRectangle(18, 28, 184, 84));
    EXPECT_EQ(large.GetPart(0), GUI::NRectangle(10, 112, 8, 8)) << "top-left corner";
    EXPECT_EQ(large.GetPart(8), GUI::NRectangle(202, 20, 8, 8)) << "bottom-right corner";

    // A 10 x 10 image is smaller than two 8-pixel borders. The centre and the edges shrink to zero
    // while the corners keep 8 x 8; e.g. the top-right corner starts at (12, 22) = (10 + 10 - 8,
    // 20 + 10 - 8).
    GuiImage small(path, 10, 10);
    small.SetPosition({10, 20});
    EXPECT_EQ(small.GetPart(4).GetWidth(), 0.0f);
    EXPECT_EQ(small.GetPart(4).GetHeight(), 0.0f);
    EXPECT_EQ(small.GetPart(2), GUI::NRectangle(12, 22, 8, 8)) << "top-right corner";
    EXPECT_EQ(small.GetPart(1).GetWidth(), 0.0f) << "top edge";
}

TEST_F(SkinImages, ContextsAreRebuiltOnlyAfterAChange)
{
    std::vector<float> frames = ExampleFrame;
    frames.insert(frames.end(), ExampleFrame.begin(), ExampleFrame.end());
    GuiImage image(Core::String(WriteSkin("rebuild", 2, frames).c_str()), 200, 100);
    const GUI::NRectangle clip(0, 0, 1280, 720);
    // The first draw builds one screen object per part, nine in all, and clears the dirty flag.
    image.Draw(clip);
    EXPECT_FALSE(image.IsDirty());
    EXPECT_EQ(world.Queue().GetScreenObjects().size(), 9u) << "nine valid parts";

    // Setting the current frame, or frame 2 when only frames 0 and 1 exist, leaves the image
    // clean; only a real change of frame marks it dirty.
    image.SetFrame(0);  // the current one
    image.SetFrame(2);  // out of range
    EXPECT_FALSE(image.IsDirty());
    image.SetFrame(1);
    EXPECT_TRUE(image.IsDirty());
    image.Draw(clip);
    EXPECT_FALSE(image.IsDirty());
    // A different clip rectangle is rebuilt inside Draw, so the image is clean again when Draw
    // returns.
    image.Draw(GUI::NRectangle(0, 0, 100, 100));
    EXPECT_FALSE(image.IsDirty()) << "a new clip rebuilds once, at once";

    // The queue is emptied so the check below sees only this draw; an image at (5000, 5000) lies
    // outside the 1280 x 720 clip and adds nothing.
    world.Queue().ClearScreenObjects();
    image.SetPosition({5000, 5000});
    image.Draw(clip);
    EXPECT_TRUE(world.Queue().GetScreenObjects().empty()) << "wholly outside the clip";
}

TEST_F(SkinImages, ReskinningKeepsTheFrameWhenTheNewSkinHasIt)
{
    std::vector<float> three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), ExampleFrame.begin(), ExampleFrame.end());
    GuiImage image(Core::String(WriteSkin("three", 3, three).c_str()), 120, 60);
    // Frame 2 and half opacity are set before cloning. A skin with three frames keeps frame 2 and
    // a skin with one falls back to frame 0, while opacity and width carry over.
    image.SetFrame(2);
    image.SetOpacity(0.5f);
    const Core::ObjectPtr same = image.CloneWithSkin(Core::String(WriteSkin("alsothree", 3, three).c_str()));
    const Core::ObjectPtr fewer = image.CloneWithSkin(Core::String(WriteSkin("one", 1, ExampleFrame).c_str()));
    EXPECT_EQ(same.GetAs<GuiImage>()->GetFrame(), 2u);
    EXPECT_EQ(fewer.GetAs<GuiImage>()->GetFrame(), 0u);
    EXPECT_EQ(fewer.GetAs<GuiImage>()->GetOpacity(), 0.5f);
    EXPECT_EQ(fewer.GetAs<GuiImage>()->GetWidth(), 120.0f);
}

TEST_F(SkinImages, EveryDefaultSkinHasFramesAndATexture)
{
    for (const char* name :
         {"DefaultButtonSkin", "DefaultFormSkin", "DefaultCheckBoxSkin", "DefaultRadioButtonSkin",
          "DefaultHorizontalScroolbarSkin", "DefaultVerticalScroolbarSkin", "DefaultListSkin", "DefaultComboBoxSkin",
          "DefaultProgressBarSkin", "DefaultGroupBoxSkin", "DefaultLabelSkin", "DefaultTextBoxSkin",
          "DefaultTextEditSkin", "DefaultPictureBoxSkin"}) {
        // Each named default skin must resolve to a file with at least two frames and a texture of
        // nonzero width.
        const GuiImage image(GUI::GetSkinPathFromName(name), 64, 32);
        EXPECT_GE(image.GetFrameCount(), 2u) << name;
        EXPECT_GT(image.GetTexture().GetAs<Renderer::ITexture>()->GetWidth(), 0) << name;
    }
}

} // namespace
