#pragma once
#include "Core_File.h"
#include "PAL_ReplacementFile.h"

#include <cstdint>
#include <cstdio>

namespace Core {

/// A Core::File on disk, opened for reading (mode 0) or for writing (mode
/// 1, giving the file at the path new content from length 0), in binary.
/// Construct it, test HasFailed once, then read or write. The path is in
/// the engine's path form (PAL::OpenFile). What is written goes into a new
/// file that takes the place of the one at the path only when it is closed
/// whole (PAL::ReplacementFile): until then, and when a write or the close
/// fails, the file at the path stays as it was.
class DiskFile : public File {
public:
    static constexpr int ReadMode = 0;
    static constexpr int WriteMode = 1;

    /// Opens path in mode (see Open).
    DiskFile(const String& path, int mode);
    /// Closes the file (see Close).
    ~DiskFile() override;

    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    /// Closes an open file. One opened for writing takes the place of the
    /// file at its path unless a write failed. False when that did not
    /// happen (errno tells why; the file at the path is as it was) or no
    /// file was open; from then on no file is open.
    bool Close();
    /// Closes an open file. What was written to one opened for writing does
    /// not take the place of the file at its path, which stays as it was.
    void Abandon();
    /// Closes an open file, then opens path: mode 0 for reading, 1 for
    /// writing; any other mode opens nothing.
    void Open(const String& path, int mode);
    /// True when no file is open, or a read came to the end of the file or
    /// failed, or a write failed.
    bool HasFailed() const;

    void Write(const void* data, int length) override;
    /// A read of more bytes than remain copies those, leaves the rest of
    /// data unchanged and sets the end-of-file and fail states.
    void Read(void* data, int length) override;
    /// Unread bytes of a file opened for reading; 0 otherwise.
    uint64_t GetRemaining() const override;

private:
    std::FILE* file_ = nullptr;
    PAL::ReplacementFile replacement_; // a file opened for writing
    bool failed_ = false; // a read or write fell short
    int writeError_ = 0;  // errno of the first write that fell short
    uint64_t size_;       // length of a file opened for reading
    uint64_t position_; // bytes read so far
};

} // namespace Core
