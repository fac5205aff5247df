/*
 * Holds text as a list of lines, each with a measured width and its own string render context. The
 * joined byte count of the lines is charged against a budget that caps how much text the breaker
 * accepts. SetText, InsertLine, SetLine and RemoveLine keep lines_, contexts_ and lineWidths_ the
 * same length and recompute the extent. Drawing settings mark the breaker dirty only when they
 * change. Draw refills the lines inside the clip only while dirty, then submits them. Load
 * rebuilds contexts and widths from the loaded lines.
 */
#include "Gui_TextBreaker.h"

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_Paths.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// Each byte of the lines with the quad it lays out, and once more in the text.
constexpr uint64_t BytesPerCharacter = Engine::StringRenderContext::BytesPerCharacter + 1;

Core::ObjectPtr NewContext() { return CORE_NEW Engine::StringRenderContext(); }

Engine::StringRenderContext& ContextOf(const Core::ObjectPtr& context)
{
    // Dereferences without a check; every context is made by NewContext.
    return *context.GetAs<Engine::StringRenderContext>();
}

} // namespace

// Starts with the default font, so measuring works before any SetFont.
TextBreaker::TextBreaker() : font_(Engine::GetBitmapFont(GetFontPathFromName("DefaultFont"))) {}

TextBreaker::~TextBreaker() = default;

const Engine::BitmapFont* TextBreaker::Font() const { return font_.GetAs<Engine::BitmapFont>(); }

float TextBreaker::LineHeight() const
{
    const Engine::BitmapFont* font = Font();
    return font != nullptr ? font->GetLineHeight() : 0.0f;
}

float TextBreaker::Measure(const Core::String& text) const
{
    const Engine::BitmapFont* font = Font();
    float width = 0.0f, height = 0.0f;
    if (font != nullptr)
        font->MeasureString(text, width, height);
    return width;
}

void TextBreaker::Clear()
{
    // Recharge runs after the lines are cleared, so the charge drops to zero bytes.
    lines_.clear();
    Recharge();
    contexts_.clear();
    lineWidths_.clear();
    maxLineWidth_ = 0.0f;
    totalHeight_ = 0.0f;
}

// --- Lines ---------------------------------------------------------------------------------

size_t TextBreaker::JoinedBytes() const
{
    // Counts one separator byte between lines, as GetText joins them. Example: "ab" and "cd" give
    // 5.
    size_t bytes = lines_.empty() ? 0 : lines_.size() - 1;
    for (const Core::String& line : lines_)
        bytes += line.size();
    return bytes;
}

// The most joined bytes the charge allows at BytesPerCharacter per byte.
size_t TextBreaker::Bound() const { return charge_.Room(BytesPerCharacter); }

void TextBreaker::Recharge() { charge_.Hold(JoinedBytes(), BytesPerCharacter); }

