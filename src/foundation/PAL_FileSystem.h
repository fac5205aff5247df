#pragma once
#include <string>
#include <vector>

namespace PAL {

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
/// telling why, when it does not open or a read fails.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes);

} // namespace PAL
