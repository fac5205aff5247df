// Makes an engine bitmap font from a TrueType font: a square glyph sheet
// (".png", white glyphs whose alpha is the coverage) and its metrics file
// (".fbf"). See README.md beside this file for the layout and how to
// re-make the game's default font.
//
// Cells are square, ten per row, character 32 at the top-left: the sheet
// holds the bytes 32 to 255 of Windows-1252 (cell index = byte - 32); bytes
// the code page leaves undefined, and 127, stay empty. The metrics file
// carries the records of the bytes 32 to 127 where every reader expects
// them, and the records of the bytes 128 to 255 in its leading block of
// 16-bit values, which readers skip.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FirstChar = 32;
constexpr int BasicCount = 96;     // 32..127: the records every reader reads
constexpr int CharCount = 224;     // 32..255: the cells of the sheet
constexpr int CellsPerRow = 10;
constexpr int RecordSize = 34;

const char* const Usage =
    "usage: fontgen [--font FILE.ttf] [--size PIXELS] [--out BASE]\n"
    "  Writes BASE.png (glyph sheet) and BASE.fbf (metrics).\n"
    "  --font  TrueType font (default /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)\n"
    "  --size  em size in pixels (default 15)\n"
    "  --out   output path without extension (default Resources/Fonts/DefaultFont/DefaultFont)\n"
    "Re-make the default font from the project's top folder with tools/fontgen/make_default_font.sh\n";

// Unicode code points of the Windows-1252 bytes 128..159; 0 where the code
// page defines no character. The bytes 160..255 equal their code points.
const uint16_t HighControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point of a byte, 0 when nothing is drawn for it.
int CodePointOf(int byte)
{
    if (byte == 127)
        return 0;
    if (byte >= 128 && byte < 160)
        return HighControlBlock[byte - 128];
    return byte;
}

struct Options {
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string out = "Resources/Fonts/DefaultFont/DefaultFont";
    int size = 15;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (flag == "--font")
            options.font = value;
        else if (flag == "--out")
            options.out = value;
        else if (flag == "--size")
            options.size = std::atoi(value);
        else
            return false;
    }
    return options.size > 0 && options.size <= 256;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return !bytes.empty();
}

// Where one glyph's ink lies relative to its pen position (y down).
struct GlyphBox {
    int codePoint = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int advance = 0;
};

// One glyph record as the metrics file stores it.
struct Record {
    uint16_t code = 0;
    int32_t width = 0;
    int32_t advance = 0;
    int32_t height = 0;
    float xOffset = 0.0f;
    int32_t lead = 0;
    int32_t yOffset = 0;
};

// The font's vertical metrics in whole pixels and the cell layout.
struct Layout {
    int ascent = 0;      // baseline below the cell's top
    int descent = 0;
    int lineHeight = 0;
    int padLeft = 0;     // pen position right of the cell's left edge
    int cell = 0;
    int sheet = 0;
};

