// The text breaker: lines from line feeds, positions to lines and columns,
// selection rectangles, the lines a draw visits and the saved form.
#include "Gui_TextBreaker.h"

#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gathers every line through GetLine and copies each into a std::string for comparison.
std::vector<std::string> Lines(const GUI::TextBreaker& breaker)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < breaker.GetLineCount(); ++i)
        lines.push_back(breaker.GetLine(i).c_str());
    return lines;
}

// Measures with the breaker's own font, so the expected widths match those the breaker computes.
float Width(const GUI::TextBreaker& breaker, const char* text)
{
    float width = 0.0f, height = 0.0f;
    breaker.GetFont().GetAs<Engine::BitmapFont>()->MeasureString(text, width, height);
    return width;
}

// Members are built in declaration order, so breaker exists before lineHeight reads its font.
class TextBreakerTest : public ::testing::Test {
protected:
    GuiTest::World world;
    GUI::TextBreaker breaker;
    float lineHeight = breaker.GetFont().GetAs<Engine::BitmapFont>()->GetLineHeight();
};

TEST_F(TextBreakerTest, BreaksOnlyAtLineFeeds)
{
    struct Case { const char* text; std::vector<std::string> lines; };
    // These cases show the rules: a leading line feed gives no line, a trailing one gives a final
    // empty line, carriage returns are dropped, and an empty text gives no lines at all.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a", ""}},
        {"\nb", {"b"}},
        {"\n", {""}},
        {"a\r\nb\r\r", {"a", "b"}},
        {"", {}},
        {"one long line that runs past any box", {"one long line that runs past any box"}},
    };
    for (const Case& c : cases) {
        breaker.SetText(c.text);
        EXPECT_EQ(Lines(breaker), c.lines) << c.text;
        // The total height is the line height times the line count, so an empty text is 0 high.
        EXPECT_EQ(breaker.GetTotalHeight(), lineHeight * static_cast<float>(c.lines.size())) << c.text;
    }
}

TEST_F(TextBreakerTest, ANewTextReplacesEveryLineAndItsMeasures)
{
    breaker.SetText("first\nsecond, the widest\nthird");
    // The maximum width comes from the widest line. A new text recomputes it, even when the result
    // is smaller.
    EXPECT_EQ(breaker.GetMaxLineWidth(), Width(breaker, "second, the widest"));
    breaker.SetText("x");
    EXPECT_EQ(breaker.GetLineCount(), 1u);
    EXPECT_EQ(breaker.GetTotalHeight(), lineHeight);
    EXPECT_EQ(breaker.GetMaxLineWidth(), Width(breaker, "x"));
    EXPECT_EQ(breaker.GetText(), "x");
    breaker.AddLine("yz");
    EXPECT_EQ(breaker.GetText(), "x\nyz");
    // Asking for a line past the end returns an empty string.
    EXPECT_EQ(breaker.GetLine(2), "") << "past the last line";
}

TEST_F(TextBreakerTest, LineIndicesPastTheEndAreIgnoredOrClamped)
{
    breaker.SetText("ab\ncd");
    breaker.SetLine(2, "zz");
    breaker.RemoveLine(7);
    breaker.InsertLine(3, "zz");
    EXPECT_EQ(Lines(breaker), (std::vector<std::string>{"ab", "cd"}));
    // A current line left past the end by a shorter text edits the last line.
    breaker.SetCurrentLine(5);
    breaker.TypeAtCurrentLine('e');
    EXPECT_EQ(breaker.GetCurrentLine(), 1u);
    EXPECT_EQ(breaker.GetText(), "ab\ncde");
    breaker.SetCurrentLine(9);
    breaker.BackspaceAtCurrentLine();
    breaker.BackspaceAtCurrentLine();
    breaker.BackspaceAtCurrentLine();
    breaker.BackspaceAtCurrentLine();
    EXPECT_EQ(breaker.GetText(), "ab");
    EXPECT_EQ(breaker.GetCurrentLine(), 0u);
}

