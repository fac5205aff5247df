// Text in the game's default font drawn into a real window (under Xvfb with
// the software renderer): every pixel of a glyph's quad shows its cell of
// the glyph sheet, in the text's colour.
#include "Engine_BitmapFont.h"
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Renderer_Surface.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class TextPixels : public ::testing::Test {
protected:
    SceneTest::GLWindow window;
    Core::ObjectPtr graphRef;
    Engine::SceneGraph* graph = nullptr;
    Core::ObjectPtr font;

    void SetUp() override
    {
        if (!window.IsOpen())
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty());
        PAL::SetResourceRoot(root.c_str());
        graphRef = CORE_NEW Engine::SceneGraph(&window.GetRenderer());
        graph = graphRef.GetAs<Engine::SceneGraph>();
        graph->SetViewportCount(1);
        graph->SetViewportIndex(0);
        font = Engine::GetBitmapFont(Core::String());
    }

    void TearDown() override
    {
        graphRef.Reset();
        PAL::SetResourceRoot(nullptr);
    }

    // A HUD text at (x, y) from the window's centre.
    Engine::Text& AddText(const char* string, float x, float y, const Math::Color& color)
    {
        auto* holder = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, 0.0f);
        holder->SetLocalTransform(at);
        graph->AddChild(Core::ObjectPtr(holder));
        auto* text = CORE_NEW Engine::Text(string);
        text->SetFont(font);
        text->SetModulationColor(color);
        text->SetHUDObject(true);
        holder->AddChild(Core::ObjectPtr(text));
        return *text;
    }

    void RenderFrame()
    {
        Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
        graph->AddChild(camera);
        Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, SceneTest::GLWindow::Width,
                                                           SceneTest::GLWindow::Height));
        graph->UpdateAsCurrent(0.016f);
        graph->RenderThroughCamera(camera, viewport);
        window.ReadBack();
    }

    // Compares the quad of a single character drawn at (x, 0) from the
    // window's centre with its cell of the sheet: alpha times the colour.
    void ExpectCellDrawn(const Renderer::Surface& sheet, char character, int x, const Math::Color& color)
    {
        const auto& f = *font.GetAs<Engine::BitmapFont>();
        const int d = f.GetCellSize();
        Engine::BitmapFont::Glyph glyph;
        f.GetGlyph(character, glyph);
        const int index = character - 32;
        const int cellLeft = (index % 10) * d, cellTop = (index / 10) * d;
        const int left = SceneTest::GLWindow::Width / 2 + x - static_cast<int>(glyph.xOffset);
        const int top = SceneTest::GLWindow::Height / 2 + d - 1;
        int lit = 0;
        for (int ty = 0; ty < d; ++ty) {
            for (int tx = 0; tx < d; ++tx) {
                const int row = sheet.GetHeight() - 1 - (cellTop + ty);   // rows are stored bottom-up
                const int alpha = sheet.GetPixels()[(row * sheet.GetWidth() + cellLeft + tx) * 4 + 3];
                const std::array<int, 3> pixel = window.Pixel(left + tx, top - ty);
                const int expected[3] = {static_cast<int>(alpha * color.r + 0.5f), static_cast<int>(alpha * color.g + 0.5f),
                                         static_cast<int>(alpha * color.b + 0.5f)};
                for (int i = 0; i < 3; ++i)
                    ASSERT_NEAR(pixel[i], expected[i], 3) << character << " texel " << tx << ", " << ty;
                lit += alpha > 128 ? 1 : 0;
            }
        }
        // The cell holds a real glyph.
        EXPECT_GT(lit, 10) << character;
    }
};

TEST_F(TextPixels, TheDefaultFontIsLoadedOnceFromItsFilesAndCachedUnderTheEmptyName)
{
    ASSERT_TRUE(font);
    EXPECT_EQ(Engine::GetBitmapFont(Core::String()), font);
    ASSERT_NE(Engine::GetFontCache(), nullptr);
    EXPECT_EQ(Engine::GetFontCache()->count(Core::String()), 1u);
    const auto& f = *font.GetAs<Engine::BitmapFont>();
    EXPECT_EQ(f.GetName(), Core::String(PAL::GetResourceRoot() + "\\Resources\\Fonts\\DefaultFont\\DefaultFont"));
    // The metrics file is complete: 3300 + 2N bytes.
    FILE* file = std::fopen((FindProjectResourceRoot() + "/Resources/Fonts/DefaultFont/DefaultFont.fbf").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char count[4] = {};
    ASSERT_EQ(std::fread(count, 1, 4, file), 4u);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    const long n = count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24;
    EXPECT_EQ(size, 3300 + 2 * n);
    EXPECT_GT(f.GetCellSize(), 0);
    EXPECT_GT(f.GetLineHeight(), 0.0f);
    Engine::BitmapFont::Glyph m;
    f.GetGlyph('M', m);
    EXPECT_EQ(m.code, 'M');
    EXPECT_GT(m.advance, 0);
    EXPECT_LE(m.advance, f.GetCellSize());
}

TEST_F(TextPixels, GlyphsShowTheirSheetCellsInTheTextColour)
{
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f), orange(1.0f, 0.5f, 0.0f, 1.0f);
    AddText("H", 0.0f, 0.0f, white);
    AddText("g", 100.0f, 0.0f, orange);
    AddText("&", -200.0f, 0.0f, white);
    RenderFrame();
    const Renderer::Surface sheet(font.GetAs<Engine::BitmapFont>()->GetName() + ".png");
    ASSERT_EQ(sheet.GetWidth(), sheet.GetHeight());
    ExpectCellDrawn(sheet, 'H', 0, white);
    ExpectCellDrawn(sheet, 'g', 100, orange);
    ExpectCellDrawn(sheet, '&', -200, white);
}

TEST_F(TextPixels, AStringIsDrawnLeftToRightAndLineByLine)
{
    // "II\nI": the second I repeats the first one advance to the right; the
    // line feed puts the third one line height lower, under the first.
    AddText("II\nI", 0.0f, 0.0f, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    RenderFrame();
    const auto& f = *font.GetAs<Engine::BitmapFont>();
    Engine::BitmapFont::Glyph glyph;
    f.GetGlyph('I', glyph);
    const int advance = glyph.advance;
    const int lineHeight = static_cast<int>(f.GetLineHeight());
    // A row a few pixels above the first line's baseline, which lies
    // "ascent" (header value 6) below the top of the cell.
    const int row = SceneTest::GLWindow::Height / 2 + f.GetCellSize() - f.GetHeaderValue(6) + 4;
    auto lit = [&](int x, int y) { return window.Pixel(x, y)[0] > 128; };
    int stemColumns = 0;
    for (int x = 640; x < 640 + advance; ++x) {
        EXPECT_EQ(lit(x, row), lit(x + advance, row)) << "column " << x;
        EXPECT_EQ(lit(x, row - lineHeight), lit(x, row)) << "column " << x;
        EXPECT_FALSE(lit(x + advance, row - lineHeight)) << "column " << x;
        stemColumns += lit(x, row) ? 1 : 0;
    }
    EXPECT_GE(stemColumns, 1);
    EXPECT_LT(stemColumns, advance);
}

TEST(TextFontCache, GoesWithTheRenderingApplication)
{
    {
        SceneTest::GLWindow window;
        if (!window.IsOpen())
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        EXPECT_NE(Engine::GetFontCache(), nullptr);
    }
    EXPECT_EQ(Engine::GetFontCache(), nullptr);
}

} // namespace
