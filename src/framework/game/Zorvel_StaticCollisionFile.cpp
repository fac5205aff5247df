#include "Zorvel_StaticCollisionFile.h"

#include "Math_Functions.h"
#include "PAL_FileSystem.h"

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace Zorvel {

namespace {

// Far more than any level's scenery needs; larger files are refused unread.
constexpr uint64_t MaxFileSize = 64 * 1024 * 1024;

// Reads a value followed by its one-character separator.
template <typename T>
bool ReadField(std::istream& text, T& value)
{
    char separator = 0;
    text >> value >> separator;
    return !text.fail();
}

// Reads the label word and the count that head each kind of record.
bool ReadHeading(std::istream& text, int32_t& count)
{
    std::string label;
    text >> label >> count;
    return !text.fail();
}

} // namespace

uint8_t StaticCollisionFile::ZByte(double z)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(Math::TruncateToInt64(z)) & 0xFF);
}

bool StaticCollisionFile::ReadFile(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!PAL::ReadWholeFile(path, bytes, MaxFileSize))
        return false;
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    return Read(text);
}

bool StaticCollisionFile::Read(std::istream& text)
{
    text.imbue(std::locale::classic());
    return ReadSegments(text) && ReadCircles(text);
}

bool StaticCollisionFile::ReadSegments(std::istream& text)
{
    int32_t count = 0;
    if (!ReadHeading(text, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;
        uint32_t userId = 0;
        if (!ReadField(text, x1) || !ReadField(text, y1) || !ReadField(text, x2) || !ReadField(text, y2)
            || !ReadField(text, z))
            return false;
        // The last value of a record has no separator after it.
        if (!(text >> userId))
            return false;
        segments_.push_back({Math::Vector2D(x1, y1), Math::Vector2D(x2, y2), ZByte(z), userId});
    }
    return true;
}

bool StaticCollisionFile::ReadCircles(std::istream& text)
{
    int32_t count = 0;
    if (!ReadHeading(text, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        float x = 0, y = 0, radius = 0, z = 0;
        uint32_t userId = 0;
        if (!ReadField(text, x) || !ReadField(text, y) || !ReadField(text, radius) || !ReadField(text, z))
            return false;
        if (!(text >> userId))
            return false;
        circles_.push_back({Math::Vector2D(x, y), radius, ZByte(z), userId});
    }
    return true;
}

} // namespace Zorvel
