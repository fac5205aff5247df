#pragma once
#include "Core_PoolAllocator.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Core {

class CharSet;
class StringVector;

/// Standard string type underlying Core::String.
using StringBase = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;

/// The engine's text: a standard string of 8-bit characters whose longer
/// buffers (more than 15 characters) come from the engine's memory pool.
/// Every standard string operation is available; the members below are the
/// engine's own names for the common ones.
class String : public StringBase {
public:
    using StringBase::StringBase;

    String() = default;
    /// Copies text; a null text gives the empty string.
    String(const char* text) : StringBase(text ? text : "") {}
    String(const StringBase& text) : StringBase(text) {}
    String(StringBase&& text) noexcept : StringBase(std::move(text)) {}
    /// Copies a text of the standard library.
    explicit String(std::string_view text) : StringBase(text.data(), text.size()) {}

    /// Appends text in place.
    void Append(const String& text) { append(text); }
    /// Appends one character in place.
    void AppendChar(char c) { push_back(c); }
    /// Replaces the contents with text.
    void Assign(const String& text) { assign(text); }
    /// Cuts the text to count characters, or pads it with fill up to count.
    void Resize(size_t count, char fill) { resize(count, fill); }
};

/// The most bytes of a text that an object lays out and draws (a Text's
/// string, a control's or a list item's text): no text of a game comes near,
/// and laying out and drawing this many characters takes a few milliseconds,
/// well inside a frame. Every such object keeps its text within it.
constexpr size_t MaxTextBytes = 65536;

/// The longest start of text of at most maxBytes bytes that does not end
/// inside a UTF-8 sequence: a cut falls before the lead byte of a sequence
/// that would not fit whole (text itself when it is short enough). Every
/// text the engine keeps to a bound is cut here.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

/// The longest end of text of at most maxBytes bytes that does not begin
/// inside a UTF-8 sequence: a cut falls after a sequence that would not fit
/// whole (text itself when it is short enough).
std::string_view Utf8Suffix(std::string_view text, size_t maxBytes);

/// A new string: a followed by b.
String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

/// The decimal text of value ("-2147483648", "0", "42").
String IntToString(int value);

/// Removes every trailing character that belongs to set; a text made only
/// of such characters becomes empty. Does nothing when text or set is empty.
void TrimRight(String& text, const CharSet& set);

/// Removes count characters starting at position when that whole range lies
/// inside the text (count > 0); otherwise leaves the text unchanged.
void EraseRange(String& text, size_t position, int count);

/// The tail of text from position, or the empty string when position is not
/// inside the text.
String Substring(const String& text, size_t position);

/// count characters of text from position, or the empty string when that
/// whole range does not lie inside the text (an overrun gives nothing).
String Substring(const String& text, size_t position, size_t count);

/// Splits source into its runs of non-delimiter characters (never empty
/// ones), in order, into out (emptied first). With emitDelimiters, every
/// delimiter also stands as its own one-character element in its place.
void SplitString(const String& source, const CharSet& delimiters, StringVector& out, bool emitDelimiters);

/// One 16-bit unit per byte, the byte read as a signed 8-bit value: bytes
/// 0..127 keep their value, bytes 128..255 become 0xFF80..0xFFFF.
std::u16string ToWideString(const String& text);

/// The part of path after its last separator ('\\' or '/'), or the whole
/// path when it has none.
String FileNameFromPath(const String& path);

/// The whitespace set {tab, space}: built by core start-up, null before it
/// and after core shutdown.
const CharSet* GetWhitespaceSet();

/// Builds or destroys the whitespace set (core start-up and shutdown).
void CreateWhitespaceSet();
void DestroyWhitespaceSet();

} // namespace Core

/// Core::String works as a key of the standard unordered containers.
template <>
struct std::hash<Core::String> {
    size_t operator()(const Core::String& text) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(text.data(), text.size()));
    }
};
