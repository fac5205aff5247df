#pragma once
#include <atomic>
#include <pthread.h>

namespace PAL {

class Thread;
class ThreadManager;

/// A routine run on a thread made by PAL::ThreadManager; it receives the
/// thread's record and polls it (ShouldRun, ThreadManager::Sleep) to learn
/// when to stop.
using ThreadRoutine = void (*)(Thread*);

/// The record of one thread made by a PAL::ThreadManager. It lives from
/// CreateThread until the thread's routines return; the thread then frees
/// it itself, so the creator must not use it after the thread may have
/// ended (StopThread and the manager check that it is still listed).
class Thread {
public:
    /// True while no stop was requested and the thread has a manager;
    /// otherwise records the result -1 and returns false.
    bool ShouldRun();
    /// The manager the thread belongs to (the orphan manager once its own
    /// manager shut down before it ended).
    ThreadManager* GetManager() const { return manager_.load(); }
    /// The creator's data for the routines.
    void* GetUserData() const { return userData_.load(); }
    /// Replaces the creator's data.
    void SetUserData(void* userData) { userData_.store(userData); }
    /// 0, or -1 once the thread learned that it was told to stop.
    int GetResult() const { return result_.load(); }
    /// True once a stop was requested.
    bool IsStopRequested() const { return stopRequested_.load(); }

private:
    friend class ThreadManager;

    pthread_t handle_{};
    ThreadRoutine firstRoutine_ = nullptr;
    ThreadRoutine secondRoutine_ = nullptr;
    std::atomic<void*> userData_{nullptr};
    std::atomic<ThreadManager*> manager_{nullptr};
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> result_{0};
};

} // namespace PAL
