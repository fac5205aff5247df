/*
 * Implements an in-memory file over a byte vector: Write appends at the end, and Read copies
 * forward from position_. A short read copies what is left and marks the file failed, after which
 * reads copy nothing and GetRemaining reports 0.
 */
#include "Core_MemoryFile.h"

#include <cstring>

namespace Core {

MemoryFile::MemoryFile() : position_(0) {}

MemoryFile::MemoryFile(const void* data, int length) : position_(0)
{
    if (data && length > 0)
        bytes_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
}

void MemoryFile::Write(const void* data, int length)
{
    if (!data || length <= 0)
        return;
    const uint8_t* first = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + length);
}

void MemoryFile::Read(void* data, int length)
{
    if (length <= 0)
        return;
    if (HasReadFailed()) // a failed file reads as ended
        return;
    const size_t wanted = static_cast<size_t>(length);
    // Cannot wrap: Read only advances position_ by at most the bytes available, so it never passes
    // size().
    const size_t available = bytes_.size() - position_;
    const size_t count = wanted < available ? wanted : available;
    if (count > 0)
        std::memcpy(data, bytes_.data() + position_, count);
    position_ += count;
    if (count < wanted)
        MarkReadFailed();
}

uint64_t MemoryFile::GetRemaining() const { return HasReadFailed() ? 0 : bytes_.size() - position_; }

} // namespace Core
