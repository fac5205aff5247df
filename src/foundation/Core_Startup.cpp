/*
 * Reference-counted core start-up and shutdown, plus the engine clock. The first StartupGuard
 * installs the allocator mutex, builds the whitespace set and picks the clock that GetTime
 * forwards to. The last guard to be destroyed undoes this in reverse. The clock is held in an
 * atomic function pointer, so SetClockFunction can swap it while GetTime reads it.
 */
#include "Core_Startup.h"

#include "Core_Allocation.h"
#include "Core_String.h"
#include "PAL_ThreadManager.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace Core {

namespace {

int g_startupCount = 0;
std::atomic<ClockFunction> g_clock{&PerformanceCounterClock};

bool IsMonotonicClockAvailable()
{
    timespec now;
    return clock_gettime(CLOCK_MONOTONIC, &now) == 0;
}

} // namespace

StartupGuard::StartupGuard() : usesPerformanceCounter_(false)
{
    // Only the guard that takes the count from 0 to 1 does the start-up; nested guards return here
    // with usesPerformanceCounter_ left false.
    if (g_startupCount++ != 0)
        return;
    SetAllocatorMutex(PAL::GlobalThreadManager().CreateMutex(0));
    CreateWhitespaceSet();
    usesPerformanceCounter_ = IsMonotonicClockAvailable();
    g_clock = usesPerformanceCounter_ ? &PerformanceCounterClock : &MultimediaTimerClock;
}

StartupGuard::~StartupGuard()
{
    if (--g_startupCount != 0)
        return;
    DestroyWhitespaceSet();
    // Detach under the lock, so no allocation is inside the mutex when it
    // goes; from here on allocation runs unlocked.
    std::mutex* mutex = GetAllocatorMutex();
    LockAllocator();
    SetAllocatorMutex(nullptr);
    if (mutex)
        mutex->unlock();
    PAL::GlobalThreadManager().DestroyMutex(mutex);
}

double GetTime() { return g_clock.load(std::memory_order_relaxed)(); }

double PerformanceCounterClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1000000.0;
}

double MultimediaTimerClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Truncating to 32 bits makes the value wrap to 0 after 4294967296 ms, about 49.7 days.
    return static_cast<double>(static_cast<uint32_t>(milliseconds));
}

ClockFunction SetClockFunction(ClockFunction clock) { return g_clock.exchange(clock); }

bool IsCoreStarted() { return g_startupCount > 0; }

} // namespace Core
