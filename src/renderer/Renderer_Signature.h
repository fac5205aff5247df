#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Renderer {

/// A 64-bit running hash of what decides the pixels of a drawing: two
/// drawings whose signatures match are taken to draw the same pixels (two
/// different drawings share a signature about as often as two random 64-bit
/// numbers are equal). Words are mixed in order; floats by their bits.
class Signature {
public:
    Signature() = default;
    explicit Signature(uint64_t seed) : value_(seed) {}

    void Add(uint64_t word)
    {
        // A multiply-rotate-multiply mix of each word into the running value.
        uint64_t mixed = (word + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
        mixed ^= mixed >> 31;
        value_ = ((value_ ^ mixed) * 0x94D049BB133111EBull);
        value_ ^= value_ >> 29;
    }
    void Add(float number)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    void Add(const float* numbers, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Add(numbers[i]);
    }
    /// The bytes, eight at a time, then the rest and the length.
    void AddBytes(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + at, 8);
            Add(word);
        }
        uint64_t rest = 0;
        if (at < size)
            std::memcpy(&rest, bytes + at, size - at);
        Add(rest);
        Add(static_cast<uint64_t>(size));
    }

    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 0x243F6A8885A308D3ull;
};

} // namespace Renderer
