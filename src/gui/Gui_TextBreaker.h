#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_TextCharge.h"
#include "Gui_NRectangle.h"
#include "Math_Color.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}
namespace Engine {
class BitmapFont;
}

namespace GUI {

/// The text of an editable text control as a list of lines (broken only at
/// line feeds, never by width), measured with one font and laid out from the
/// top-left corner of an area, one line height apart. Draws the lines near
/// its clip rectangle and computes the highlight rectangles of a selection.
/// A plain member of its control, saved and loaded with the control's data.
///
/// The lines joined with line feeds never pass Core::MaxTextBytes, nor what
/// the texts' budget leaves them (see Engine::TextCharge; each byte counted
/// with the quad it lays out and once more in the text): SetText cuts a
/// longer text, a line change that would pass it is ignored, and Load
/// refuses saved lines that pass it.
class TextBreaker {
public:
    /// Empty, black, opaque, with the font "DefaultFont".
    TextBreaker();
    ~TextBreaker();
    TextBreaker(const TextBreaker&) = delete;
    TextBreaker& operator=(const TextBreaker&) = delete;

    /// Stores the text (its first Core::MaxTextBytes, see Core::Utf8Prefix)
    /// and breaks it into lines at its line feeds (a
    /// leading line feed gives no empty first line; trailing carriage
    /// returns are dropped from each line), keeping the lines whose joined
    /// bytes fit Core::MaxTextBytes (the last one kept cut to fit).
    void SetText(const Core::String& text);
    /// Appends a line, measures it and fills its text context.
    void AddLine(const Core::String& line);
    /// Inserts a line before index (at the end when index is the line
    /// count), measures it and fills its context; ignored past the end or
    /// when the joined lines would pass Core::MaxTextBytes.
    void InsertLine(uint32_t index, const Core::String& line);
    /// Replaces a line and refills its context; ignored past the last line
    /// or when the joined lines would pass Core::MaxTextBytes.
    void SetLine(uint32_t index, const Core::String& line);
    /// Removes a line; ignored past the last line.
    void RemoveLine(uint32_t index);
    /// "" with no line, line 0 with one, else the lines joined with "\n"
    /// (kept as the stored text).
    const Core::String& GetText();
    /// The line, or "" past the last line.
    const Core::String& GetLine(uint32_t index) const;
    uint32_t GetLineCount() const { return static_cast<uint32_t>(lines_.size()); }
    /// The line holding character position (the lines' characters counted
    /// one after another without line feeds) and the column in it. Past the
    /// end, line is left as passed and column is position minus the total.
    void GetLineAndColumn(uint32_t position, uint32_t& line, uint32_t& column) const;

    void SetCurrentLine(uint32_t line) { currentLine_ = line; }
    uint32_t GetCurrentLine() const { return currentLine_; }
    /// Brings the current line back to the last line when it lies past it
    /// (0 with no line).
    void ClampCurrentLine();
    /// Appends a character to the current line (clamped first).
    void TypeAtCurrentLine(char c);
    /// Backspace at the end of the current line (clamped first): removes
    /// its last character, or an empty line itself, stepping up a line.
    void BackspaceAtCurrentLine();
    void SetSelection(uint32_t start, uint32_t length);
    uint32_t GetSelectionStart() const { return selectionStart_; }
    uint32_t GetSelectionLength() const { return selectionLength_; }

    void SetColor(const Math::Color& color);
    void SetOpacity(float opacity);
    void SetDepth(float depth);
    void SetArea(const NRectangle& area);
    void SetClip(const NRectangle& clip);
    /// The font (a Engine::BitmapFont reference; empty draws nothing).
    void SetFont(const Core::ObjectPtr& font);
    Core::ObjectPtr GetFont() const { return font_; }
    const NRectangle& GetArea() const { return area_; }
    const NRectangle& GetClip() const { return clip_; }
    float GetMaxLineWidth() const { return maxLineWidth_; }
    float GetTotalHeight() const { return totalHeight_; }
    float GetLineWidth(uint32_t index) const;
    bool IsDirty() const { return dirty_; }

    /// Empties the list, then one highlight rectangle per selected line.
    void GetSelectionRectangles(std::vector<NRectangle>& out) const;
    /// Refills the lines near the clip when dirty, then submits them.
    void Draw();
    /// The first line a draw submits and one past the last.
    void GetVisibleLines(uint32_t& first, uint32_t& end) const;

    /// Selection, current line, colour, text, area, clip, measures, lines,
    /// the context count and the widths (the font is not saved).
    void Save(Core::File& file) const;
    /// Reads what Save wrote; counts above what the file can hold, or lists
    /// that do not match one another, leave the breaker empty. A text or
    /// lines longer than Core::MaxTextBytes fail the read.
    void Load(Core::File& file);

private:
    const Engine::BitmapFont* Font() const;
    float LineHeight() const;
    float Measure(const Core::String& text) const;
    // Bytes of the lines joined with line feeds.
    size_t JoinedBytes() const;
    // The most bytes the joined lines may hold now: Core::MaxTextBytes, or
    // less where the texts' budget leaves less.
    size_t Bound() const;
    // Charges the joined lines to the texts' budget.
    void Recharge();
    void RecomputeExtent();
    void PrepareGraphics() const;
    void FillLine(uint32_t index) const;
    void Clear();

    uint32_t selectionStart_ = 0;
    uint32_t selectionLength_ = 0;
    uint32_t currentLine_ = 0;
    Math::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String text_;
    Core::String emptyText_;
    NRectangle area_;
    NRectangle clip_;
    Core::ObjectPtr font_;
    float opacity_ = 1.0f;
    float depth_ = 0.0f;
    float maxLineWidth_ = 0.0f;
    float totalHeight_ = 0.0f;
    std::vector<Core::String> lines_;
    std::vector<Core::ObjectPtr> contexts_;
    std::vector<float> lineWidths_;
    bool dirty_ = true;
    Engine::TextCharge charge_;
};

} // namespace GUI
