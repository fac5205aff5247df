#pragma once
// A small synthetic bitmap font for the text tests: its metrics file is
// built in memory (so that tests can cut or change it) and written with a
// raw-surface glyph sheet into a temporary folder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FontTest {

/// One glyph record of the metrics file.
struct GlyphRecord {
    uint16_t code = 0;
    int32_t width = 0;
    int32_t advance = 0;
    int32_t height = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    float xOffset = 0.0f;
    int32_t lead = 0;
    int32_t yOffset = 0;
};

/// What the synthetic font's metrics file holds.
struct Metrics {
    /// Count of 16-bit values before the header, and their values.
    int32_t count = 0;
    /// The eight header values.
    int32_t header[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    /// Records of the characters 32..127, index = character - 32.
    std::vector<GlyphRecord> glyphs = std::vector<GlyphRecord>(96);
};

/// The test font: cell 10, vertical offset 2, glyph vertical offset 6,
/// line height 12 (header values 101, 2, 103, 10, 105, 6, 12, 108), five
/// leading 16-bit values; every record's code is its character. Space:
/// width 4, advance 4, height 5. 'A': width 7, advance 8, height 9, y
/// offset 1, x offset 1.5. 'B': width 6, advance 7, height 8, lead 2, x
/// offset 0.5. Every other character: width 5, advance 6, height 7.
Metrics StandardMetrics();

/// The bytes of a metrics file.
std::vector<uint8_t> EncodeMetrics(const Metrics& metrics);

/// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder, without a trailing separator.
    const std::string& Path() const { return path_; }
    /// Writes the bytes into the file of that name in the folder; returns
    /// its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

/// Writes base + ".fbf" with the bytes and base + ".png" as a raw surface
/// sheet of side sheetWidth (transparent white); returns the base path.
std::string WriteFont(const TempFolder& folder, const std::string& name, const std::vector<uint8_t>& metrics,
                      int32_t sheetWidth);

} // namespace FontTest
