// Bitmap fonts read from a synthetic metrics file and sheet: the file
// layout, the cell grid, glyph look-up, measuring, and metrics files that
// are short or carry hostile counts.
#include "Core_ObjectPtr.h"
#include "Engine_BitmapFont.h"
#include "FontTestSupport.h"
#include "HostileImageFile.h"
#include "PAL_Paths.h"
#include "Renderer_ITexture.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using Engine::BitmapFont;

// Each test constructs its own gl and folder, so fonts loaded through Load are written under that
// test's folder and never shared with another test.
class BitmapFonts : public ::testing::Test {
protected:
    SceneTest::NoOpGL gl;
    FontTest::TempFolder folder;

    // A font loaded from the metrics bytes and a sheet of that width.
    Core::ObjectPtr Load(const std::vector<uint8_t>& metrics, int32_t sheetWidth = 100)
    {
        // WriteFont returns a base path without extension; the font takes its metrics from base +
        // ".fbf" and its sheet from base + ".png", the two files that later tests delete to see
        // each one missing.
        return Core::ObjectPtr(CORE_NEW BitmapFont(
            Core::String(FontTest::WriteFont(folder, "Font", metrics, sheetWidth).c_str())));
    }

    // These are the standard metrics on the default 100-pixel sheet; their cell size of 10 makes
    // each cell a tenth of the sheet.
    Core::ObjectPtr LoadStandard() { return Load(FontTest::EncodeMetrics(FontTest::StandardMetrics())); }

    // Checks a font that read no metrics: every header value, the code, advance and width of each
    // glyph from 32 to 127, the cell size and the line height must all be zero.
    static void ExpectNoMetrics(const BitmapFont& font)
    {
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(font.GetHeaderValue(i), 0) << "header value " << i;
        for (int c = 32; c < 128; ++c) {
            BitmapFont::Glyph g;
            font.GetGlyph(static_cast<char>(c), g);
            EXPECT_EQ(g.code, 0);
            EXPECT_EQ(g.advance, 0);
            EXPECT_EQ(g.width, 0);
        }
        // Every rectangle is empty but those of line feeds (1 wide) and
        // whitespace (1 high).
        float width = -1.0f, height = -1.0f;
        // With every glyph zeroed, only the unit sides of the line-feed and whitespace rectangles
        // can give the bounds a size, so exactly 1 by 1 shows that nothing else was read.
        font.MeasureString("Any text\n\tmore", width, height);
        EXPECT_EQ(width, 1.0f);
        EXPECT_EQ(height, 1.0f);
        EXPECT_EQ(font.GetCellSize(), 0);
        EXPECT_EQ(font.GetLineHeight(), 0.0f);
    }
};

// The header's eight four-byte values fill bytes 14 to 45, so the first record's code sits at 46;
// the remaining 3310 - 46 = 3264 bytes are 96 records of 34 bytes, one per code from 32 to 127.
TEST_F(BitmapFonts, MetricsAreReadAfterTheLeadingValues)
{
    const std::vector<uint8_t> bytes = FontTest::EncodeMetrics(FontTest::StandardMetrics());
    // Five leading values: header value 1 at 14, the first record at 46.
    ASSERT_EQ(bytes.size(), 3310u);
    EXPECT_EQ(bytes[14], 101);
    EXPECT_EQ(bytes[46], 32);
    Core::ObjectPtr ref = Load(bytes);
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    // GetHeaderValue numbers the values from 1, so header[i] is value i + 1; here value 4 (10) is
    // the cell size and value 7 (12) is the line height.
    const int32_t header[8] = {101, 2, 103, 10, 105, 6, 12, 108};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(font.GetHeaderValue(i + 1), header[i]);
    // Numbers outside 1 to 8 give 0.
    EXPECT_EQ(font.GetHeaderValue(0), 0);
    EXPECT_EQ(font.GetHeaderValue(9), 0);
    EXPECT_EQ(font.GetCellSize(), 10);
    EXPECT_EQ(font.GetLineHeight(), 12.0f);

    BitmapFont::Glyph b;
    font.GetGlyph('B', b);
    EXPECT_EQ(b.code, 'B');
    EXPECT_EQ(b.width, 6);
    EXPECT_EQ(b.advance, 7);
    EXPECT_EQ(b.height, 8);
    EXPECT_EQ(b.xOffset, 0.5f);
    EXPECT_EQ(b.lead, 2);
    BitmapFont::Glyph last;
    // Code 127 still has its own record, so the table covers 32 to 127 inclusive.
    font.GetGlyph(127, last);
    EXPECT_EQ(last.code, 127);
}

