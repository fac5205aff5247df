#pragma once

namespace PAL {

/// A way of giving the processor away for a number of milliseconds.
using SleepFunction = void (*)(double milliseconds);

/// Sleeps the calling thread for the given milliseconds (fractions count);
/// a time of 0 or less only yields the processor once. Goes through the
/// installed sleep function, so tests can feed time of their own.
void Sleep(double milliseconds);

/// The platform's sleep: nanosleep for a positive time, else one yield.
void PlatformSleep(double milliseconds);

/// Replaces the function Sleep forwards to (null restores the platform's)
/// and returns the previous one.
SleepFunction SetSleepFunction(SleepFunction sleep);

} // namespace PAL