void AppendInt32(std::vector<unsigned char>& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void AppendUInt16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void AppendFloat(std::vector<unsigned char>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(out, static_cast<int32_t>(bits));
}

void AppendRecord(std::vector<unsigned char>& out, const Record& record)
{
    AppendUInt16(out, record.code);
    AppendInt32(out, record.width);
    AppendInt32(out, record.advance);
    AppendInt32(out, record.height);
    AppendInt32(out, 0);
    AppendInt32(out, 0);
    AppendFloat(out, record.xOffset);
    AppendInt32(out, record.lead);
    AppendInt32(out, record.yOffset);
}

int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

std::vector<GlyphBox> MeasureGlyphs(const stbtt_fontinfo& font, float scale)
{
    std::vector<GlyphBox> boxes(CharCount);
    for (int i = 0; i < CharCount; ++i) {
        GlyphBox& box = boxes[static_cast<size_t>(i)];
        box.codePoint = CodePointOf(FirstChar + i);
        const int lookup = box.codePoint ? box.codePoint : ' ';
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, lookup, &advance, &bearing);
        box.advance = static_cast<int>(std::lround(advance * scale));
        if (box.codePoint > ' ' && stbtt_FindGlyphIndex(&font, box.codePoint) != 0)
            stbtt_GetCodepointBitmapBox(&font, box.codePoint, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
        else
            box.codePoint = 0;
    }
    return boxes;
}

Layout ComputeLayout(const stbtt_fontinfo& font, float scale, const std::vector<GlyphBox>& boxes)
{
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    Layout layout;
    layout.ascent = static_cast<int>(std::ceil(ascent * scale));
    layout.descent = static_cast<int>(std::ceil(-descent * scale));
    layout.lineHeight = layout.ascent + layout.descent + static_cast<int>(std::lround(lineGap * scale));
    int right = 0;
    for (const GlyphBox& box : boxes) {
        if (!box.codePoint)
            continue;
        layout.padLeft = std::max(layout.padLeft, -box.x0);
        right = std::max(right, box.x1);
    }
    layout.cell = std::max(layout.ascent + layout.descent, layout.padLeft + right);
    const int rows = (CharCount + CellsPerRow - 1) / CellsPerRow;
    layout.sheet = NextPowerOfTwo(std::max(rows, CellsPerRow) * layout.cell);
    return layout;
}

// Draws each glyph into its cell (alpha = coverage, colour white); returns
// the number of glyphs whose ink had to be cut at the cell's edge.
int DrawSheet(const stbtt_fontinfo& font, float scale, const std::vector<GlyphBox>& boxes, const Layout& layout,
              std::vector<unsigned char>& rgba)
{
    const int w = layout.sheet;
    rgba.assign(static_cast<size_t>(w) * w * 4, 0);
    for (size_t p = 0; p < rgba.size(); p += 4)
        rgba[p] = rgba[p + 1] = rgba[p + 2] = 255;
    int clipped = 0;
    for (int i = 0; i < CharCount; ++i) {
        const GlyphBox& box = boxes[static_cast<size_t>(i)];
        const int gw = box.x1 - box.x0, gh = box.y1 - box.y0;
        if (!box.codePoint || gw <= 0 || gh <= 0)
            continue;
        std::vector<unsigned char> coverage(static_cast<size_t>(gw) * gh);
        stbtt_MakeCodepointBitmap(&font, coverage.data(), gw, gh, gw, scale, scale, box.codePoint);
        const int cellLeft = (i % CellsPerRow) * layout.cell;
        const int cellTop = (i / CellsPerRow) * layout.cell;
        bool cut = false;
        for (int y = 0; y < gh; ++y) {
            for (int x = 0; x < gw; ++x) {
                const int cx = layout.padLeft + box.x0 + x, cy = layout.ascent + box.y0 + y;
                const unsigned char a = coverage[static_cast<size_t>(y) * gw + x];
                if (cx < 0 || cy < 0 || cx >= layout.cell || cy >= layout.cell) {
                    cut = cut || a != 0;
                    continue;
                }
                rgba[(static_cast<size_t>(cellTop + cy) * w + cellLeft + cx) * 4 + 3] = a;
            }
        }
        clipped += cut ? 1 : 0;
    }
    return clipped;
}

Record MakeRecord(int byte, const GlyphBox& box, const GlyphBox& space, const Layout& layout)
{
    Record record;
    record.code = static_cast<uint16_t>(byte);
    // Bytes without a character take the space's metrics.
    record.advance = box.codePoint || byte == ' ' ? box.advance : space.advance;
    record.width = record.advance;
    record.height = layout.lineHeight;
    record.xOffset = static_cast<float>(layout.padLeft);
    return record;
}

std::vector<unsigned char> BuildMetrics(const std::vector<GlyphBox>& boxes, const Layout& layout)
{
    const GlyphBox& space = boxes[0];
    std::vector<unsigned char> extension;
    AppendUInt16(extension, static_cast<uint16_t>(FirstChar + BasicCount));
    AppendUInt16(extension, static_cast<uint16_t>(CharCount - BasicCount));
    for (int i = BasicCount; i < CharCount; ++i)
        AppendRecord(extension, MakeRecord(FirstChar + i, boxes[static_cast<size_t>(i)], space, layout));

    std::vector<unsigned char> out;
    AppendInt32(out, static_cast<int32_t>(extension.size() / 2));
    out.insert(out.end(), extension.begin(), extension.end());
    const int32_t header[8] = {0, layout.cell - layout.ascent, 0, layout.cell, 0, layout.ascent, layout.lineHeight, 0};
    for (int32_t value : header)
        AppendInt32(out, value);
    for (int i = 0; i < BasicCount; ++i)
        AppendRecord(out, MakeRecord(FirstChar + i, boxes[static_cast<size_t>(i)], space, layout));
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::vector<unsigned char> ttf;
    stbtt_fontinfo font;
    if (!ReadFile(options.font, ttf) || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "fontgen: cannot read the font %s\n", options.font.c_str());
        return 1;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(options.size));
    const std::vector<GlyphBox> boxes = MeasureGlyphs(font, scale);
    const Layout layout = ComputeLayout(font, scale, boxes);
    std::vector<unsigned char> rgba;
    const int clipped = DrawSheet(font, scale, boxes, layout, rgba);
    const std::string png = options.out + ".png", fbf = options.out + ".fbf";
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(png.c_str(), layout.sheet, layout.sheet, 4, rgba.data(), layout.sheet * 4)
        || !WriteBytes(fbf, BuildMetrics(boxes, layout))) {
        std::fprintf(stderr, "fontgen: cannot write %s or %s\n", png.c_str(), fbf.c_str());
        return 1;
    }
    std::printf("%s: sheet %d x %d, cell %d, line height %d, ascent %d, pen %d px into the cell, %d glyphs cut\n",
                options.out.c_str(), layout.sheet, layout.sheet, layout.cell, layout.lineHeight, layout.ascent,
                layout.padLeft, clipped);
    return 0;
}