void TextBreaker::SetText(const Core::String& text)
{
    const size_t bound = Bound();
    text_ = Core::String(Core::Utf8Prefix(text, bound));
    Clear();
    // The text between two line feeds is a line, less its trailing carriage
    // returns; an empty start gives no line. The lines are kept while their
    // joined bytes fit the bound, the last of them cut to fit.
    std::string_view rest(text);
    size_t joined = 0;
    // Worked example: "a\r\nb\n" gives "a", "b" and a final empty line, because only the first
    // piece may be skipped for being empty. With bound 3, "ab\ncd" keeps "ab" and then an empty
    // line: the separator fills the bound, "cd" is cut to nothing and the loop stops.
    for (bool first = true;; first = false) {
        const size_t feed = rest.find('\n');
        const std::string_view piece = rest.substr(0, feed);
        if (!first || !piece.empty()) {
            const size_t separator = lines_.empty() ? 0 : 1;
            // Even the separator does not fit, so no further line is added.
            if (joined + separator > bound)
                break;
            const std::string_view line = piece.substr(0, piece.find_last_not_of('\r') + 1);
            const std::string_view kept = Core::Utf8Prefix(line, bound - joined - separator);
            joined += separator + kept.size();
            lines_.emplace_back(kept);
            // A cut line ends the text; nothing after it is read.
            if (kept.size() < line.size())
                break;
        }
        if (feed == std::string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    // Measured once each; the next draw fills the lines it shows.
    for (const Core::String& line : lines_) {
        contexts_.push_back(NewContext());
        lineWidths_.push_back(Measure(line));
    }
    Recharge();
    RecomputeExtent();
    dirty_ = true;
}

void TextBreaker::AddLine(const Core::String& line) { InsertLine(GetLineCount(), line); }

void TextBreaker::InsertLine(uint32_t index, const Core::String& line)
{
    // An index past the end, or a line that would push the joined bytes over the bound, is dropped
    // silently. The separator counts only when lines already exist.
    if (index > GetLineCount() || JoinedBytes() + (lines_.empty() ? 0 : 1) + line.size() > Bound())
        return;
    lines_.insert(lines_.begin() + index, line);
    Recharge();
    contexts_.insert(contexts_.begin() + index, NewContext());
    lineWidths_.insert(lineWidths_.begin() + index, Measure(line));
    RecomputeExtent();
    // Only the new line is filled now; the others wait for the next dirty Draw.
    FillLine(index);
    // The lines below moved down a line.
    if (index + 1 < GetLineCount())
        dirty_ = true;
}

void TextBreaker::SetLine(uint32_t index, const Core::String& line)
{
    // The size check swaps the old line's bytes for the new line's. A line that would overflow the
    // bound is ignored, which is how typing stops at the limit.
    if (index >= GetLineCount() || JoinedBytes() - lines_[index].size() + line.size() > Bound())
        return;
    lines_[index] = line;
    Recharge();
    lineWidths_[index] = Measure(line);
    RecomputeExtent();
    // The line keeps its context, which is refilled in place.
    FillLine(index);
}

void TextBreaker::RemoveLine(uint32_t index)
{
    if (index >= GetLineCount())
        return;
    lines_.erase(lines_.begin() + index);
    Recharge();
    contexts_.erase(contexts_.begin() + index);
    lineWidths_.erase(lineWidths_.begin() + index);
    RecomputeExtent();
    // The lines below moved up a line.
    if (index < GetLineCount())
        dirty_ = true;
}

// One line is returned as is. Several lines are joined into text_, overwriting it, so a returned
// reference stays meaningful only until the next call.
const Core::String& TextBreaker::GetText()
{
    if (lines_.empty())
        return emptyText_;
    if (lines_.size() == 1)
        return lines_[0];
    text_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            text_ += '\n';
        text_ += lines_[i];
    }
    return text_;
}

const Core::String& TextBreaker::GetLine(uint32_t index) const
{
    return index < GetLineCount() ? lines_[index] : emptyText_;
}

float TextBreaker::GetLineWidth(uint32_t index) const
{
    return index < lineWidths_.size() ? lineWidths_[index] : 0.0f;
}

void TextBreaker::GetLineAndColumn(uint32_t position, uint32_t& line, uint32_t& column) const
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < GetLineCount(); ++i) {
        const uint64_t length = lines_[i].size();
        if (position < sum + length) {
            line = i;
            column = static_cast<uint32_t>(position - sum);
            return;
        }
        sum += length;
    }
    column = static_cast<uint32_t>(position - sum);
}

void TextBreaker::ClampCurrentLine()
{
    const uint32_t count = GetLineCount();
    if (currentLine_ >= count)
        currentLine_ = count > 0 ? count - 1 : 0;
}

// Characters are only appended at the end of the line. When SetLine refuses the longer line, the
// character is lost.
void TextBreaker::TypeAtCurrentLine(char c)
{
    ClampCurrentLine();
    Core::String line = GetLine(currentLine_);
    line += c;
    SetLine(currentLine_, line);
}

void TextBreaker::BackspaceAtCurrentLine()
{
    ClampCurrentLine();
    Core::String line = GetLine(currentLine_);
    if (!line.empty()) {
        // Removes one byte from the end of the line.
        line.pop_back();
        SetLine(currentLine_, line);
        return;
    }
    // An empty line is removed and the cursor moves up; removing the only line leaves none, and
    // TextBox::Update adds one back.
    RemoveLine(currentLine_);
    if (currentLine_ > 0)
        --currentLine_;
}

void TextBreaker::SetSelection(uint32_t start, uint32_t length)
{
    selectionStart_ = start;
    selectionLength_ = length;
}

void TextBreaker::RecomputeExtent()
{
    // The total height is one line height per line.
    totalHeight_ = LineHeight() * static_cast<float>(lineWidths_.size());
    maxLineWidth_ = lineWidths_.empty() ? 0.0f : *std::max_element(lineWidths_.begin(), lineWidths_.end());
}

// --- Settings ------------------------------------------------------------------------------

