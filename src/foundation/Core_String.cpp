#include "Core_String.h"

#include "Core_CharSet.h"
#include "Core_StringVector.h"

#include <cstdio>

namespace Core {

namespace {
CharSet* g_whitespaceSet = nullptr;
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t length = maxBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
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
