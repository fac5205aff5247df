#pragma once

namespace Core {

/// A clock: milliseconds as a double, meaningful only in differences.
using ClockFunction = double (*)();

/// Starts the core for as long as it lives: the allocator mutex, the
/// whitespace set and the engine clock. The main function holds one for its
/// whole run; guards nest and only the outermost one starts and stops.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard&) = delete;
    StartupGuard& operator=(const StartupGuard&) = delete;

    /// True when the start-up this guard did chose the monotonic clock with
    /// its fraction of a millisecond (the usual case).
    bool UsesPerformanceCounter() const { return usesPerformanceCounter_; }

private:
    bool usesPerformanceCounter_;
};

/// The engine clock in milliseconds: one indirect call to the clock chosen
/// at start-up (the fine clock until then).
double GetTime();

/// Monotonic clock in milliseconds with a fraction.
double PerformanceCounterClock();

/// Monotonic clock in whole milliseconds, wrapping after 2^32 ms; used when
/// the fine clock is not available.
double MultimediaTimerClock();

/// Replaces the clock GetTime forwards to and returns the previous one.
/// Tests use it to feed the engine a time of their own.
ClockFunction SetClockFunction(ClockFunction clock);

/// True while at least one StartupGuard exists.
bool IsCoreStarted();

} // namespace Core
