/*
 * Loads a fixed-cell bitmap font from a sheet texture and a binary metrics file, and measures
 * strings with it. The constructor takes the sheet from the texture cache, reads the metrics, then
 * builds the texture cells; the cells need both the sheet's width and the cell size (header value
 * 4), so that order must hold. The metrics file is a 32-bit count N, N skipped 16-bit values, an
 * 8-value header and 96 glyph records, all little-endian. GetBitmapFont shares fonts through the
 * rendering application's cache.
 */
#include "Engine_BitmapFont.h"

#include "PAL_FileSystem.h"
#include "PAL_Paths.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {

// A 2-byte code followed by eight 4-byte fields, as ParseGlyph reads them.
constexpr int GlyphRecordSize = 34;
// Eight 32-bit header values.
constexpr int HeaderSize = 32;
// Header and glyph records: what follows the leading block of 16-bit values.
constexpr int64_t MetricsSize = HeaderSize + int64_t{BitmapFont::GlyphCount} * GlyphRecordSize;

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
constexpr char Tab = 9;
constexpr char Space = 32;

// Little-endian: byte 0 is the lowest.
uint32_t ReadUInt32(const unsigned char* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

int32_t ReadInt32(const unsigned char* bytes) { return static_cast<int32_t>(ReadUInt32(bytes)); }

// Reinterprets the four bytes as an IEEE float bit pattern; memcpy avoids aliasing through a
// pointer cast.
float ReadFloat(const unsigned char* bytes)
{
    const uint32_t bits = ReadUInt32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

BitmapFont::Glyph ParseGlyph(const unsigned char* bytes)
{
    BitmapFont::Glyph glyph;
    glyph.code = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    glyph.width = ReadInt32(bytes + 2);
    glyph.advance = ReadInt32(bytes + 6);
    glyph.height = ReadInt32(bytes + 10);
    glyph.reserved1 = ReadInt32(bytes + 14);
    glyph.reserved2 = ReadInt32(bytes + 18);
    glyph.xOffset = ReadFloat(bytes + 22);
    glyph.lead = ReadInt32(bytes + 26);
    glyph.yOffset = ReadInt32(bytes + 30);
    return glyph;
}

// The size of an open file in bytes, or -1.
int64_t FileSize(FILE* file)
{
    // Leaves the file positioned at its start on success, which ReadMetricsBlock relies on before
    // reading the count.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

// The metrics part of the file (header and records) when the file is
// complete: N not negative and every byte the fields name present. The
// count is checked against the file's size before anything is skipped.
bool ReadMetricsBlock(FILE* file, unsigned char (&block)[MetricsSize])
{
    // Fails on files shorter than the count itself.
    const int64_t size = FileSize(file);
    unsigned char countBytes[4];
    if (size < 4 || std::fread(countBytes, 1, sizeof countBytes, file) != sizeof countBytes)
        return false;
    const int64_t count = ReadInt32(countBytes);
    // Count and sum are 64-bit, so a huge N cannot overflow. MetricsSize is 32 + 96 * 34 = 3296;
    // with N = 10 the block starts at byte 24 and the file must hold at least 3320 bytes.
    if (count < 0 || 4 + 2 * count + MetricsSize > size)
        return false;
    if (std::fseek(file, static_cast<long>(4 + 2 * count), SEEK_SET) != 0)
        return false;
    return std::fread(block, 1, sizeof block, file) == sizeof block;
}

} // namespace

BitmapFont::BitmapFont(const Core::String& name)
    : name_(name)
{
    // Only an empty name is replaced; the cache key in GetBitmapFont stays the name as passed.
    if (name_.empty())
        name_ = PAL::GetResourceRoot() + "\\Resources\\Fonts\\DefaultFont\\DefaultFont";
    texture_ = Renderer::LoadTexture(name_ + ".png", true);
    // When this fails every header value stays 0, so the cell size is 0 and every cell collapses
    // to a point.
    ReadMetrics(name_ + ".fbf");
    BuildCellGrid();
}

BitmapFont::~BitmapFont() = default;

int BitmapFont::GetSize() const { return static_cast<int>(sizeof(BitmapFont)); }

bool BitmapFont::ReadMetrics(const Core::String& fileName)
{
    FILE* file = PAL::OpenFile(fileName.c_str(), "rb");
    if (!file)
        return false;
    unsigned char block[MetricsSize];
    const bool complete = ReadMetricsBlock(file, block);
    std::fclose(file);
    if (!complete)
        return false;
    for (int i = 0; i < 8; ++i)
        header_[i] = ReadInt32(block + 4 * i);
    for (int i = 0; i < GlyphCount; ++i)
        glyphs_[i] = ParseGlyph(block + HeaderSize + i * GlyphRecordSize);
    return true;
}

int32_t BitmapFont::GetHeaderValue(int number) const
{
    return number >= 1 && number <= 8 ? header_[number - 1] : 0;
}

int BitmapFont::IndexOf(char character)
{
    // Characters are signed: every byte above 127 counts as outside.
    const int code = static_cast<signed char>(character);
    // Example: 'A' (65) gives 33; byte 200 reads as -56 and gives 0, the space.
    return code >= FirstCharacter && code < FirstCharacter + GlyphCount ? code - FirstCharacter : 0;
}

void BitmapFont::GetGlyph(char character, Glyph& out) const { out = glyphs_[IndexOf(character)]; }

void BitmapFont::GetGlyphTexCoords(char character, float out[8]) const
{
    std::memcpy(out, cells_[IndexOf(character)], sizeof cells_[0]);
}

void BitmapFont::BuildCellGrid()
{
    // Without a loaded sheet the cells keep their zero fill.
    const Renderer::ITexture* sheet = texture_.GetAs<Renderer::ITexture>();
    if (!sheet || sheet->GetWidth() <= 0)
        return;
    const float w = static_cast<float>(sheet->GetWidth());
    const float d = static_cast<float>(GetCellSize());
    for (int i = 0; i < GlyphCount; ++i) {
        // Cells run ten per row from the top-left; v counts up from the sheet's bottom, so row 0
        // ends at v = 1. Example: sheet 512, cell 32, i = 15 is column 5, row 1: left 160, top
        // 480, giving u 0.3125 to 0.375, v 0.875 to 0.9375.
        const float left = static_cast<float>(i % 10) * d;
        const float top = w - static_cast<float>(i / 10) * d;
        const float u0 = left / w, u1 = (left + d) / w, vt = top / w, vb = (top - d) / w;
        // Corner order bottom-left, bottom-right, top-right, top-left.
        const float cell[8] = {u0, vb, u1, vb, u1, vt, u0, vt};
        std::memcpy(cells_[i], cell, sizeof cell);
    }
}

void BitmapFont::MeasureString(const Core::String& text, float& width, float& height) const
{
    width = 0.0f;
    height = 0.0f;
    if (text.empty())
        return;
    // The space's advance sets the widths of space and tab, a tab being four spaces.
    const float space = static_cast<float>(glyphs_[0].advance);
    const float tab = 4.0f * space;
    const float verticalOffset = static_cast<float>(header_[1]);
    const float glyphVerticalOffset = static_cast<float>(header_[5]);
    const float lineHeight = GetLineHeight();
    float penX = 0.0f;
    // The pen starts one cell down, and glyph rectangles are placed relative to that baseline.
    float penY = static_cast<float>(GetCellSize());
    Rectangle running;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A carriage return only returns the pen to x 0; it adds no rectangle and keeps the line.
        if (c == CarriageReturn) {
            penX = 0.0f;
            continue;
        }
        const Glyph& g = glyphs_[IndexOf(c)];
        Rectangle rect;
        if (c == LineFeed) {
            // A line feed contributes a 1-pixel-wide strip one line high at the pen, then moves
            // down a line without resetting x.
            rect = Rectangle{penX, penY, 1.0f, lineHeight};
            penY += lineHeight;
        } else {
            // Lead applies only between characters, not at the start of a line.
            if (penX != 0.0f)
                penX += static_cast<float>(g.lead);
            if (c == Space) {
                rect = Rectangle{penX, penY - verticalOffset, space, 1.0f};
                penX += space;
            } else if (c == Tab) {
                rect = Rectangle{penX, penY - verticalOffset, tab, 1.0f};
                penX += tab;
            } else {
                rect = Rectangle{penX, penY - (glyphVerticalOffset + verticalOffset) + static_cast<float>(g.yOffset),
                                 static_cast<float>(g.width), static_cast<float>(g.height)};
                // The lead added before the next character is subtracted here, so a glyph followed
                // by another moves the pen by exactly its advance.
                penX += static_cast<float>(g.advance) - static_cast<float>(g.lead);
            }
        }
        // The first character seeds the bounds; only the covered size is reported, not where it
        // starts.
        running = i == 0 ? rect : UniteRectangles(running, rect);
    }
    width = running.width;
    height = running.height;
}

// Example: (0, 0, 10, 5) and (8, 2, 6, 6) unite to (0, 0, 14, 8).
BitmapFont::Rectangle UniteRectangles(const BitmapFont::Rectangle& a, const BitmapFont::Rectangle& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return BitmapFont::Rectangle{left, top, right - left, bottom - top};
}

FontCache* GetFontCache() { return RenderingApplication::GetFontCache(); }

Core::ObjectPtr GetBitmapFont(const Core::String& name)
{
    FontCache* cache = GetFontCache();
    // Without an application cache each call builds its own font, and nothing shares it.
    if (!cache)
        return Core::ObjectPtr(CORE_NEW BitmapFont(name));
    const auto found = cache->find(name);
    // Keyed by the name as passed, so the empty name and the default font's full path are cached
    // as two fonts.
    if (found != cache->end())
        return found->second;
    Core::ObjectPtr font(CORE_NEW BitmapFont(name));
    (*cache)[name] = font;
    return font;
}

} // namespace Engine
