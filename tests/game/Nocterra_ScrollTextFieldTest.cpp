// The message log: messages scroll the older lines out at the top and the
// log keeps its line count.
#include "Core_ClassRegistry.h"
#include "Core_String.h"
#include "Nocterra_ScrollTextField.h"
#include "PAL_Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Builds numbered lines, each ending in a line feed: Lines(2) is "line0\nline1\n", so Lines(15)
// holds 15 line feeds.
std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line" + std::to_string(i) + "\n";
    return text;
}

size_t LineFeeds(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// messageLineCount is static on ScrollTextField, so SetUp and each case reset it to
// MaxMessageLines.
class MessageLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points resources at a fixed path under /tmp for the test's duration; TearDown clears it
        // again.
        PAL::SetResourceRoot("/tmp/nocterra-scroll-text-root");
        ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;
    }
    void TearDown() override { PAL::SetResourceRoot(nullptr); }

    // Replaces the whole text with start, appends one message and returns the result as a
    // std::string.
    std::string Append(const std::string& start, const char* message, int lines)
    {
        field_.ChangeText(Core::String(std::string_view(start)));
        field_.AppendMessage(message, lines);
        const Core::String text = field_.TextString();
        return std::string(text.data(), text.size());
    }

    ScrollTextField field_;
};

TEST_F(MessageLog, AMessageScrollsOutAsManyLinesAsItTakes)
{
    struct Case {
        const char* name;
        std::string start;
        const char* message;
        int lines;
        std::string expected;
    };
    const std::string full = Lines(15);
    std::string accented;
    for (size_t i = 0; i < Core::MaxTextBytes / 2 + 5; ++i)
        accented += "\xC3\xA9";
    // A message adds "\n\n" plus its own line feeds and lines + 1 of the oldest lines drop: with
    // Lines(15), one line drops line0 and line1, so 15 line feeds remain. Text with no line feed,
    // like "only", has no whole line to drop and stays.
    const Case cases[] = {
        {"one line", full, "Fire burns.", 1, full.substr(full.find("line2")) + "\n\nFire burns."},
        {"two lines", full, "A\nB", 2, full.substr(full.find("line3")) + "\n\nA\nB"},
        {"empty log", "", "Hello", 1, "\n\nHello"},
        {"no line feed", "only", "Hi", 1, "only\n\nHi"},
        // A log at its bound lets its oldest whole lines go; a message
        // longer than the bound keeps its end, never half a character.
        {"full log", std::string(Core::MaxTextBytes, 'x'), "Hi", 1, "\nHi"},
        {"message past the bound", "", accented.c_str(), 1, accented.substr(accented.size() - Core::MaxTextBytes)},
    };
    for (const Case& c : cases) {
        // Reset per case so one case cannot leak its count into the next; the check after shows
        // AppendMessage leaves it at the maximum.
        ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;
        EXPECT_EQ(Append(c.start, c.message, c.lines), c.expected) << c.name;
        EXPECT_EQ(ScrollTextField::messageLineCount, ScrollTextField::MaxMessageLines) << c.name;
    }
}

TEST_F(MessageLog, TheLogKeepsItsLineCountOverManyMessages)
{
    // Forty messages mixing one- and two-line texts must keep exactly 15 line feeds after each.
    field_.ChangeText(Core::String(std::string_view(Lines(15))));
    for (int i = 0; i < 40; ++i) {
        field_.AppendMessage(i % 3 == 0 ? "two\nlines" : "one line", i % 3 == 0 ? 2 : 1);
        const Core::String text = field_.TextString();
        ASSERT_EQ(LineFeeds(std::string(text.data(), text.size())), 15u) << "after message " << i;
    }
    EXPECT_NE(field_.TextString().find("one line"), std::string::npos);
}

TEST_F(MessageLog, TheRegistryMakesAFieldWithoutScript)
{
    // Made by class name through the registry: the field comes with no script and empty text.
    Core::ObjectPtr made(Core::CreateObject("ScrollTextField"));
    auto* field = dynamic_cast<ScrollTextField*>(made.Get());
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetClassName(), "ScrollTextField");
    EXPECT_EQ(field->GetScript(), nullptr);
    EXPECT_EQ(field->TextString(), "");
}

} // namespace
