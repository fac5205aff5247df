#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_RenderingApplication.h"

#include <cstdint>

namespace Engine {

/// A fixed-cell bitmap font: a square glyph sheet (name + ".png") of the
/// characters 32 to 127 in square cells, ten per row, character 32 at the
/// top-left, and a binary metrics file (name + ".fbf") with the font's
/// vertical metrics and one record per character. Characters outside
/// 32..127 (every byte above 127 among them) use the record and cell of the
/// space. A font is shared through the font cache (GetBitmapFont); it is
/// never saved (a text saves its font's name).
class BitmapFont : public Core::Object {
public:
    /// Number of characters the font describes (32 to 127).
    static constexpr int GlyphCount = 96;
    /// The first character of the font.
    static constexpr int FirstCharacter = 32;

    /// One character's record, as the metrics file stores it.
    struct Glyph {
        /// Kept from the file, not used.
        uint16_t code = 0;
        /// Width in pixels (measuring).
        int32_t width = 0;
        /// Pen movement in pixels.
        int32_t advance = 0;
        /// Height in pixels (measuring).
        int32_t height = 0;
        /// Kept from the file, not used.
        int32_t reserved1 = 0;
        int32_t reserved2 = 0;
        /// How far the cell is drawn left of the pen.
        float xOffset = 0.0f;
        /// Pen adjustment between characters of a line.
        int32_t lead = 0;
        /// Vertical offset (measuring).
        int32_t yOffset = 0;
    };

    /// A rectangle of the measuring: x and y of one corner, width, height.
    struct Rectangle {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// Loads the font of that path without extension; the empty name is
    /// the default font below the resource folder. The sheet comes from
    /// the texture cache (with mipmaps); the metrics are read only from a
    /// complete ".fbf" file, otherwise every metric stays 0. Never fails.
    explicit BitmapFont(const Core::String& name);
    ~BitmapFont() override;

    int GetSize() const override;

    /// The path the font was loaded from, without extension.
    const Core::String& GetName() const { return name_; }
    /// A new reference to the glyph sheet (a Renderer::ITexture).
    Core::ObjectPtr GetTexture() const { return texture_; }
    /// The line height in pixels.
    float GetLineHeight() const { return static_cast<float>(header_[6]); }
    /// The side of each square cell in pixels (header value 4).
    int32_t GetCellSize() const { return header_[3]; }
    /// Header value 1 to 8 of the metrics file (7 is the line height);
    /// 0 for any other number.
    int32_t GetHeaderValue(int number) const;

    /// Copies the record of the character (that of 32 outside 32..127).
    void GetGlyph(char character, Glyph& out) const;
    /// Copies the texture cell of the character (that of 32 outside
    /// 32..127): (u, v) of the bottom-left, bottom-right, top-right and
    /// top-left corners.
    void GetGlyphTexCoords(char character, float out[8]) const;
    /// Width and height in pixels of the area the string covers; an empty
    /// string measures 0 x 0.
    void MeasureString(const Core::String& text, float& width, float& height) const;

    /// Fills the texture cells from the sheet's width and the cell size.
    void BuildCellGrid();

private:
    // The glyph index of a character: 0 (the space) outside 32..127.
    static int IndexOf(char character);
    // Reads the metrics file; false (nothing changed) unless it is
    // complete.
    bool ReadMetrics(const Core::String& fileName);

    Glyph glyphs_[GlyphCount];
    float cells_[GlyphCount][8] = {};
    Core::String name_;
    int32_t header_[8] = {};
    Core::ObjectPtr texture_;
};

/// The smallest rectangle holding both: smallest x and y, largest right and
/// bottom edges.
BitmapFont::Rectangle UniteRectangles(const BitmapFont::Rectangle& a, const BitmapFont::Rectangle& b);

/// The process-wide font cache: font name to counted font reference.
using FontCache = RenderingApplication::FontCache;

/// The cache of the rendering application, or null while there is none.
FontCache* GetFontCache();

/// The cached font of exactly that name (a new reference); on a miss the
/// font is loaded and cached under the name. Without a rendering
/// application there is no cache: each call loads a font of its own.
Core::ObjectPtr GetBitmapFont(const Core::String& name);

} // namespace Engine