void TextBreaker::SetColor(const Math::Color& color)
{
    // Each setter marks dirty only on a real change, so an unchanged frame skips refilling in
    // Draw.
    if (color.r != color_.r || color.g != color_.g || color.b != color_.b || color.a != color_.a) {
        color_ = color;
        dirty_ = true;
    }
}

void TextBreaker::SetOpacity(float opacity)
{
    if (opacity != opacity_) {
        opacity_ = opacity;
        dirty_ = true;
    }
}

void TextBreaker::SetDepth(float depth)
{
    if (depth != depth_) {
        depth_ = depth;
        dirty_ = true;
    }
}

void TextBreaker::SetArea(const NRectangle& area)
{
    if (area != area_) {
        area_ = area;
        dirty_ = true;
    }
}

void TextBreaker::SetClip(const NRectangle& clip)
{
    if (clip != clip_) {
        clip_ = clip;
        dirty_ = true;
    }
}

void TextBreaker::SetFont(const Core::ObjectPtr& font)
{
    if (font.Get() != font_.Get()) {
        font_ = font;
        dirty_ = true;
    }
}

// --- Drawing -------------------------------------------------------------------------------

void TextBreaker::PrepareGraphics() const
{
    Graphics* graphics = Graphics::Instance();
    if (graphics == nullptr)
        return;
    // Graphics state is shared: it is reset, then the clip, font, depth, opacity and colour are
    // set, and FillLine builds contexts from that state.
    graphics->Reset();
    graphics->SetClip(clip_);
    graphics->SetFont(font_);
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity_);
    graphics->SetColor(color_);
}

void TextBreaker::FillLine(uint32_t index) const
{
    Graphics* graphics = Graphics::Instance();
    if (graphics == nullptr || index >= GetLineCount())
        return;
    PrepareGraphics();
    const float y = area_.GetTop() - static_cast<float>(index + 1) * LineHeight();
    graphics->UpdateTextContext(ContextOf(contexts_[index]), area_.GetLeft(), y, lines_[index], Font());
}

void TextBreaker::GetVisibleLines(uint32_t& first, uint32_t& end) const
{
    first = end = 0;
    const float lineHeight = LineHeight();
    // With no font or a zero line height, no line is visible.
    if (lineHeight <= 0.0f)
        return;
    // A clip reaching above the area starts at line 0; a huge offset ends
    // past the last line. An area or clip that is not a number shows none.
    const double above = std::floor((area_.GetTop() - clip_.GetTop()) / lineHeight);
    const double count = std::ceil(area_.GetHeight() / lineHeight);
    if (std::isnan(above) || std::isnan(count))
        return;
    const double lines = GetLineCount();
    const double from = std::clamp(above, 0.0, lines);
    first = static_cast<uint32_t>(from);
    // One extra line covers a row the clip shows only in part. Example: area top 100, clip top 60,
    // line height 20, area height 100, 10 lines. That gives first 2 and end min(2 + 5 + 1, 10) =
    // 8.
    end = static_cast<uint32_t>(std::clamp(from + std::max(count, 0.0) + 1.0, 0.0, lines));
}

void TextBreaker::Draw()
{
    if (Graphics::Instance() == nullptr)
        return;
    PrepareGraphics();
    uint32_t first = 0, end = 0;
    GetVisibleLines(first, end);
    // Only the visible range is refilled before dirty is cleared.
    if (dirty_) {
        for (uint32_t i = first; i < end; ++i)
            FillLine(i);
        dirty_ = false;
    }
    for (uint32_t i = first; i < end; ++i)
        Graphics::SubmitTextContext(ContextOf(contexts_[i]));
}

void TextBreaker::GetSelectionRectangles(std::vector<NRectangle>& out) const
{
    out.clear();
    if (selectionLength_ == 0)
        return;
    uint32_t firstLine = 0, firstColumn = 0, lastLine = 0, lastColumn = 0;
    GetLineAndColumn(selectionStart_, firstLine, firstColumn);
    // The last selected position is start + length - 1, found the same way as the first.
    GetLineAndColumn(selectionStart_ + selectionLength_ - 1, lastLine, lastColumn);
    const float lineHeight = LineHeight();
    const auto rectangle = [&](uint32_t line, float left, float width) {
        out.emplace_back(area_.GetLeft() + left, area_.GetTop() - static_cast<float>(line + 1) * lineHeight, width,
                         lineHeight);
    };
    const auto head = [&](uint32_t line, uint32_t count) { return Measure(Core::Substring(GetLine(line), 0, count)); };
    const auto tail = [&](uint32_t line, uint32_t from) { return Measure(Core::Substring(GetLine(line), from)); };
    if (firstLine == lastLine) {
        const Core::String part = Core::Substring(GetLine(firstLine), firstColumn, lastColumn + 1 - firstColumn);
        rectangle(firstLine, head(firstLine, firstColumn), Measure(part));
        return;
    }
    rectangle(firstLine, head(firstLine, firstColumn), tail(firstLine, firstColumn));
    for (uint32_t line = firstLine + 1; line < lastLine; ++line)
        rectangle(line, 0.0f, GetLineWidth(line));
    rectangle(lastLine, 0.0f, head(lastLine, lastColumn + 1));
}

