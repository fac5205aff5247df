#include "PAL_FileSystem.h"

#include <algorithm>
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

} // namespace PAL
