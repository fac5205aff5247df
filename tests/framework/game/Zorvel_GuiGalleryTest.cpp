// The GUI gallery: a running Game whose level shows every widget at once
// on a real window (under Xvfb). With ZORVEL_GUI_GALLERY set to a file
// name, the window is also written there as a PNG (the README's picture).
#include "GameTestSupport.h"
#include "GuiGalleryFactory.h"
#include "Renderer_IRenderer.h"
#include "Zorvel_Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

using Rgb = std::vector<int>;

class GuiGallery : public GameTest::WindowedGameFixture {
protected:
    void SetUp() override
    {
        SetUpWindow(Width, Height, nullptr);
        if (!ReadyToStart())
            return;
        game_ = CORE_NEW Zorvel::Game(CORE_NEW GuiGalleryFactory(Width, Height), Engine::ApplicationSettings(Width, Height), 0);
    }

    // The window's pixels, bottom row first, three bytes each.
    void Run(int frames)
    {
        Frames(frames);
        pixels_.assign(static_cast<size_t>(Width) * Height * 3, 0);
        Game().GetRenderer()->ReadPixels(pixels_);
    }

    Rgb Pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 3;
        return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
    }

    void WritePicture(const char* fileName) const
    {
        // PNG rows run top to bottom.
        stbi_flip_vertically_on_write(1);
        stbi_write_png(fileName, Width, Height, 3, pixels_.data(), Width * 3);
    }

    std::vector<uint8_t> pixels_;
};

TEST_F(GuiGallery, ShowsEveryWidgetAtOnce)
{
    Run(40);
    if (const char* picture = std::getenv("ZORVEL_GUI_GALLERY"))
        WritePicture(picture);
    // Places on the screen: the form's client area starts at (18, 18).
    const Rgb green{60, 160, 60};
    EXPECT_EQ(Pixel(18 + 10 + 8, 18 + 175 + 12), green) << "the progress bar's first block";
    EXPECT_EQ(Pixel(18 + 10 + 1 + 16 * 6 + 8, 18 + 175 + 12), green) << "60 of 100 in 13 blocks fills 7.8: seven";
    EXPECT_EQ(Pixel(18 + 10 + 1 + 16 * 7 + 8, 18 + 175 + 12), (Rgb{236, 236, 236})) << "the eighth is empty";
    EXPECT_EQ(Pixel(18 + 10 + 12 + 6, 18 + 260 + 70 + 6), green) << "the checked box";
    EXPECT_EQ(Pixel(18 + 10 + 12 + 6, 18 + 260 + 45 + 6), green) << "the first radio button, checked at start";
    EXPECT_EQ(Pixel(18 + 230 + 120, 18 + GuiGalleryLevel::ListTop + 160 - 8), (Rgb{49, 106, 197}))
        << "the list's selected first row";
    EXPECT_NE(Pixel(18 + 400 + 95, 18 + 250 + 80), (Rgb{236, 236, 236})) << "the picture over the picture box";
}

} // namespace
