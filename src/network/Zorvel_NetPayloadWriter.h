#pragma once
#include "Core_String.h"
#include "Input_WireBytes.h"

#include <cstdint>
#include <vector>

namespace Zorvel {

/// Builds a payload field by field: little-endian integers, texts ending in
/// a zero byte, raw bytes.
class NetPayloadWriter {
public:
    /// Writes into buffer, which it empties first (a reused scratch block).
    explicit NetPayloadWriter(std::vector<uint8_t>& buffer) : bytes_(buffer) { bytes_.clear(); }

    NetPayloadWriter& WriteUint32(uint32_t value)
    {
        const size_t at = bytes_.size();
        bytes_.resize(at + 4);
        Input::WriteInt32(bytes_.data() + at, static_cast<int32_t>(value));
        return *this;
    }
    NetPayloadWriter& WriteByte(uint8_t value)
    {
        bytes_.push_back(value);
        return *this;
    }
    NetPayloadWriter& WriteBytes(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        if (size != 0)
            bytes_.insert(bytes_.end(), first, first + size);
        return *this;
    }
    /// The text's bytes, then one zero byte.
    NetPayloadWriter& WriteCString(const Core::String& text)
    {
        WriteBytes(text.data(), text.size());
        return WriteByte(0);
    }

    const uint8_t* Data() const { return bytes_.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

private:
    std::vector<uint8_t>& bytes_;
};

} // namespace Zorvel
