#pragma once
#include "PAL_Thread.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace PAL {

/// A normal (non-recursive) mutex made by a ThreadManager.
using Mutex = std::mutex;
/// A condition variable made by a ThreadManager; waits on a PAL::Mutex.
using Condition = std::condition_variable;

/// A read-write lock made by a ThreadManager. It remembers its writer so that
/// one unlock operation serves both kinds of holder.
struct RWLock {
    std::shared_mutex lock;
    std::atomic<std::thread::id> writer{};
};

/// Scheduling priorities, computed once by the first manager from the
/// platform's range for the default policy.
struct ThreadPriority {
    static int Minimum;
    static int Low;
    static int Normal;
    static int High;
    static int Maximum;
};

/// The one way the program makes threads and synchronisation objects. A
/// manager makes detached threads, each with a stop flag its routines poll,
/// and owns every mutex, read-write lock and condition made through it. Its
/// destructor asks every thread to stop, waits at most 500 sleeps of 1 ms
/// for them, hands those still running to the orphan manager (they free
/// their own records when they end), then destroys its synchronisation
/// objects. Every operation reports failure by its result, never raises.
class ThreadManager {
public:
    ThreadManager();
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    /// Starts a thread that runs firstRoutine, then secondRoutine (either may
    /// be null), with userData for them. With inheritScheduling the thread
    /// takes the creator's scheduling, otherwise priority under the default
    /// policy. Returns the thread's record, or null.
    Thread* CreateThread(ThreadRoutine firstRoutine, ThreadRoutine secondRoutine, void* userData, int priority,
                         bool inheritScheduling);
    /// Asks a thread of this manager to stop (optionally at Minimum
    /// priority). A thread no longer listed (ended) is left alone.
    void StopThread(Thread* thread, bool lowerPriority);
    /// Asks every thread of this manager to stop; while shutting down, also
    /// waits for them and hands the ones still running to the orphan
    /// manager.
    void StopAllThreads(bool lowerPriority);
    /// Number of threads of this manager that have not ended.
    size_t GetThreadCount();

    /// Sleeps milliseconds. With a thread record and a non-zero time, the
    /// sleep is cut short when the thread is told to stop: returns false
    /// then (and records the result -1), true when the whole time passed.
    /// A sleep of 0 yields the processor.
    static bool Sleep(int milliseconds, Thread* thread);

    /// A new mutex of type 0 (normal), or null (other types are not made).
    Mutex* CreateMutex(int type);
    bool LockMutex(Mutex* mutex);
    bool UnlockMutex(Mutex* mutex);
    /// Releases (when held by the caller) and destroys a mutex of this
    /// manager.
    bool DestroyMutex(Mutex* mutex);

    RWLock* CreateRWLock();
    bool ReadLock(RWLock* lock);
    bool WriteLock(RWLock* lock);
    bool TryWriteLock(RWLock* lock);
    /// Releases the caller's read or write hold.
    bool UnlockRWLock(RWLock* lock);
    bool DestroyRWLock(RWLock* lock);

    Condition* CreateCondition();
    /// Wakes every waiter when broadcast is true, else one.
    bool SignalCondition(Condition* condition, bool broadcast);
    /// Waits on condition; the caller holds mutex, which is released while
    /// waiting and held again on return.
    bool WaitCondition(Condition* condition, Mutex* mutex);
    bool DestroyCondition(Condition* condition);

private:
    static void* ThreadMain(Thread* thread);
    static void LowerPriority(Thread* thread);
    bool IsListed(Thread* thread) const;
    void HandOverToOrphanManager();

    std::thread::id mainThread_;
    std::list<Thread*> threads_;
    // The lists of synchronisation objects change from any thread (a
    // session's I/O thread destroys its sockets' mutexes while another
    // thread makes its own): listsLock_ guards them.
    std::mutex listsLock_;
    std::list<Mutex> mutexes_;
    std::list<RWLock> readWriteLocks_;
    std::list<Condition> conditions_;
    Mutex* ownMutex_;
    bool shuttingDown_;
    int shutdownWait_;
};

/// The process-wide manager (it makes the allocator mutex).
ThreadManager& GlobalThreadManager();

/// The manager that adopts threads outliving their own manager. It is never
/// destroyed, so an adopted thread can always end safely.
ThreadManager& OrphanThreadManager();

} // namespace PAL
