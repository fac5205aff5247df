/*
 * Tests core startup and the engine clock. Nested StartupGuards start the core only once: the
 * outermost creates the allocator mutex and the performance counter, and ending it removes both.
 * FedClock swaps in a fake clock function so Stopwatch readings are exact.
 */
#include "Core_Allocation.h"
#include "Core_Startup.h"
#include "Core_Stopwatch.h"

#include <gtest/gtest.h>

namespace {

double g_fakeTime = 0.0;
double FakeClock() { return g_fakeTime; }

// Feeds the engine clock for one test.
class FedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fakeTime = 1000.0;
        // The previous clock is kept so TearDown can restore it; otherwise later tests would read
        // the frozen fake time.
        previous_ = Core::SetClockFunction(&FakeClock);
    }
    void TearDown() override { Core::SetClockFunction(previous_); }

private:
    Core::ClockFunction previous_ = nullptr;
};

TEST(CoreStartup, GuardsNestAndOnlyTheOutermostWorks)
{
    EXPECT_FALSE(Core::IsCoreStarted());
    {
        Core::StartupGuard outer;
        EXPECT_TRUE(outer.UsesPerformanceCounter());
        std::mutex* mutex = Core::GetAllocatorMutex();
        ASSERT_NE(mutex, nullptr);
        {
            Core::StartupGuard inner;
            // An inner guard finds the core already running, so it does not own the counter.
            EXPECT_FALSE(inner.UsesPerformanceCounter()); // it did not start anything
            EXPECT_EQ(Core::GetAllocatorMutex(), mutex);
        }
        EXPECT_TRUE(Core::IsCoreStarted());
        EXPECT_EQ(Core::GetAllocatorMutex(), mutex);
    }
    EXPECT_FALSE(Core::IsCoreStarted());
    EXPECT_EQ(Core::GetAllocatorMutex(), nullptr);
}

TEST(CoreStartup, ClockIsMonotonicWithFractions)
{
    Core::StartupGuard guard;
    double previous = Core::GetTime();
    bool sawFraction = false;
    for (int i = 0; i < 1000; ++i) {
        const double now = Core::GetTime();
        EXPECT_GE(now, previous);
        // A value with a fractional part shows the clock is finer than whole seconds.
        sawFraction = sawFraction || now != static_cast<double>(static_cast<long long>(now));
        previous = now;
    }
    EXPECT_TRUE(sawFraction);
    const double wholeMilliseconds = Core::MultimediaTimerClock();
    // The multimedia clock gives whole milliseconds that fit in 32 bits.
    EXPECT_EQ(wholeMilliseconds, static_cast<double>(static_cast<uint32_t>(wholeMilliseconds)));
}

TEST_F(FedClock, StopwatchStartsOnceAndReadsZeroWhenCleared)
{
    Core::Stopwatch watch;
    EXPECT_EQ(watch.GetElapsed(), 0.0);
    watch.Start();
    g_fakeTime += 5.0;
    // Because the second Start is ignored, the elapsed time is 5.0 + 2.5 = 7.5.
    watch.Start(); // already running: keeps its start
    g_fakeTime += 2.5;
    EXPECT_EQ(watch.GetElapsed(), 7.5);
    EXPECT_FALSE(watch.Reset());
    EXPECT_EQ(watch.GetElapsed(), 0.0);
    watch.Start();
    g_fakeTime += 1.0;
    EXPECT_EQ(watch.GetElapsed(), 1.0);
    // After Clear the watch reads zero, just as after Reset.
    watch.Clear();
    EXPECT_EQ(watch.GetElapsed(), 0.0);
}

} // namespace
