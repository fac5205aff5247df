#pragma once
#include "Core_String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Core {

/// A cursor over the text of a tile-map file, read as text: every carriage
/// return that comes just before a line feed is dropped when the file is
/// loaded. Labels are skipped by their length without being looked at;
/// numbers are fields of at most 11 characters ended by one of the field's
/// terminators. Every read answers false, without moving past the end of
/// the text, when the text ends or a field breaks its limits.
class TileMapTextReader {
public:
    /// Most characters of a field, its terminator included.
    static constexpr size_t FieldLimit = 12;
    /// Largest file read (bytes); larger files are refused.
    static constexpr int64_t MaxFileSize = 64 * 1024 * 1024;

    /// Reads the whole file; false when it cannot be opened or read or is
    /// larger than MaxFileSize.
    bool Open(const String& fileName);
    /// Uses text as the file's contents (carriage returns before line
    /// feeds dropped as for a file).
    void SetText(const std::string& text);

    /// Skips count characters.
    bool Skip(size_t count);
    /// Skips up to and including the next line feed.
    bool SkipLine();
    /// A field ended by one of terminators, converted like atoi (leading
    /// blanks, an optional sign, digits; anything else ends the number; no
    /// digits read as 0; values beyond 32 bits are limited to them).
    bool ReadInt(const char* terminators, int32_t& value);
    /// A field converted like atof in the C locale.
    bool ReadFloat(const char* terminators, float& value);

private:
    bool ReadField(const char* terminators, std::string& field);

    std::string text_;
    size_t position_ = 0;
};

} // namespace Core
