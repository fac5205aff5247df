/*
 * Wraps stdio, stat and dirent calls so that every path goes through ToNativePath first, and reads
 * whole files under a size cap. OpenFile is the single opening point that ReadWholeFile also uses,
 * so a null argument and the path translation are handled in one place.
 */
#include "PAL_FileSystem.h"

#include "PAL_Paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace PAL {

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(ToNativePath(path).c_str(), mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(ToNativePath(path.c_str()).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsSystemFile(const std::string& path)
{
    struct stat status;
    if (stat(ToNativePath(path.c_str()).c_str(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

void ListDirectory(const std::string& directory, std::vector<std::string>& out)
{
    DIR* stream = opendir(ToNativePath(directory.c_str()).c_str());
    if (!stream)
        return;
    // The system delivers entries in no useful order; callers get them
    // sorted by name.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(stream))
        names.emplace_back(entry->d_name);
    closedir(stream);
    // std::sort compares bytes, so for example "Zeta" comes before "alpha".
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, uint64_t limit)
{
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    const size_t before = bytes.size();
    unsigned char block[65536];
    size_t count = 0;
    bool failed = false;
    while (!failed && (count = std::fread(block, 1, sizeof block, file)) > 0) {
        // Only what this call appended counts against the limit, never what bytes held before.
        // Writing it as limit minus appended rather than appended plus count keeps it from
        // overflowing with the default UINT64_MAX. Example: limit 100, 80 appended, a block of 30
        // fails.
        if (count > limit - (bytes.size() - before)) {
            errno = EFBIG;
            failed = true;
        } else {
            bytes.insert(bytes.end(), block, block + count);
        }
    }
    failed = failed || std::ferror(file) != 0;
    // errno is saved before fclose, which may change it, and restored after the vector is cut back
    // to its size on entry.
    const int reason = errno;
    std::fclose(file);
    if (!failed)
        return true;
    bytes.resize(before);
    errno = reason;
    return false;
}

} // namespace PAL
