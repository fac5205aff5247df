/*
 * Builds the bytes of the synthetic bitmap font used by the text tests. Small writers put integers
 * and floats in little-endian order, EncodeMetrics uses them to serialise a Metrics value field by
 * field, and StandardMetrics fills in the fixed test font. TempFolder and WriteFont put the
 * metrics file and a raw glyph sheet into a fresh temporary directory, which is deleted with the
 * folder object.
 */
#include "FontTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace FontTest {

namespace {

// Shifts the unsigned form, lowest byte first, so negative values also encode: -1 gives FF FF FF
// FF.
void PutInt32(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Low byte first, like PutInt32.
void PutUInt16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Copies the float's bit pattern with memcpy rather than a cast, then writes it as a 32-bit
// integer.
void PutFloat(std::vector<uint8_t>& out, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(out, bits);
}

} // namespace

Metrics StandardMetrics()
{
    Metrics metrics;
    metrics.count = 5;
    // The eight header values described in FontTestSupport.h.
    const int32_t header[8] = {101, 2, 103, 10, 105, 6, 12, 108};
    std::memcpy(metrics.header, header, sizeof header);
    // Every one of the 96 records gets its own character as code and the common sizes; space, 'A'
    // and 'B' are then overridden.
    for (int i = 0; i < 96; ++i) {
        GlyphRecord& g = metrics.glyphs[static_cast<size_t>(i)];
        g.code = static_cast<uint16_t>(32 + i);
        g.width = 5;
        g.advance = 6;
        g.height = 7;
    }
    GlyphRecord& space = metrics.glyphs[0];
    space.width = 4;
    space.advance = 4;
    space.height = 5;
    GlyphRecord& a = metrics.glyphs['A' - 32];
    a.width = 7;
    a.advance = 8;
    a.height = 9;
    a.yOffset = 1;
    a.xOffset = 1.5f;
    GlyphRecord& b = metrics.glyphs['B' - 32];
    b.width = 6;
    b.advance = 7;
    b.height = 8;
    b.lead = 2;
    b.xOffset = 0.5f;
    return metrics;
}

std::vector<uint8_t> EncodeMetrics(const Metrics& metrics)
{
    std::vector<uint8_t> out;
    // The count, then that many 16-bit values numbered up from 0xA000, then the header.
    PutInt32(out, metrics.count);
    for (int32_t i = 0; i < metrics.count; ++i)
        PutUInt16(out, static_cast<uint16_t>(0xA000 + i));
    for (int32_t value : metrics.header)
        PutInt32(out, value);
    // Each record takes 2 + 8 * 4 = 34 bytes, so 96 records take 3264. With count 5 the whole file
    // is 4 + 10 + 32 + 3264 = 3310 bytes.
    for (const GlyphRecord& g : metrics.glyphs) {
        PutUInt16(out, g.code);
        PutInt32(out, g.width);
        PutInt32(out, g.advance);
        PutInt32(out, g.height);
        PutInt32(out, g.reserved1);
        PutInt32(out, g.reserved2);
        PutFloat(out, g.xOffset);
        PutInt32(out, g.lead);
        PutInt32(out, g.yOffset);
    }
    return out;
}

TempFolder::TempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-font-XXXXXX").string();
    // If creation fails, path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::string path = path_ + "/" + name;
    // If the file cannot be opened nothing is written, but the path is still returned.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        // Empty bytes still create the file, leaving it empty.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string WriteFont(const TempFolder& folder, const std::string& name, const std::vector<uint8_t>& metrics,
                      int32_t sheetWidth)
{
    // The raw surface starts with four 32-bit values: 0, the width, the height (equal to the
    // width) and the row size in bytes (width * 4).
    std::vector<uint8_t> sheet;
    PutInt32(sheet, 0);
    PutInt32(sheet, sheetWidth);
    PutInt32(sheet, sheetWidth);
    PutInt32(sheet, sheetWidth * 4);
    // Width squared pixels of four bytes each, all transparent white.
    for (int32_t i = 0; i < sheetWidth * sheetWidth; ++i) {
        const uint8_t pixel[4] = {255, 255, 255, 0};
        sheet.insert(sheet.end(), pixel, pixel + 4);
    }
    folder.Write(name + ".png", sheet);
    folder.Write(name + ".fbf", metrics);
    // The base path carries no extension, since the two files differ only by theirs.
    return folder.Path() + "/" + name;
}

} // namespace FontTest
