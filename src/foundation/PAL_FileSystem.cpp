#include "PAL_FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

namespace PAL {

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsSystemFile(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

void ListDirectory(const std::string& directory, std::vector<std::string>& out)
{
    DIR* stream = opendir(directory.c_str());
    if (!stream)
        return;
    // The system delivers entries in no useful order; callers get them
    // sorted by name.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(stream))
        names.emplace_back(entry->d_name);
    closedir(stream);
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char block[65536];
    size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace PAL

