#pragma once
#include <cstdio>
#include <string>

namespace PAL {

/// A file written in place of the one at a path without ever cutting that
/// one. The bytes go to a new file beside it (same folder, a name of this
/// process's own that is created afresh, never through a link found there);
/// Commit flushes them to the disk and renames the new file over the path.
/// Until then, and for good when a write or Commit fails, the file at the
/// path stays as it was: a full disk, a process ended in the middle or a
/// reader at the same time never meets a cut file. The new file takes the
/// permissions of the one it replaces. A path that names an existing entry
/// other than a regular file (a device, a pipe) is written directly, as it
/// cannot be replaced; a link to a file replaces the file it points to.
class ReplacementFile {
public:
    ReplacementFile() = default;
    /// Abandons what was written unless Commit ran.
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    /// Abandons a file being written, then starts one for path (in the
    /// engine's path form, see PAL::OpenFile). Returns the stream to write
    /// into (binary), or null, with errno telling why.
    std::FILE* Open(const char* path);
    /// The stream Open returned; null when none is open.
    std::FILE* GetStream() const { return stream_; }
    /// Puts what was written in place of the file at the path: flushes it to
    /// the disk, then renames it over the path. False, with errno telling
    /// why, when no file was open or a write or any of these steps failed:
    /// the new bytes are then removed and the file at the path is as it was.
    /// The stream is closed either way.
    bool Commit();
    /// Closes the stream and removes what was written; the file at the path
    /// stays as it was.
    void Abandon();

    /// True for a name (without its folder) that a file still being written
    /// has: one left behind by a process that ended before its Commit.
    static bool IsTemporaryName(const std::string& name);

private:
    std::FILE* stream_ = nullptr;
    std::string path_;      // the file to replace, native form
    std::string temporary_; // the new file beside it; empty when path_ is written directly
};

} // namespace PAL
