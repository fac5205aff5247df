#pragma once
// What the process holds right now: open files, threads and heap memory in
// use, for tests that check a repeated operation gives everything back.
#include <cstddef>
#include <filesystem>
#include <system_error>

#if defined(ZORVEL_SANITIZE)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace TestSupport {

/// Entries of a /proc folder of this process (0 when it cannot be read).
inline size_t CountEntries(const char* folder)
{
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

/// The process's open file descriptors.
inline size_t OpenFiles()
{
    return CountEntries("/proc/self/fd");
}

/// The process's threads.
inline size_t Threads()
{
    return CountEntries("/proc/self/task");
}

/// The bytes of heap memory the process has allocated and not freed (the
/// sanitizer's own count in a sanitizer build, whose freed memory waits in
/// quarantine before it is reused).
inline size_t HeapInUse()
{
#if defined(ZORVEL_SANITIZE)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace TestSupport