// The lines joined with line feeds hold at most the bytes a text control
// keeps: typing or a new line past that is ignored, and a longer text is
// cut there.
TEST_F(TextBreakerTest, AFullTextTakesNoMoreTypingAndNoNewLine)
{
    breaker.SetText(Core::String(Core::MaxTextBytes - 1, 'a'));
    // The 'b' fills the text to exactly MaxTextBytes. After that, the typed 'c', the new line and
    // the over-long SetLine all leave it unchanged.
    breaker.TypeAtCurrentLine('b');
    ASSERT_EQ(breaker.GetText().size(), Core::MaxTextBytes);
    breaker.TypeAtCurrentLine('c');
    breaker.InsertLine(1, "");
    breaker.SetLine(0, Core::String(Core::MaxTextBytes + 1, 'd'));
    EXPECT_EQ(breaker.GetLineCount(), 1u);
    EXPECT_EQ(breaker.GetText(), Core::String(Core::MaxTextBytes - 1, 'a') + "b");
    // One Backspace frees one byte, which is enough for the line feed of a new line.
    breaker.BackspaceAtCurrentLine();
    breaker.InsertLine(1, "");
    EXPECT_EQ(breaker.GetLineCount(), 2u) << "room for the line feed again";

    // The leading line feed gives no line and takes none of the room.
    breaker.SetText(Core::String(Core::MaxTextBytes, '\n') + "tail");
    // After the leading feed is dropped, MaxTextBytes - 1 feeds and the "t" fill the room exactly.
    EXPECT_EQ(breaker.GetText(), Core::String(Core::MaxTextBytes - 1, '\n') + "t");
    breaker.SetText(Core::String(Core::MaxTextBytes + 1, '\n'));
    EXPECT_EQ(breaker.GetText(), Core::String(Core::MaxTextBytes, '\n'));
    breaker.SetText(Core::String(Core::MaxTextBytes - 2, 'a') + "\r\n\xC3\xA9");
    // The "\r" is dropped and the "\n" fills the room to MaxTextBytes - 1. The two-byte character
    // would go past the limit, so it is dropped whole.
    EXPECT_EQ(breaker.GetText(), Core::String(Core::MaxTextBytes - 2, 'a') + "\n") << "no half character";
}

TEST_F(TextBreakerTest, PositionsGiveLinesAndColumns)
{
    breaker.SetText("ab\ncde");
    struct Case { uint32_t position; uint32_t line; uint32_t column; };
    // Positions count characters across the lines without the line feeds: in "ab\ncde", 2 is 'c'
    // at (1, 0). Past the five characters the line is left as passed in (77), and the column is
    // the excess: 5 gives 0 and 9 gives 4.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 1, 2}, {5, 77, 0}, {9, 77, 4}};
    for (const Case& c : cases) {
        uint32_t line = 77, column = 99;
        breaker.GetLineAndColumn(c.position, line, column);
        EXPECT_EQ(line, c.line) << c.position;
        EXPECT_EQ(column, c.column) << c.position;
    }
}

TEST_F(TextBreakerTest, ASelectionGivesOneRectanglePerLine)
{
    breaker.SetText("ab\ncde\nfg\nhi");
    // The area's top is at y = 200, and line n spans downwards from 200 - n × lineHeight.
    breaker.SetArea(GUI::NRectangle(10, 0, 300, 200));
    const float top = 200;
    std::vector<GUI::NRectangle> out{GUI::NRectangle(1, 1, 1, 1)};
    // The output vector is replaced, not appended to, so the stale rectangle disappears when
    // nothing is selected.
    breaker.GetSelectionRectangles(out);
    EXPECT_TRUE(out.empty()) << "no selection";

    // A selection is a start position and a length in the same feed-free count, and it gets one
    // rectangle per line it touches.
    breaker.SetSelection(1, 3); // b, c, d
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], GUI::NRectangle(10 + Width(breaker, "a"), top - lineHeight, Width(breaker, "b"), lineHeight));
    EXPECT_EQ(out[1], GUI::NRectangle(10, top - 2 * lineHeight, Width(breaker, "cd"), lineHeight));

    breaker.SetSelection(3, 5); // d e | f g | h
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], GUI::NRectangle(10 + Width(breaker, "c"), top - 2 * lineHeight, Width(breaker, "de"), lineHeight));
    EXPECT_EQ(out[1], GUI::NRectangle(10, top - 3 * lineHeight, Width(breaker, "fg"), lineHeight));
    EXPECT_EQ(out[2], GUI::NRectangle(10, top - 4 * lineHeight, Width(breaker, "h"), lineHeight));

    breaker.SetSelection(3, 1); // d alone
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], GUI::NRectangle(10 + Width(breaker, "c"), top - 2 * lineHeight, Width(breaker, "d"), lineHeight));
}

