#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Every path these functions take is in the engine's path form: a backslash
// is read as '/' (see ToNativePath), so a name built as the game's folder
// followed by "\Resources\Sounds\..." or read from a script or a file
// names the same file as its native form.

namespace PAL {

/// Opens the file at path with fopen's mode ("rb", "wb", ...); null, with
/// errno telling why, when it does not open. Every file the engine reads or
/// writes is opened through this.
std::FILE* OpenFile(const char* path, const char* mode);

/// True when path names a directory; false for anything else or a path that
/// does not exist.
bool IsDirectory(const std::string& path);

/// True when path names a system entry: one that is neither a regular file
/// nor a directory (a device, a pipe, a socket). False for a path that does
/// not exist.
bool IsSystemFile(const std::string& path);

/// Appends the names (without the directory) of every entry of directory to
/// out, "." and ".." included, sorted by name. A directory that cannot be
/// read adds nothing; what out held before stays in front.
void ListDirectory(const std::string& directory, std::vector<std::string>& out);

/// Appends the whole content of the file at path to bytes; false, with errno
/// telling why, when it does not open or a read fails. A file of more than
/// limit bytes is not read: false, and bytes stays as it was.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, uint64_t limit = UINT64_MAX);

} // namespace PAL
