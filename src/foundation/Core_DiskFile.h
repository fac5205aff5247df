#pragma once
#include "Core_File.h"

#include <cstdint>
#include <fstream>

namespace Core {

/// A Core::File on disk, opened for reading (mode 0) or for writing (mode
/// 1, creating the file or cutting it to length 0), in binary. Construct
/// it, test HasFailed once, then read or write.
class DiskFile : public File {
public:
    static constexpr int ReadMode = 0;
    static constexpr int WriteMode = 1;

    /// Opens path in mode (see Open).
    DiskFile(const String& path, int mode);
    /// Closes the file.
    ~DiskFile() override;

    /// Closes an open file, then opens path: mode 0 for reading, 1 for
    /// writing; any other mode opens nothing.
    void Open(const String& path, int mode);
    /// True when no file is open or the stream hit its end, failed or broke.
    bool HasFailed() const;

    void Write(const void* data, int length) override;
    /// A read of more bytes than remain copies those, leaves the rest of
    /// data unchanged and sets the end-of-file and fail states.
    void Read(void* data, int length) override;
    /// Unread bytes of a file opened for reading; 0 otherwise.
    uint64_t GetRemaining() const override;

private:
    std::fstream stream_;
    uint64_t size_;     // length of a file opened for reading
    uint64_t position_; // bytes read so far
};

} // namespace Core
