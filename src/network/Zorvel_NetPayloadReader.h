#pragma once
#include "Core_String.h"
#include "Input_WireBytes.h"

#include <cstdint>
#include <cstring>

namespace Zorvel {

/// Reads the fields of a received payload (little-endian integers, texts
/// ending in a zero byte) without ever reading past its end. A field that
/// does not fit marks the reader as failed; every later read fails too and
/// yields zero or an empty text, so a short payload is seen as a failure.
class NetPayloadReader {
public:
    NetPayloadReader(const uint8_t* data, uint32_t size) : data_(data), size_(data != nullptr ? size : 0) {}

    /// True once a read did not fit.
    bool Failed() const { return failed_; }
    /// Bytes read so far (all of them once a read failed).
    uint32_t Consumed() const { return at_; }
    /// Bytes not read yet.
    uint32_t Remaining() const { return size_ - at_; }
    /// The next unread byte (null at the end).
    const uint8_t* Position() const { return at_ < size_ ? data_ + at_ : nullptr; }

    /// The next 4 bytes as an unsigned integer; 0 when they do not fit.
    uint32_t ReadUint32()
    {
        if (!Take(4))
            return 0;
        return static_cast<uint32_t>(Input::ReadInt32(data_ + at_ - 4));
    }
    /// The next 4 bytes as a signed integer.
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUint32()); }
    /// The next byte; 0 when none is left.
    uint8_t ReadByte() { return Take(1) ? data_[at_ - 1] : 0; }
    /// Copies the next size bytes to out; false (out untouched) when they do
    /// not fit.
    bool ReadBytes(void* out, uint32_t size)
    {
        if (!Take(size))
            return false;
        std::memcpy(out, data_ + at_ - size, size);
        return true;
    }
    /// Skips size bytes and returns where they start; null when they do not
    /// fit (or size is 0 at the end).
    const uint8_t* SkipBytes(uint32_t size)
    {
        const uint32_t start = at_;
        if (!Take(size))
            return nullptr;
        return start < size_ ? data_ + start : nullptr;
    }
    /// The text up to the next zero byte, which is consumed too; empty and
    /// failed when no zero byte is left.
    Core::String ReadCString()
    {
        if (failed_ || at_ >= size_) {
            failed_ = true;
            return Core::String();
        }
        const void* zero = std::memchr(data_ + at_, 0, size_ - at_);
        if (zero == nullptr) {
            failed_ = true;
            at_ = size_;
            return Core::String();
        }
        const uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - (data_ + at_));
        Core::String text(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length + 1;
        return text;
    }

private:
    bool Take(uint32_t count)
    {
        if (failed_ || count > size_ - at_) {
            failed_ = true;
            at_ = size_;
            return false;
        }
        at_ += count;
        return true;
    }

    const uint8_t* data_;
    uint32_t size_;
    uint32_t at_ = 0;
    bool failed_ = false;
};

} // namespace Zorvel
