/*
 * Makes detached threads and keeps each manager's records of the live ones in threads_, guarded by
 * ownMutex_. It also hands out mutexes, read-write locks and conditions as pointers into lists it
 * owns. A thread runs its two routines in ThreadMain, then, under the process-wide hand-over
 * mutex, unlists itself from whichever manager it belongs to and frees its record. Stopping only
 * sets a flag that routines poll through ShouldRun or Sleep. A manager being destroyed waits
 * briefly, then moves the threads still running to the orphan manager so they can still unlist
 * themselves.
 */
#include "PAL_ThreadManager.h"

#include "Core_Allocation.h"
#include "Core_Stopwatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <system_error>

namespace PAL {

// Zero until the first manager's constructor runs ComputePriorities.
int ThreadPriority::Minimum = 0;
int ThreadPriority::Low = 0;
int ThreadPriority::Normal = 0;
int ThreadPriority::High = 0;
int ThreadPriority::Maximum = 0;

namespace {

std::once_flag g_prioritiesComputed;

// Example: a range of 1..99 gives Normal (1+99)/2 = 50, Low 1+(50-1)/2 = 25, High 50+(99-50)/2 =
// 74.
void ComputePriorities()
{
    ThreadPriority::Minimum = sched_get_priority_min(SCHED_OTHER);
    ThreadPriority::Maximum = sched_get_priority_max(SCHED_OTHER);
    ThreadPriority::Normal = (ThreadPriority::Minimum + ThreadPriority::Maximum) / 2;
    ThreadPriority::Low = ThreadPriority::Minimum + (ThreadPriority::Normal - ThreadPriority::Minimum) / 2;
    ThreadPriority::High = ThreadPriority::Normal + (ThreadPriority::Maximum - ThreadPriority::Normal) / 2;
}

// Guards which manager a thread record belongs to: a thread that ends and a
// manager that hands its threads to the orphan manager both take it first,
// so an ending thread never reaches a manager that is being destroyed.
std::mutex& HandOverMutex()
{
    // Allocated and never deleted, so threads that end while statics are being destroyed can still
    // take it.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Whole-millisecond sleep used by ThreadManager::Sleep; for example, 1250 ms becomes {1 s,
// 250000000 ns}.
void PlatformSleep(int milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

// Matches by address, not value, because callers hold pointers into the list; returns false when
// no node matches.
template <class T>
bool EraseNode(std::list<T>& list, const T* object)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (&*it == object) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

template <class T>
bool HasNode(const std::list<T>& list, const T* object)
{
    return std::any_of(list.begin(), list.end(), [object](const T& node) { return &node == object; });
}

// Releases a mutex whether it is free or held by the caller.
void ReleaseMutex(Mutex& mutex)
{
    if (mutex.try_lock())
        mutex.unlock();
    else
        mutex.unlock();
}

void ReleaseRWLock(RWLock& lock)
{
    // A successful try_lock means no holder, so it is only undone. Otherwise only a write hold
    // recorded as the caller's is released; read holds and other threads' holds stay.
    if (lock.lock.try_lock()) {
        lock.lock.unlock();
    } else if (lock.writer.load() == std::this_thread::get_id()) {
        lock.writer.store(std::thread::id());
        lock.lock.unlock();
    }
}

} // namespace

bool Thread::ShouldRun()
{
    if (!stopRequested_.load() && manager_.load())
        return true;
    result_.store(-1);
    return false;
}

// shutdownWait_ is the number of 1 ms sleeps StopAllThreads allows during destruction.
ThreadManager::ThreadManager()
    : mainThread_(std::this_thread::get_id()), ownMutex_(nullptr), shuttingDown_(false), shutdownWait_(500)
{
    std::call_once(g_prioritiesComputed, ComputePriorities);
    // ownMutex_ is the first entry of mutexes_ and guards threads_.
    ownMutex_ = CreateMutex(0);
}

ThreadManager::~ThreadManager()
{
    // Set first so that StopAllThreads waits and hands over rather than returning right after
    // raising the flags.
    shuttingDown_ = true;
    StopAllThreads(false);
    // Holders are released and waiters woken before the lists destroy the objects.
    for (Mutex& mutex : mutexes_)
        ReleaseMutex(mutex);
    for (RWLock& lock : readWriteLocks_)
        ReleaseRWLock(lock);
    for (Condition& condition : conditions_)
        condition.notify_all();
    // The lists destroy the objects; thread records belong to their threads.
}

Thread* ThreadManager::CreateThread(ThreadRoutine firstRoutine, ThreadRoutine secondRoutine, void* userData,
                                    int priority, bool inheritScheduling)
{
    // The priority is checked only when it will be applied; with inheritScheduling any value
    // passes.
    if (!inheritScheduling && (priority < ThreadPriority::Minimum || priority > ThreadPriority::Maximum))
        return nullptr;
    Thread* thread = CORE_NEW Thread();
    thread->firstRoutine_ = firstRoutine;
    thread->secondRoutine_ = secondRoutine;
    thread->userData_.store(userData);
    thread->manager_.store(this);
    // Fails once ownMutex_ has been destroyed through DestroyMutex; no thread is then made.
    if (!LockMutex(ownMutex_)) {
        delete thread;
        return nullptr;
    }
    // Listed before it starts: the thread needs ownMutex to unlist itself,
    // so it cannot end before it is listed.
    threads_.push_back(thread);
    try {
        std::thread started(&ThreadManager::ThreadMain, thread);
        // handle_ is written while ownMutex_ is held, the same mutex StopThread and StopAllThreads
        // hold when they read it.
        thread->handle_ = started.native_handle();
        if (!inheritScheduling) {
            sched_param parameters{};
            parameters.sched_priority = priority;
            pthread_setschedparam(thread->handle_, SCHED_OTHER, &parameters);
        }
        // No one joins the thread; the record is the only link to it.
        started.detach();
    } catch (const std::system_error&) {
        // A thread that could not start is unlisted before the mutex is released, so no other
        // caller ever sees its record.
        threads_.pop_back();
        UnlockMutex(ownMutex_);
        delete thread;
        return nullptr;
    }
    UnlockMutex(ownMutex_);
    return thread;
}

void* ThreadManager::ThreadMain(Thread* thread)
{
    if (thread->firstRoutine_)
        thread->firstRoutine_(thread);
    if (thread->secondRoutine_)
        thread->secondRoutine_(thread);
    {
        // Holding the hand-over mutex while reading manager_ keeps HandOverToOrphanManager from
        // moving the record between the read and the unlisting.
        std::lock_guard<std::mutex> handOver(HandOverMutex());
        ThreadManager* manager = thread->manager_.load();
        if (!manager || !manager->LockMutex(manager->ownMutex_))
            return nullptr; // cannot unlist: the record stays
        manager->threads_.remove(thread);
        manager->UnlockMutex(manager->ownMutex_);
    }
    // Freed only after unlisting, so a record found in threads_ under ownMutex_ is still alive.
    delete thread;
    return nullptr;
}

void ThreadManager::LowerPriority(Thread* thread)
{
    sched_param parameters{};
    parameters.sched_priority = ThreadPriority::Minimum;
    pthread_setschedparam(thread->handle_, SCHED_OTHER, &parameters);
}

bool ThreadManager::IsListed(Thread* thread) const
{
    return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

void ThreadManager::StopThread(Thread* thread, bool lowerPriority)
{
    // Checked and flagged under ownMutex_, so the thread cannot unlist and free its record in
    // between.
    if (!thread || !LockMutex(ownMutex_))
        return;
    // A record that is no longer listed belongs to a thread that ended and
    // freed it.
    if (IsListed(thread)) {
        thread->stopRequested_.store(true);
        if (lowerPriority)
            LowerPriority(thread);
    }
    UnlockMutex(ownMutex_);
}

void ThreadManager::StopAllThreads(bool lowerPriority)
{
    if (!LockMutex(ownMutex_))
        return;
    for (Thread* thread : threads_) {
        thread->stopRequested_.store(true);
        if (lowerPriority)
            LowerPriority(thread);
    }
    UnlockMutex(ownMutex_);
    if (!shuttingDown_)
        return;
    // Each round takes ownMutex_ to count. With shutdownWait_ at 500, the wait ends after at most
    // 500 sleeps of 1 ms, or sooner once the count reaches 0.
    for (int i = 0; i < shutdownWait_ && GetThreadCount() > 0; ++i)
        Sleep(1, nullptr);
    // Also runs when every thread ended; the list is then empty and nothing is moved.
    HandOverToOrphanManager();
}

void ThreadManager::HandOverToOrphanManager()
{
    ThreadManager& orphans = OrphanThreadManager();
    // The orphan manager is never destroyed, and adopting its own threads would make no sense.
    if (this == &orphans)
        return;
    // Lock order is the hand-over mutex, then this manager's ownMutex_, then the orphans'
    // ownMutex_; ThreadMain takes the first two in the same order.
    std::lock_guard<std::mutex> handOver(HandOverMutex());
    if (!LockMutex(ownMutex_))
        return;
    if (!threads_.empty()) {
        std::fprintf(stderr, "PAL::ThreadManager: %zu thread(s) did not end in time; the orphan manager adopts them\n",
                     threads_.size());
        orphans.LockMutex(orphans.ownMutex_);
        for (Thread* thread : threads_) {
            // Threads that are ending are held on the hand-over mutex, so they only see the new
            // manager.
            thread->manager_.store(&orphans);
            orphans.threads_.push_back(thread);
        }
        orphans.UnlockMutex(orphans.ownMutex_);
        threads_.clear();
    }
    UnlockMutex(ownMutex_);
}

size_t ThreadManager::GetThreadCount()
{
    if (!LockMutex(ownMutex_))
        return 0;
    const size_t count = threads_.size();
    UnlockMutex(ownMutex_);
    return count;
}

bool ThreadManager::Sleep(int milliseconds, Thread* thread)
{
    // With no record or no positive time, this is a plain sleep (a yield for 0 or less) and always
    // reports true.
    if (!thread || milliseconds <= 0) {
        PlatformSleep(milliseconds);
        return true;
    }
    Core::Stopwatch watch;
    watch.Start();
    // Polls in 1 ms steps, so a stop request or a lost manager is noticed within about one step.
    while (!thread->stopRequested_.load() && thread->manager_.load()) {
        PlatformSleep(1);
        if (watch.GetElapsed() >= milliseconds)
            return true;
    }
    thread->result_.store(-1);
    return false;
}

Mutex* ThreadManager::CreateMutex(int type)
{
    if (type != 0)
        return nullptr;
    std::lock_guard<std::mutex> lists(listsLock_);
    // std::list keeps each element's address while others are added or erased, so the pointer
    // stays valid until DestroyMutex.
    return &mutexes_.emplace_back();
}

bool ThreadManager::LockMutex(Mutex* mutex)
{
    if (!mutex)
        return false;
    mutex->lock();
    return true;
}

bool ThreadManager::UnlockMutex(Mutex* mutex)
{
    if (!mutex)
        return false;
    mutex->unlock();
    return true;
}

bool ThreadManager::DestroyMutex(Mutex* mutex)
{
    if (!mutex)
        return false;
    std::lock_guard<std::mutex> lists(listsLock_);
    if (!HasNode(mutexes_, mutex))
        return false;
    ReleaseMutex(*mutex);
    // With ownMutex_ gone, later thread operations fail at LockMutex and give up.
    if (mutex == ownMutex_)
        ownMutex_ = nullptr;
    return EraseNode(mutexes_, mutex);
}

RWLock* ThreadManager::CreateRWLock()
{
    std::lock_guard<std::mutex> lists(listsLock_);
    return &readWriteLocks_.emplace_back();
}

bool ThreadManager::ReadLock(RWLock* lock)
{
    if (!lock)
        return false;
    lock->lock.lock_shared();
    return true;
}

bool ThreadManager::WriteLock(RWLock* lock)
{
    if (!lock)
        return false;
    lock->lock.lock();
    // Recording the writer lets UnlockRWLock tell a write hold from a read hold.
    lock->writer.store(std::this_thread::get_id());
    return true;
}

bool ThreadManager::TryWriteLock(RWLock* lock)
{
    if (!lock || !lock->lock.try_lock())
        return false;
    lock->writer.store(std::this_thread::get_id());
    return true;
}

bool ThreadManager::UnlockRWLock(RWLock* lock)
{
    if (!lock)
        return false;
    // Any thread whose id is not the recorded writer is treated as a read holder.
    if (lock->writer.load() == std::this_thread::get_id()) {
        lock->writer.store(std::thread::id());
        lock->lock.unlock();
    } else {
        lock->lock.unlock_shared();
    }
    return true;
}

bool ThreadManager::DestroyRWLock(RWLock* lock)
{
    if (!lock)
        return false;
    std::lock_guard<std::mutex> lists(listsLock_);
    if (!HasNode(readWriteLocks_, lock))
        return false;
    ReleaseRWLock(*lock);
    return EraseNode(readWriteLocks_, lock);
}

Condition* ThreadManager::CreateCondition()
{
    std::lock_guard<std::mutex> lists(listsLock_);
    return &conditions_.emplace_back();
}

bool ThreadManager::SignalCondition(Condition* condition, bool broadcast)
{
    if (!condition)
        return false;
    if (broadcast)
        condition->notify_all();
    else
        condition->notify_one();
    return true;
}

bool ThreadManager::WaitCondition(Condition* condition, Mutex* mutex)
{
    if (!condition || !mutex)
        return false;
    // adopt_lock takes over the caller's hold without locking again; release() below hands it back
    // so the unique_lock's destructor does not unlock.
    std::unique_lock<std::mutex> held(*mutex, std::adopt_lock);
    condition->wait(held);
    held.release(); // the caller keeps holding the mutex
    return true;
}

bool ThreadManager::DestroyCondition(Condition* condition)
{
    if (!condition)
        return false;
    std::lock_guard<std::mutex> lists(listsLock_);
    if (!HasNode(conditions_, condition))
        return false;
    // Waiters are woken before the condition is erased.
    condition->notify_all();
    return EraseNode(conditions_, condition);
}

ThreadManager& GlobalThreadManager()
{
    // Built on first use and destroyed at exit, when its destructor runs the shutdown sequence.
    static ThreadManager manager;
    return manager;
}

ThreadManager& OrphanThreadManager()
{
    // Kept on the heap and never deleted, so it is never destroyed.
    static ThreadManager* manager = new ThreadManager();
    return *manager;
}

} // namespace PAL
