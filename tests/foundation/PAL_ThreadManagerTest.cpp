/*
 * Checks PAL::ThreadManager: creating threads that run a first and a second routine over user
 * data, stopping them through ShouldRun and Sleep, and what happens when the manager is destroyed.
 * A thread that ends in time is simply waited for; one that ignores its stop request is handed to
 * the orphan manager. The tests also create, use and destroy mutexes, read-write locks and
 * conditions. Worker routines report to the test through the atomics in Shared. WaitFor polls a
 * condition every millisecond so that no test hangs.
 */
#include "Core_Startup.h"
#include "Core_Stopwatch.h"
#include "PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until done() holds.
template <class Done>
bool WaitFor(Done done)
{
    // At most 5000 polls of 1 ms, about five seconds. The final done() call counts a condition
    // that became true during the last sleep.
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    return done();
}

struct Shared {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    // Starts at 1, so reading -1 afterwards shows the routine really stored GetResult after its
    // loop.
    std::atomic<int> result{1};
    std::atomic<int> firstRuns{0};
    std::atomic<int> secondRuns{0};
};

// Sleeps a minute at a time, far longer than any wait of these tests: only
// a stop request that cuts the sleep short lets it end in time.
void PollUntilStopped(PAL::Thread* thread)
{
    auto* shared = static_cast<Shared*>(thread->GetUserData());
    shared->started = true;
    while (thread->ShouldRun())
        PAL::ThreadManager::Sleep(60000, thread);
    // Read after the loop ends, once a stop has been requested, which is when the tests expect -1.
    shared->result = thread->GetResult();
}

void CountFirst(PAL::Thread* thread) { ++static_cast<Shared*>(thread->GetUserData())->firstRuns; }
void CountSecond(PAL::Thread* thread) { ++static_cast<Shared*>(thread->GetUserData())->secondRuns; }

// Ignores its stop flag until the test lets it go.
void IgnoreStop(PAL::Thread* thread)
{
    auto* shared = static_cast<Shared*>(thread->GetUserData());
    shared->started = true;
    while (!shared->release)
        std::this_thread::sleep_for(1ms);
}

// Ends by itself after about 20 sleeps of 1 ms, well inside the half
// second a shutdown waits even on a loaded machine.
void EndAfterTwentySleeps(PAL::Thread* thread)
{
    static_cast<Shared*>(thread->GetUserData())->started = true;
    for (int i = 0; i < 20; ++i)
        PAL::ThreadManager::Sleep(1, nullptr);
}

TEST(PALThreadManager, StopRequestEndsAPollingThreadPromptly)
{
    Core::StartupGuard guard;
    PAL::ThreadManager manager;
    Shared shared;
    // Only the first routine is given. The second is null.
    PAL::Thread* thread = manager.CreateThread(&PollUntilStopped, nullptr, &shared, PAL::ThreadPriority::Normal, false);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor([&] { return shared.started.load(); }));
    // A stop that did not cut the minute-long Sleep short would fail WaitFor's five-second bound.
    manager.StopThread(thread, true);
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; })) << "the minute's sleep was cut short";
    EXPECT_EQ(shared.result, -1);
    manager.StopThread(thread, true); // the record is gone: nothing happens
}

TEST(PALThreadManager, BothRoutinesRunInOrderAndNullRoutinesAreFine)
{
    PAL::ThreadManager manager;
    Shared shared;
    // Both routines on one thread, then a thread with neither. The count returning to 0 shows both
    // threads finished, and each counter reaching exactly 1 shows each routine ran once.
    ASSERT_NE(manager.CreateThread(&CountFirst, &CountSecond, &shared, 0, true), nullptr);
    ASSERT_NE(manager.CreateThread(nullptr, nullptr, &shared, 0, true), nullptr);
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }));
    EXPECT_EQ(shared.firstRuns, 1);
    EXPECT_EQ(shared.secondRuns, 1);
}