TEST_F(TextBreakerTest, DrawingVisitsOnlyTheLinesNearTheClip)
{
    Core::String text;
    for (int i = 0; i < 40; ++i)
        text += Core::String("line\n");
    breaker.SetText(text);
    // Forty "line\n" pieces give 41 lines, the last one empty.
    const float h = lineHeight;
    struct Case { float areaAboveClip; float areaHeight; uint32_t first; uint32_t end; };
    const Case cases[] = {
        {5 * h, 4 * h, 5, 10},   // scrolled down five lines: lines 5 .. 9
        {0, 4 * h, 0, 5},
        {5.5f * h, 4 * h, 5, 10},
        {-3 * h, 4 * h, 0, 5},    // a clip reaching above the area starts at line 0
        {100 * h, 4 * h, 41, 41}, // scrolled past the end: nothing
        {0, 100 * h, 0, 41},
    };
    for (const Case& c : cases) {
        breaker.SetClip(GUI::NRectangle(0, 0, 200, 4 * h));
        // The area's top is placed areaAboveClip above the clip's top, and areaHeight moves only
        // its bottom. first and end bound the lines a draw visits, with end excluded; past the
        // text both are 41.
        breaker.SetArea(GUI::NRectangle(0, 4 * h + c.areaAboveClip - c.areaHeight, 200, c.areaHeight));
        uint32_t first = 0, end = 0;
        breaker.GetVisibleLines(first, end);
        EXPECT_EQ(first, c.first) << c.areaAboveClip;
        EXPECT_EQ(end, c.end) << c.areaAboveClip;
        breaker.Draw();
        // A draw clears the dirty state, whichever range it visits.
        EXPECT_FALSE(breaker.IsDirty());
    }
}

TEST_F(TextBreakerTest, SavedFormLoadsBackAndDamagedCountsLoadNothingWrong)
{
    breaker.SetText("one\ntwo\nthree");
    breaker.SetCurrentLine(2);
    breaker.SetSelection(1, 4);
    Core::MemoryFile saved;
    breaker.Save(saved);

    GUI::TextBreaker loaded;
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    loaded.Load(file);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(Lines(loaded), Lines(breaker));
    EXPECT_EQ(loaded.GetCurrentLine(), 2u);
    EXPECT_EQ(loaded.GetSelectionLength(), 4u);
    EXPECT_EQ(loaded.GetMaxLineWidth(), breaker.GetMaxLineWidth());
    // A freshly loaded breaker reports itself dirty.
    EXPECT_TRUE(loaded.IsDirty());
    Core::MemoryFile again;
    loaded.Save(again);
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetLength()),
              std::string(saved.GetData(), saved.GetData() + saved.GetLength()));

    // Every cut loads without harm: the lists stay parallel and the
    // current line stays inside the text.
    for (int cut = 0; cut < saved.GetLength(); ++cut) {
        GUI::TextBreaker damaged;
        Core::MemoryFile part(saved.GetData(), cut);
        damaged.Load(part);
        // The conditional avoids an unsigned wrap of count - 1 when a cut loads no lines.
        EXPECT_LE(damaged.GetCurrentLine(), damaged.GetLineCount() == 0 ? 0u : damaged.GetLineCount() - 1) << cut;
        damaged.AddLine("x");
        damaged.Draw();
        // Adding a line and drawing after a damaged load must work, and the new line must end up
        // last.
        EXPECT_EQ(damaged.GetLine(damaged.GetLineCount() - 1), "x") << cut;
    }
}

} // namespace
