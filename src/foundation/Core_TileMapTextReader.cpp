/*
 * Loads a tile-map file into memory and reads it through a cursor, position_, which every read
 * advances. Open or SetText replaces the text and puts the cursor at 0. Skip, SkipLine and
 * ReadField move the cursor, and ReadInt and ReadFloat turn a field from ReadField into a number.
 */
#include "Core_TileMapTextReader.h"

#include "PAL_FileSystem.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Core {

namespace {

// The text with each "\r\n" turned into "\n".
std::string WithoutCarriageReturns(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone carriage return, or one at the very end of the text, is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result.push_back(text[i]);
    }
    return result;
}

// The start of the number in field: leading blanks and a '+' sign passed
// over (a '-' stays for from_chars).
const char* NumberStart(const std::string& field)
{
    const char* p = field.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    // "+5" becomes "5", but "+-5" keeps its '+', so from_chars fails and the value reads 0.
    if (*p == '+' && p[1] != '-')
        ++p;
    return p;
}

} // namespace

bool TileMapTextReader::Open(const String& fileName)
{
    FILE* file = PAL::OpenFile(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    bool ok = true;
    while (true) {
        const size_t read = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, read);
        // Checked after each append, so a file is refused as soon as the bytes read pass
        // MaxFileSize.
        if (static_cast<int64_t>(text.size()) > MaxFileSize) {
            ok = false;
            break;
        }
        if (read < sizeof buffer) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (ok)
        SetText(text);
    return ok;
}

void TileMapTextReader::SetText(const std::string& text)
{
    text_ = WithoutCarriageReturns(text);
    position_ = 0;
}

bool TileMapTextReader::Skip(size_t count)
{
    // position_ never exceeds text_.size(), so the subtraction cannot wrap.
    if (count > text_.size() - position_)
        return false;
    position_ += count;
    return true;
}

bool TileMapTextReader::SkipLine()
{
    const size_t end = text_.find('\n', position_);
    if (end == std::string::npos)
        return false;
    position_ = end + 1;
    return true;
}

bool TileMapTextReader::ReadField(const char* terminators, std::string& field)
{
    field.clear();
    // Twelve characters without a terminator fail, and the cursor has already moved over them.
    for (size_t taken = 0; taken < FieldLimit; ++taken) {
        if (position_ >= text_.size())
            return false;
        const char c = text_[position_++];
        // Excluding '\0' matters because strchr finds the terminating null of any terminators
        // string.
        if (c != '\0' && std::strchr(terminators, c) != nullptr)
            return true;
        field.push_back(c);
    }
    return false;
}

bool TileMapTextReader::ReadInt(const char* terminators, int32_t& value)
{
    std::string field;
    if (!ReadField(terminators, field))
        return false;
    const char* start = NumberStart(field);
    const char* end = field.c_str() + field.size();
    long long number = 0;
    const std::from_chars_result result = std::from_chars(start, end, number);
    // Past the range of long long, the sign decides between the two 32-bit limits; a field with no
    // digits, such as "abc", reads 0.
    if (result.ec == std::errc::result_out_of_range)
        number = *start == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    else if (result.ec != std::errc())
        number = 0;
    // A value that fits long long but not 32 bits is clamped: "99999999999" gives 2147483647.
    if (number < std::numeric_limits<int32_t>::min())
        number = std::numeric_limits<int32_t>::min();
    if (number > std::numeric_limits<int32_t>::max())
        number = std::numeric_limits<int32_t>::max();
    value = static_cast<int32_t>(number);
    return true;
}

bool TileMapTextReader::ReadFloat(const char* terminators, float& value)
{
    std::string field;
    if (!ReadField(terminators, field))
        return false;
    const char* start = NumberStart(field);
    const char* end = field.c_str() + field.size();
    double number = 0.0;
    const std::from_chars_result result = std::from_chars(start, end, number);
    // Text after the number is ignored because from_chars stops there; a field with no number
    // reads 0.
    if (result.ec != std::errc())
        number = 0.0;
    value = static_cast<float>(number);
    return true;
}

} // namespace Core
