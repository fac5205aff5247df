/*
 * Tests for the core string type and its free helpers. They cover null construction, comparison
 * and editing, and the length at which text leaves the object's inline storage. They also cover
 * bounds-tolerant substring and erase, trimming and splitting by character sets, integer and wide
 * conversion, file names from paths, use as a hash key, and UTF-8-aware prefix and suffix cuts.
 * The whitespace set exists only while a StartupGuard is alive, so tests that read it create a
 * guard first.
 */
#include "Core_CharSet.h"
#include "Core_Startup.h"
#include "Core_String.h"
#include "Core_StringVector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unordered_map>

namespace {

// Copies each element into a std::string so gtest can compare whole vectors and print both sides
// on failure; this needs StringVector elements to convert to std::string.
std::vector<std::string> AsStd(const Core::StringVector& strings)
{
    return std::vector<std::string>(strings.begin(), strings.end());
}

TEST(CoreString, NullTextIsEmptyAndComparisonsWork)
{
    // The cast selects the const char* constructor, so a null pointer goes through the text path;
    // the test expects an empty string from it.
    const Core::String empty(static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty.empty());
    Core::String text("abc");
    EXPECT_TRUE(text == "abc");
    // Ordering is by content: "abd" and "abc" first differ at the third character, so "abd" is
    // greater.
    EXPECT_TRUE(Core::String("abd") > text);
    Core::String joined = text + Core::String("def");
    EXPECT_EQ(joined, "abcdef");
    joined.AppendChar('!');
    joined.Append("?");
    EXPECT_EQ(joined, "abcdef!?");
    // Shrinking drops the tail and ignores the fill character; growing pads with it, so "ab"
    // resized to 4 becomes "abxx".
    joined.Resize(2, 'x');
    EXPECT_EQ(joined, "ab");
    joined.Resize(4, 'x');
    EXPECT_EQ(joined, "abxx");
    joined.Assign("z");
    EXPECT_EQ(joined, "z");
}

TEST(CoreString, SixteenCharactersIsTheShortestTextThatAllocates)
{
    // Fifteen characters still sit in the object's own bytes, while sixteen put the data
    // elsewhere, so the inline capacity is exactly 15.
    const Core::String inside("123456789012345");
    const Core::String outside("1234567890123456");
    const auto* begin = reinterpret_cast<const char*>(&inside);
    EXPECT_TRUE(inside.data() >= begin && inside.data() < begin + sizeof inside);
    const auto* outsideBegin = reinterpret_cast<const char*>(&outside);
    EXPECT_FALSE(outside.data() >= outsideBegin && outside.data() < outsideBegin + sizeof outside);
}

TEST(CoreString, SubstringNeverFails)
{
    const Core::String abc("abc");
    // A start equal to the length gives an empty result, not a failure, and an empty source
    // behaves the same.
    EXPECT_EQ(Core::Substring(abc, 0), "abc");
    EXPECT_EQ(Core::Substring(abc, 2), "c");
    EXPECT_EQ(Core::Substring(abc, 3), "");
    EXPECT_EQ(Core::Substring(Core::String(), 0), "");
    // With a count, the whole range must fit: 1+2 = 3 fits "abc" and gives "bc", but 1+5 overruns
    // and gives nothing rather than a clipped "bc".
    EXPECT_EQ(Core::Substring(abc, 1, 2), "bc");
    EXPECT_EQ(Core::Substring(abc, 1, 5), ""); // an overrun gives nothing
    EXPECT_EQ(Core::Substring(abc, 0, 0), "");
    EXPECT_EQ(Core::Substring(abc, 3, 1), "");
    // A count of the largest size_t must not wrap the end check: 1 plus that value overflows to 0,
    // yet the expected result stays empty.
    EXPECT_EQ(Core::Substring(abc, 1, static_cast<size_t>(-1)), "");
}

TEST(CoreString, EraseRangeChangesOnlyWholeRangesInside)
{
    struct Case {
        size_t position;
        int count;
        const char* expected;
    };
    // Only ranges lying wholly inside the six characters erase. {4,3} would end one past the end
    // and {6,1} starts at the end, so both leave the text as it was, as do zero and negative
    // counts.
    const Case cases[] = {
        {2, 2, "abef"}, {4, 3, "abcdef"}, {0, 6, ""}, {6, 1, "abcdef"}, {1, 0, "abcdef"}, {1, -2, "abcdef"},
    };
    for (const Case& c : cases) {
        Core::String text("abcdef");
        Core::EraseRange(text, c.position, c.count);
        // Streaming the position and count labels which case failed.
        EXPECT_EQ(text, c.expected) << c.position << "," << c.count;
    }
}

TEST(CoreString, TrimRightWithTheWhitespaceSet)
{
    // The guard must outlive every use of the set, since GetWhitespaceSet returns null outside
    // one.
    Core::StartupGuard guard;
    const Core::CharSet& whitespace = *Core::GetWhitespaceSet();
    Core::String text("ab \t ");
    // TrimRight removes trailing members of the set: mixed spaces and tabs go, an all-blank string
    // becomes empty, and an empty set removes nothing.
    Core::TrimRight(text, whitespace);
    EXPECT_EQ(text, "ab");
    Core::String blank(" \t \t");
    Core::TrimRight(blank, whitespace);
    EXPECT_EQ(blank, "");
    Core::String untouched("a b ");
    Core::TrimRight(untouched, Core::CharSet());
    EXPECT_EQ(untouched, "a b ");
}

TEST(CoreString, WhitespaceSetLivesWithTheCore)
{
    // Before any guard the pointer is null; the guard in the inner block creates the set and its
    // destruction at the closing brace removes it again.
    EXPECT_EQ(Core::GetWhitespaceSet(), nullptr);
    {
        Core::StartupGuard guard;
        ASSERT_NE(Core::GetWhitespaceSet(), nullptr);
        EXPECT_TRUE(Core::GetWhitespaceSet()->Contains('\t'));
        EXPECT_TRUE(Core::GetWhitespaceSet()->Contains(' '));
        // Newline is not whitespace here, so TrimRight with this set keeps line ends.
        EXPECT_FALSE(Core::GetWhitespaceSet()->Contains('\n'));
    }
    EXPECT_EQ(Core::GetWhitespaceSet(), nullptr);
}

TEST(CoreString, SplitString)
{
    const Core::CharSet comma{','};
    const Core::CharSet space{' '};
    // The vector starts with three entries so the following empty result shows SplitString clears
    // its output first.
    Core::StringVector out(3);
    EXPECT_EQ(out.size(), 3u);

    Core::SplitString("", comma, out, true);
    EXPECT_TRUE(out.empty());
    // An empty separator set yields no pieces at all, not the whole input as one piece.
    Core::SplitString("a,b", Core::CharSet(), out, false);
    EXPECT_TRUE(out.empty());

    // With the last argument false, separators are dropped and empty pieces from adjacent or edge
    // separators vanish. With it true, each separator character becomes its own one-character
    // entry, and there are still no empty pieces, so ",a,,b," gives six entries.
    Core::SplitString(",a,,b,", comma, out, false);
    EXPECT_EQ(AsStd(out), (std::vector<std::string>{"a", "b"}));
    Core::SplitString(",a,,b,", comma, out, true);
    EXPECT_EQ(AsStd(out), (std::vector<std::string>{",", "a", ",", ",", "b", ","}));
    Core::SplitString("a  b", space, out, true);
    EXPECT_EQ(AsStd(out), (std::vector<std::string>{"a", " ", " ", "b"}));
    Core::SplitString("a  b", space, out, false);
    EXPECT_EQ(AsStd(out), (std::vector<std::string>{"a", "b"}));
}

TEST(CoreString, IntToString)
{
    // INT_MIN cannot be negated within int, so this checks the most negative value converts in
    // full.
    EXPECT_EQ(Core::IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(Core::IntToString(0), "0");
    EXPECT_EQ(Core::IntToString(42), "42");
    EXPECT_EQ(Core::IntToString(-7), "-7");
}

TEST(CoreString, ToWideStringSignExtendsEachByte)
{
    // Each byte is widened as a signed char: 0x80 becomes 0xFF80 and 0xFF becomes 0xFFFF, while
    // bytes up to 0x7F pass unchanged.
    const Core::String text("A\x7f\x80\xff");
    const std::u16string wide = Core::ToWideString(text);
    EXPECT_EQ(wide, (std::u16string{u'A', 0x7F, 0xFF80, 0xFFFF}));
}

TEST(CoreString, FileNameFromPath)
{
    // Both backslash and slash separate directories; a path without either is returned whole, and
    // a trailing separator leaves an empty name.
    EXPECT_EQ(Core::FileNameFromPath("C:\\Saves\\game1"), "game1");
    EXPECT_EQ(Core::FileNameFromPath("/home/x/Saves/game2"), "game2");
    EXPECT_EQ(Core::FileNameFromPath("plain"), "plain");
    EXPECT_EQ(Core::FileNameFromPath("dir\\"), "");
}

TEST(CoreString, WorksAsAnUnorderedKey)
{
    // This needs a std::hash for Core::String. One key is longer than 15 characters and one fits
    // inline, and lookups by const char* go through implicit conversion.
    std::unordered_map<Core::String, int> map;
    map[Core::String("a long key that needs a pool block")] = 1;
    map["short"] = 2;
    EXPECT_EQ(map.at(Core::String("a long key that needs a pool block")), 1);
    EXPECT_EQ(map.at("short"), 2);
}

} // namespace

// A cut never ends or begins inside a UTF-8 character: it falls before (or
// after) a character that would not fit whole, and only there. Bytes that
// begin no character (a stray continuation byte) are cut like any other.
TEST(CoreString, Utf8CutsFallBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string prefix;
        std::string suffix;
    };
    const std::string e = "\xC3\xA9";             // two bytes
    const std::string euro = "\xE2\x82\xAC";     // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E"; // four bytes
    // Worked case: in "a"+euro+euro+"z" with 3 bytes, the prefix stops before the first euro (1+3
    // > 3), and the last three bytes begin mid-euro, so the suffix drops to "z". Stray 0x80 bytes
    // count as single units, so five bytes give "ab" plus three of them.
    const Case cases[] = {
        {"short enough", "abc", 3, "abc", "abc"},
        {"ASCII", "abcdef", 4, "abcd", "cdef"},
        {"two-byte character across the cut", "ab" + e + e, 3, "ab", e},
        {"three-byte character across the cut", "a" + euro + euro + "z", 3, "a", "z"},
        {"four-byte character across the cut", "a" + clef + "z", 3, "a", "z"},
        {"four-byte character cut after its third byte", "abc" + clef, 6, "abc", "bc" + clef},
        {"whole characters up to the cut", e + e + "xy", 4, e + e, e + "xy"},
        {"stray continuation byte after the cut", "abcd\x80xyz", 4, "abcd", "\x80xyz"},
        {"stray continuation bytes at the cut", "ab\x80\x80\x80\x80z", 5, "ab\x80\x80\x80", "\x80\x80\x80\x80z"},
        {"line feeds", std::string(6, '\n'), 5, std::string(5, '\n'), std::string(5, '\n')},
        {"nothing fits", e, 1, "", ""},
    };
    // Both directions run with the same limit, so each case checks the start and end cuts.
    for (const Case& c : cases) {
        EXPECT_EQ(Core::Utf8Prefix(c.text, c.maxBytes), c.prefix) << c.name;
        EXPECT_EQ(Core::Utf8Suffix(c.text, c.maxBytes), c.suffix) << c.name;
    }
}
