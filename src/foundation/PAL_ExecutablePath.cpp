#include "PAL_ExecutablePath.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace PAL {

namespace {

// Large enough for any path the kernel reports for the executable.
constexpr size_t BufferSize = PATH_MAX + 1;

// Reads the executable's full path into buffer (empty when unreadable).
void ReadExecutablePath(char* buffer)
{
    std::memset(buffer, 0, BufferSize);
    const ssize_t length = readlink("/proc/self/exe", buffer, BufferSize - 1);
    if (length <= 0 || static_cast<size_t>(length) >= BufferSize - 1)
        buffer[0] = '\0';
}

} // namespace

const char* GetExecutableName()
{
    static char name[BufferSize];
    char path[BufferSize];
    ReadExecutablePath(path);
    const char* slash = std::strrchr(path, '/');
    std::strcpy(name, slash ? slash + 1 : path);
    return name;
}

const char* GetExecutableDirectory()
{
    static char directory[BufferSize];
    ReadExecutablePath(directory);
    char* slash = std::strrchr(directory, '/');
    if (slash)
        *slash = '\0';
    return directory;
}

} // namespace PAL