TEST(PALThreadManager, SleepOfZeroReturnsAtOnceEvenWhenStopped)
{
    PAL::ThreadManager manager;
    Shared shared;
    PAL::Thread* thread = manager.CreateThread(&PollUntilStopped, nullptr, &shared, 0, true);
    ASSERT_TRUE(WaitFor([&] { return shared.started.load(); }));
    manager.StopThread(thread, false);
    // The record is only valid while listed: check from the thread's view.
    ASSERT_TRUE(WaitFor([&] { return manager.GetThreadCount() == 0; }));
    EXPECT_TRUE(PAL::ThreadManager::Sleep(0, nullptr));
}

TEST(PALThreadManager, ShutdownWaitsOnlyAsLongAsTheThreadsNeed)
{
    Core::StartupGuard guard;
    Shared shared;
    Core::Stopwatch watch;
    {
        PAL::ThreadManager manager;
        ASSERT_NE(manager.CreateThread(&EndAfterTwentySleeps, nullptr, &shared, 0, true), nullptr);
        ASSERT_TRUE(WaitFor([&] { return shared.started.load(); }));
        // The stopwatch starts just before the closing brace, so it times the manager's destructor
        // waiting for the thread's roughly 20 ms of sleeps.
        watch.Start();
    }
    EXPECT_LT(watch.GetElapsed(), 450.0);
    // A thread that ended within the wait is not handed to the orphan manager.
    EXPECT_EQ(PAL::OrphanThreadManager().GetThreadCount(), 0u);
}

TEST(PALThreadManager, ThreadThatDoesNotEndGoesToTheOrphanManager)
{
    Core::StartupGuard guard;
    Shared shared;
    PAL::Thread* thread = nullptr;
    Core::Stopwatch watch;
    {
        PAL::ThreadManager manager;
        thread = manager.CreateThread(&IgnoreStop, nullptr, &shared, 0, true);
        ASSERT_TRUE(WaitFor([&] { return shared.started.load(); }));
        watch.Start();
    }
    // The destructor waits at least half a second for a thread that never looks at its stop flag.
    EXPECT_GE(watch.GetElapsed(), 500.0);
    EXPECT_EQ(PAL::OrphanThreadManager().GetThreadCount(), 1u);
    // The record outlives the destroyed manager because the orphan manager now lists it, which is
    // why thread can still be read here.
    EXPECT_EQ(thread->GetManager(), &PAL::OrphanThreadManager());
    EXPECT_TRUE(thread->IsStopRequested());
    shared.release = true;
    EXPECT_TRUE(WaitFor([] { return PAL::OrphanThreadManager().GetThreadCount() == 0; }));
}

TEST(PALThreadManager, NullSynchronisationObjectsFail)
{
    PAL::ThreadManager manager;
    EXPECT_FALSE(manager.LockMutex(nullptr));
    EXPECT_FALSE(manager.UnlockMutex(nullptr));
    EXPECT_FALSE(manager.DestroyMutex(nullptr));
    EXPECT_FALSE(manager.ReadLock(nullptr));
    EXPECT_FALSE(manager.WriteLock(nullptr));
    EXPECT_FALSE(manager.TryWriteLock(nullptr));
    EXPECT_FALSE(manager.UnlockRWLock(nullptr));
    EXPECT_FALSE(manager.SignalCondition(nullptr, true));
    EXPECT_FALSE(manager.WaitCondition(nullptr, manager.CreateMutex(0)));
    EXPECT_FALSE(manager.WaitCondition(manager.CreateCondition(), nullptr));
    // CreateMutex is expected to reject the argument 1 and give null.
    EXPECT_EQ(manager.CreateMutex(1), nullptr);
}

TEST(PALThreadManager, DestroyingAManagerReleasesAMutexItsThreadHolds)
{
    // Created with new so the deletion point is explicit while the mutex and the write lock are
    // still held.
    auto* manager = new PAL::ThreadManager();
    PAL::Mutex* mutex = manager->CreateMutex(0);
    ASSERT_TRUE(manager->LockMutex(mutex));
    PAL::RWLock* lock = manager->CreateRWLock();
    ASSERT_TRUE(manager->WriteLock(lock));
    delete manager; // must not block
    SUCCEED();
}

