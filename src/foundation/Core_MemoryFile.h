#pragma once
#include "Core_File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

/// A Core::File over a growable byte buffer: writes append at the end,
/// reads copy from a read position that only moves forward.
class MemoryFile : public File {
public:
    /// An empty file.
    MemoryFile();
    /// A file holding a copy of length bytes of data, read from the start.
    MemoryFile(const void* data, int length);

    /// Appends length bytes; never moves the read position.
    void Write(const void* data, int length) override;
    /// Copies up to length bytes from the read position on. Fewer bytes
    /// remaining: those are copied, the rest of data keeps its contents, the
    /// position stops at the end and the file is marked as failed.
    void Read(void* data, int length) override;
    /// Bytes between the read position and the end.
    uint64_t GetRemaining() const override;

    /// Number of bytes held.
    int GetLength() const { return static_cast<int>(bytes_.size()); }
    /// Address of the first byte; null when the file holds none.
    const uint8_t* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    /// Index of the next byte to read.
    int GetPosition() const { return static_cast<int>(position_); }

private:
    size_t position_;
    std::vector<uint8_t> bytes_;
};

} // namespace Core