// Any code outside 32 to 127, tab and line feed included, yields both the space's record and the
// space's cell.
TEST_F(BitmapFonts, CharactersOutside32To127UseTheSpace)
{
    Core::ObjectPtr ref = LoadStandard();
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    float spaceCell[8];
    font.GetGlyphTexCoords(' ', spaceCell);
    // Codes 128 to 255 pass through static_cast<char>, which gives negative values where char is
    // signed; the space must come back either way.
    for (int c : {0, 9, 10, 31, 128, 146, 200, 255}) {
        BitmapFont::Glyph g;
        font.GetGlyph(static_cast<char>(c), g);
        EXPECT_EQ(g.code, 32) << c;
        float cell[8];
        font.GetGlyphTexCoords(static_cast<char>(c), cell);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(cell[i], spaceCell[i]) << c;
    }
}

// Index = code - 32, column = index % 10, row = index / 10. For example, 'A' (65) is index 33,
// column 3, row 3, so u runs from 0.3 to 0.4 and v from 0.6 to 0.7, because rows count down from v
// = 1.
TEST_F(BitmapFonts, CellsRunTenPerRowDownFromTheTopLeft)
{
    // Sheet 100 pixels wide, cells of 10: a cell is a tenth of the sheet.
    Core::ObjectPtr ref = LoadStandard();
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    struct Case {
        char character;
        int column;
        int row;
    };
    for (const Case& c : {Case{' ', 0, 0}, Case{'!', 1, 0}, Case{'*', 0, 1}, Case{'A', 3, 3}, Case{127, 5, 9}}) {
        float cell[8];
        font.GetGlyphTexCoords(c.character, cell);
        const float u0 = c.column * 10 / 100.0f, u1 = (c.column * 10 + 10) / 100.0f;
        const float vt = (100 - c.row * 10) / 100.0f, vb = (100 - c.row * 10 - 10) / 100.0f;
        // The eight values are four corners, bottom-left, bottom-right, top-right and top-left,
        // each given as u then v.
        const float expected[8] = {u0, vb, u1, vb, u1, vt, u0, vt};
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(cell[i], expected[i]) << "character " << int(c.character) << " value " << i;
    }
}

TEST_F(BitmapFonts, MeasuresStringsLineByLine)
{
    Core::ObjectPtr ref = LoadStandard();
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    struct Case {
        const char* text;
        float width;
        float height;
    };
    // Pen y starts at the cell size (10); a glyph's rectangle starts at
    // pen y - (6 + 2) + its y offset, whitespace at pen y - 2 with height 1.
    const Case cases[] = {
        {"", 0, 0},
        {"\t", 16, 1},          // four space advances
        {" ", 4, 1},
        {"A", 7, 9},
        {"AB", 16, 10},         // B: pen 8 + lead 2, width 6; y from 2 to 12
        {" A", 11, 9},
        {"A\rA", 7, 9},         // the carriage return takes the pen back
        {"\rA", 7, 12},         // ... and leaves the starting rectangle at 0
        {"A\nA", 15, 21},       // the line feed keeps pen x, adds 12 to pen y
        {"\xC8", 4, 5},         // byte 200: the space's record, as a glyph
    };
    // The outputs start at -1, so a call that writes nothing fails, even for the empty string
    // whose expected size is 0 by 0.
    for (const Case& c : cases) {
        float width = -1.0f, height = -1.0f;
        font.MeasureString(c.text, width, height);
        EXPECT_EQ(width, c.width) << '"' << c.text << '"';
        EXPECT_EQ(height, c.height) << '"' << c.text << '"';
    }
}