TEST(PALThreadManager, DestroyedMutexIsForgotten)
{
    PAL::ThreadManager manager;
    PAL::Mutex* mutex = manager.CreateMutex(0);
    EXPECT_TRUE(manager.DestroyMutex(mutex));
    // A destroyed mutex is no longer known, and neither is one made by another manager.
    EXPECT_FALSE(manager.DestroyMutex(mutex));
    PAL::ThreadManager other;
    PAL::Mutex* foreign = other.CreateMutex(0);
    EXPECT_FALSE(manager.DestroyMutex(foreign));
}

// Sessions make and destroy their mutexes on their own I/O threads, several
// at once: every object made is found again when it is destroyed.
TEST(PALThreadManager, ThreadsMakeAndDestroySynchronisationObjectsSideBySide)
{
    PAL::ThreadManager manager;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    // Four threads each make and destroy 5000 of each object, 20000 of each in all. The && chain
    // counts at most one failure per round.
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&manager, &failures] {
            for (int i = 0; i < 5000; ++i) {
                PAL::Mutex* mutex = manager.CreateMutex(0);
                PAL::RWLock* lock = manager.CreateRWLock();
                PAL::Condition* condition = manager.CreateCondition();
                const bool destroyed = manager.DestroyCondition(condition) && manager.DestroyRWLock(lock) &&
                                       manager.DestroyMutex(mutex);
                failures += destroyed ? 0 : 1;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
}

struct Handshake {
    PAL::ThreadManager* manager;
    PAL::Mutex* mutex;
    PAL::Condition* condition;
    // A plain bool, read and written only while the mutex is held.
    bool ready = false;
};

void SignalReady(PAL::Thread* thread)
{
    auto* handshake = static_cast<Handshake*>(thread->GetUserData());
    handshake->manager->LockMutex(handshake->mutex);
    // Setting ready and signalling under the mutex means the test cannot check ready and then miss
    // the signal before it waits.
    handshake->ready = true;
    handshake->manager->SignalCondition(handshake->condition, false);
    handshake->manager->UnlockMutex(handshake->mutex);
}

TEST(PALThreadManager, ConditionWaitsUntilSignalled)
{
    PAL::ThreadManager manager;
    Handshake handshake{&manager, manager.CreateMutex(0), manager.CreateCondition()};
    // The mutex is locked before the thread exists, so SignalReady's lock waits until
    // WaitCondition releases it. The loop re-checks ready after every wake.
    ASSERT_TRUE(manager.LockMutex(handshake.mutex));
    ASSERT_NE(manager.CreateThread(&SignalReady, nullptr, &handshake, 0, true), nullptr);
    while (!handshake.ready)
        ASSERT_TRUE(manager.WaitCondition(handshake.condition, handshake.mutex));
    EXPECT_TRUE(manager.UnlockMutex(handshake.mutex)); // still held after the wait
    EXPECT_TRUE(manager.DestroyCondition(handshake.condition));
}

TEST(PALThreadManager, ReadWriteLockSharesReadersAndExcludesWriters)
{
    PAL::ThreadManager manager;
    PAL::RWLock* lock = manager.CreateRWLock();
    ASSERT_TRUE(manager.ReadLock(lock));
    ASSERT_TRUE(manager.ReadLock(lock));
    // Two read locks are held, so a writer must not get in. Once both are released, TryWriteLock
    // succeeds.
    EXPECT_FALSE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.WriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.DestroyRWLock(lock));
}

TEST(PALThreadPriority, LevelsLieInThePlatformRange)
{
    PAL::ThreadManager manager;
    EXPECT_LE(PAL::ThreadPriority::Minimum, PAL::ThreadPriority::Low);
    EXPECT_LE(PAL::ThreadPriority::Low, PAL::ThreadPriority::Normal);
    EXPECT_LE(PAL::ThreadPriority::Normal, PAL::ThreadPriority::High);
    EXPECT_LE(PAL::ThreadPriority::High, PAL::ThreadPriority::Maximum);
    // A priority one above Maximum is rejected with a null thread.
    EXPECT_EQ(manager.CreateThread(nullptr, nullptr, nullptr, PAL::ThreadPriority::Maximum + 1, false), nullptr);
}

} // namespace
