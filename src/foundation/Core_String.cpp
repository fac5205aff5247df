#include "Core_String.h"

#include "Core_CharSet.h"
#include "Core_StringVector.h"

#include <algorithm>
#include <cstdio>

namespace Core {

namespace {
CharSet* g_whitespaceSet = nullptr;
}

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of the UTF-8 sequence that lead begins (1 for a byte that
// begins none).
size_t SequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// Where the sequence that a cut before text[cut] falls inside begins, or cut
// when the cut falls between sequences: the last byte before the cut that is
// no continuation byte leads a sequence that reaches past the cut. A
// sequence has at most four bytes, so only the three bytes before the cut
// can lead one; continuation bytes with no lead before them in reach belong
// to no sequence and are cut like any other byte.
size_t SequenceStartAround(std::string_view text, size_t cut)
{
    for (size_t lead = cut; lead > 0 && cut - lead < 3;) {
        --lead;
        if (!IsContinuationByte(text[lead]))
            return SequenceLength(text[lead]) > cut - lead ? lead : cut;
    }
    return cut;
}

} // namespace

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    return text.substr(0, SequenceStartAround(text, maxBytes));
}

std::string_view Utf8Suffix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t start = text.size() - maxBytes;
    const size_t lead = SequenceStartAround(text, start);
    if (lead != start)
        start = std::min(lead + SequenceLength(text[lead]), text.size());
    return text.substr(start);
}

String operator+(const String& a, const String& b)
{
    String result;
    result.reserve(a.size() + b.size());
    result.append(a);
    result.append(b);
    return result;
}

String operator+(const String& a, const char* b) { return a + String(b); }

String operator+(const char* a, const String& b) { return String(a) + b; }

String IntToString(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return String(text);
}

void TrimRight(String& text, const CharSet& set)
{
    if (text.empty() || set.empty())
        return;
    size_t end = text.size();
    while (end > 0 && set.Contains(text[end - 1]))
        --end;
    text.resize(end);
}

void EraseRange(String& text, size_t position, int count)
{
    if (text.empty() || count <= 0 || position >= text.size())
        return;
    if (static_cast<size_t>(count) > text.size() - position)
        return;
    text.erase(position, static_cast<size_t>(count));
}

String Substring(const String& text, size_t position)
{
    if (position >= text.size())
        return String();
    return String(text.substr(position));
}

String Substring(const String& text, size_t position, size_t count)
{
    if (count == 0 || position >= text.size() || count > text.size() - position)
        return String();
    return String(text.substr(position, count));
}

void SplitString(const String& source, const CharSet& delimiters, StringVector& out, bool emitDelimiters)
{
    out.clear();
    if (delimiters.empty() || source.empty())
        return;
    String token;
    for (char c : source) {
        if (!delimiters.Contains(c)) {
            token.push_back(c);
            continue;
        }
        if (!token.empty()) {
            out.push_back(token);
            token.clear();
        }
        if (emitDelimiters)
            out.push_back(String(1, c));
    }
    if (!token.empty())
        out.push_back(token);
}

std::u16string ToWideString(const String& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c))));
    return wide;
}

String FileNameFromPath(const String& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == String::npos ? path : String(path.substr(separator + 1));
}

const CharSet* GetWhitespaceSet() { return g_whitespaceSet; }

void CreateWhitespaceSet()
{
    if (!g_whitespaceSet)
        g_whitespaceSet = CORE_NEW CharSet{'\t', ' '};
}

void DestroyWhitespaceSet()
{
    delete g_whitespaceSet;
    g_whitespaceSet = nullptr;
}

} // namespace Core