// Rectangles are x, y, width, height: a spans x 0 to 7 and y 3 to 12, and b spans x 10 to 16 and y
// 2 to 10. Their union therefore runs over x 0 to 16 and y 2 to 12, giving width 16 and height 10.
TEST_F(BitmapFonts, RectanglesUniteToTheirCommonBounds)
{
    const BitmapFont::Rectangle a{0, 3, 7, 9}, b{10, 2, 6, 8};
    const BitmapFont::Rectangle both = Engine::UniteRectangles(a, b);
    EXPECT_EQ(both.x, 0.0f);
    EXPECT_EQ(both.y, 2.0f);
    EXPECT_EQ(both.width, 16.0f);
    EXPECT_EQ(both.height, 10.0f);
}

TEST_F(BitmapFonts, IncompleteOrHostileMetricsLeaveEveryMetricAtZero)
{
    const std::vector<uint8_t> good = FontTest::EncodeMetrics(FontTest::StandardMetrics());
    // Writes the count little-endian into bytes 0 to 3 of a copy of the good file; converting to
    // uint32_t first turns a negative count such as INT32_MIN into its modulo-2^32 bytes before
    // shifting.
    auto withCount = [&](int32_t count) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // "one byte short" and "cut in the header" still carry the count and part of the header, yet
    // every value must read as zero, so a metrics file is taken whole or not at all.
    const Case cases[] = {
        {"empty file", {}},
        {"only part of the count", {5, 0}},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"negative count", withCount(-1)},
        {"most negative count", withCount(INT32_MIN)},
        {"count past the end", withCount(6)},
        {"huge count", withCount(INT32_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::ObjectPtr ref = Load(c.bytes);
        ExpectNoMetrics(*ref.GetAs<BitmapFont>());
    }
}

// With the metrics file deleted, the sheet still loads at its 100-pixel width, and GetName keeps
// the base path exactly as it was passed.
TEST_F(BitmapFonts, AMissingMetricsFileKeepsTheSheetAndReadsNothing)
{
    const std::string base = FontTest::WriteFont(folder, "Font", {}, 100);
    std::remove((base + ".fbf").c_str());
    Core::ObjectPtr ref(CORE_NEW BitmapFont(Core::String(base.c_str())));
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    ExpectNoMetrics(font);
    EXPECT_EQ(font.GetTexture().GetAs<Renderer::ITexture>()->GetWidth(), 100);
    EXPECT_EQ(font.GetName(), Core::String(base.c_str()));
}

TEST_F(BitmapFonts, BytesAfterTheRecordsAreIgnored)
{
    std::vector<uint8_t> bytes = FontTest::EncodeMetrics(FontTest::StandardMetrics());
    bytes.insert(bytes.end(), 40, 0xFF);
    Core::ObjectPtr ref = Load(bytes);
    EXPECT_EQ(ref.GetAs<BitmapFont>()->GetCellSize(), 10);
}

// Header values 2, 4, 6 and 7 and four fields of every record are set to the int32 extremes.
TEST_F(BitmapFonts, HostileMetricValuesMeasureWithoutFault)
{
    FontTest::Metrics metrics = FontTest::StandardMetrics();
    metrics.header[1] = INT32_MIN;
    metrics.header[3] = INT32_MAX;
    metrics.header[5] = INT32_MAX;
    metrics.header[6] = INT32_MIN;
    for (FontTest::GlyphRecord& g : metrics.glyphs) {
        g.width = INT32_MAX;
        g.advance = INT32_MIN;
        g.lead = INT32_MAX;
        g.yOffset = INT32_MIN;
    }
    Core::ObjectPtr ref = Load(FontTest::EncodeMetrics(metrics));
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    // The values are kept as the file gives them; arithmetic on them is
    // done in floats, so extreme values give extreme sizes, not faults.
    EXPECT_EQ(font.GetCellSize(), INT32_MAX);
    EXPECT_EQ(font.GetHeaderValue(7), INT32_MIN);
    float width = 0.0f, height = 0.0f;
    font.MeasureString("Ab \t\n\r\xFFz", width, height);
    EXPECT_GT(width, 1e9f);
    // The cell size is INT32_MAX, so 'z' (index 90, column 0) has u1 = (0 + 2147483647) / 100,
    // about 2.1e7, well past the 1e6 bound.
    float cell[8];
    font.GetGlyphTexCoords('z', cell);
    EXPECT_GT(cell[2], 1e6f);
}

// Removing the .png leaves a 256-pixel test pattern, and cells scale by that width: '!' is in
// column 1, so u0 = 10 / 256, and the top of row 0, the sixth value, is v = 1.
TEST_F(BitmapFonts, AMissingSheetGivesTheTestPatternAndCellsFollowItsWidth)
{
    const std::string base = FontTest::WriteFont(folder, "Font", FontTest::EncodeMetrics(FontTest::StandardMetrics()), 100);
    std::remove((base + ".png").c_str());
    Core::ObjectPtr ref(CORE_NEW BitmapFont(Core::String(base.c_str())));
    const BitmapFont& font = *ref.GetAs<BitmapFont>();
    EXPECT_EQ(font.GetTexture().GetAs<Renderer::ITexture>()->GetWidth(), 256);
    float cell[8];
    font.GetGlyphTexCoords('!', cell);
    EXPECT_FLOAT_EQ(cell[0], 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(cell[5], 1.0f);
}

TEST_F(BitmapFonts, ASheetClaimingAHugeImageGivesTheTestPattern)
{
    // The sheet's file is read by its content: a few bytes claiming 16384 x
    // 4096 pixels, as PNG or as JPEG, are a damaged image like any other.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"PNG", HostileImage::HugePng()}, {"JPEG", HostileImage::HugeJpeg()}};
    for (const Case& c : cases) {
        // Each case writes a fresh font and then replaces its sheet with the damaged bytes; both
        // width and height must come out as 256.
        const std::string base
            = FontTest::WriteFont(folder, "Font", FontTest::EncodeMetrics(FontTest::StandardMetrics()), 100);
        std::ofstream(base + ".png", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        Core::ObjectPtr ref(CORE_NEW BitmapFont(Core::String(base.c_str())));
        const BitmapFont& font = *ref.GetAs<BitmapFont>();
        EXPECT_EQ(font.GetTexture().GetAs<Renderer::ITexture>()->GetWidth(), 256) << c.what;
        EXPECT_EQ(font.GetTexture().GetAs<Renderer::ITexture>()->GetHeight(), 256) << c.what;
    }
}

// The resource root is cleared right after construction, yet GetName still shows it, so the
// default path is fixed when the font is built.
TEST_F(BitmapFonts, TheEmptyNameIsTheDefaultFontBelowTheResourceFolder)
{
    PAL::SetResourceRoot(folder.Path().c_str());
    Core::ObjectPtr ref(CORE_NEW BitmapFont(Core::String()));
    PAL::SetResourceRoot(nullptr);
    EXPECT_EQ(ref.GetAs<BitmapFont>()->GetName(),
              Core::String((folder.Path() + "\\Resources\\Fonts\\DefaultFont\\DefaultFont").c_str()));
}

// With no font cache, two look-ups of one path must yield two distinct fonts, each read in full
// with cell size 10; the first assertion stops the test if a cache is set.
TEST_F(BitmapFonts, WithoutARenderingApplicationEachLookUpLoadsItsOwnFont)
{
    ASSERT_EQ(Engine::GetFontCache(), nullptr);
    const std::string base = FontTest::WriteFont(folder, "Font", FontTest::EncodeMetrics(FontTest::StandardMetrics()), 100);
    Core::ObjectPtr first = Engine::GetBitmapFont(Core::String(base.c_str()));
    Core::ObjectPtr second = Engine::GetBitmapFont(Core::String(base.c_str()));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(second.GetAs<BitmapFont>()->GetCellSize(), 10);
}

} // namespace