// --- Saved form ----------------------------------------------------------------------------

void TextBreaker::Save(Core::File& file) const
{
    // Load reads these fields in this same order.
    Core::File::WriteInt32(file, selectionStart_);
    Core::File::WriteInt32(file, selectionLength_);
    Core::File::WriteInt32(file, currentLine_);
    Core::File::WriteColor(file, color_);
    // The charge writes text_ together with its own data; Load reads both back with charge_.Read.
    charge_.Write(file, text_);
    Core::File::WriteString(file, emptyText_);
    WriteRectangle(file, area_);
    WriteRectangle(file, clip_);
    Core::File::WriteInt32(file, opacity_);
    Core::File::WriteInt32(file, depth_);
    Core::File::WriteInt32(file, maxLineWidth_);
    Core::File::WriteInt32(file, totalHeight_);
    // The lines are written as a count followed by each line.
    Core::File::WriteInt32(file, static_cast<uint32_t>(lines_.size()));
    for (const Core::String& line : lines_)
        Core::File::WriteString(file, line);
    // The context count is written but Load only skips it; contexts are never saved.
    Core::File::WriteInt32(file, static_cast<uint32_t>(contexts_.size()));
    Core::File::WriteInt32(file, static_cast<uint32_t>(lineWidths_.size()));
    for (const float width : lineWidths_)
        Core::File::WriteInt32(file, width);
}

void TextBreaker::Load(Core::File& file)
{
    Clear();
    Core::File::ReadInt32(file, selectionStart_);
    Core::File::ReadInt32(file, selectionLength_);
    Core::File::ReadInt32(file, currentLine_);
    Core::File::ReadColor(file, color_);
    // The text says who pays for the lines.
    charge_.Read(file, text_, BytesPerCharacter);
    // Taken from the file, this bound limits each line read below and the joined bytes of all
    // lines.
    const size_t bound = charge_.RoomInFile(file, BytesPerCharacter);
    Core::File::ReadString(file, emptyText_);
    // The saved string is read to keep the file in step, then emptied, so empty results stay
    // empty.
    emptyText_.clear();
    ReadRectangle(file, area_);
    ReadRectangle(file, clip_);
    Core::File::ReadInt32(file, opacity_);
    Core::File::ReadInt32(file, depth_);
    Core::File::ReadInt32(file, maxLineWidth_);
    Core::File::ReadInt32(file, totalHeight_);
    // Each saved line takes at least its 4-byte length: a count the rest of
    // the file cannot hold stops at the first failed read.
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    size_t bytes = 0;
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        Core::String line;
        Core::File::ReadString(file, line, bound);
        bytes += (i > 0 ? 1 : 0) + line.size();
        // A line over the bound is refused; it is not kept and the loop ends.
        if (bytes > bound)
            file.RefuseValue();
        if (!file.HasReadFailed())
            lines_.push_back(line);
    }
    Recharge();
    uint32_t contexts = 0;
    Core::File::ReadInt32(file, contexts);
    // The context count is read and not used; count is reused for the widths that follow.
    Core::File::ReadInt32(file, count);
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        float width = 0.0f;
        Core::File::ReadInt32(file, width);
        if (!file.HasReadFailed())
            lineWidths_.push_back(width);
    }
    // One context per line; widths that do not match the lines are measured
    // again.
    contexts_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        contexts_.push_back(NewContext());
    // If the widths match the lines, the saved extent fields are kept as read; otherwise all
    // widths are measured again and the extent is recomputed.
    if (lineWidths_.size() != lines_.size()) {
        lineWidths_.clear();
        for (const Core::String& line : lines_)
            lineWidths_.push_back(Measure(line));
        RecomputeExtent();
    }
    // The saved current line may point past the loaded lines, so it is clamped onto them.
    ClampCurrentLine();
    // The new contexts are empty, so the next Draw must fill the visible lines.
    dirty_ = true;
}

} // namespace GUI
