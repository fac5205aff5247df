/*
 * Sleep forwards each call to a function pointer held in an atomic, which starts as PlatformSleep
 * and can be swapped by SetSleepFunction. PlatformSleep turns fractional milliseconds into a
 * timespec for nanosleep.
 */
#include "PAL_Sleep.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <sched.h>

namespace PAL {

namespace {

std::atomic<SleepFunction> g_sleep{&PlatformSleep};

} // namespace

void Sleep(double milliseconds)
{
    g_sleep.load(std::memory_order_relaxed)(milliseconds);
}

void PlatformSleep(double milliseconds)
{
    // Written as a negated comparison so that NaN also takes the yield path.
    if (!(milliseconds > 0.0)) {
        sched_yield();
        return;
    }
    // A day at most per call: keeps the conversion to whole seconds in range.
    constexpr double MaxMilliseconds = 86400000.0;
    if (milliseconds > MaxMilliseconds)
        milliseconds = MaxMilliseconds;
    const double seconds = std::floor(milliseconds / 1000.0);
    timespec remaining;
    remaining.tv_sec = static_cast<time_t>(seconds);
    // Example: 1500.5 ms gives tv_sec 1 and tv_nsec (1500.5 - 1000) * 1000000 = 500500000.
    remaining.tv_nsec = static_cast<long>((milliseconds - seconds * 1000.0) * 1000000.0);
    if (remaining.tv_nsec > 999999999L)
        remaining.tv_nsec = 999999999L;
    // nanosleep writes the unslept time back into remaining, so a signal only resumes what is
    // left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

SleepFunction SetSleepFunction(SleepFunction sleep)
{
    return g_sleep.exchange(sleep ? sleep : &PlatformSleep);
}

} // namespace PAL
