#include "Core_Allocation.h"

#include "Core_BadAllocation.h"
#include "Core_MemoryPool.h"

#include <atomic>

namespace Core {

namespace {

// Read by every thread that allocates; written by core start-up and shutdown
// while only the main thread runs.
std::atomic<std::mutex*> g_allocatorMutex{nullptr};

void* AllocateTrackedHeap(std::size_t size, bool isArray, const char* file, int line)
{
    LockAllocator();
    void* address = isArray ? ::operator new[](size, std::nothrow) : ::operator new(size, std::nothrow);
    UnlockAllocator();
    if (!address)
        throw BadAllocation();
    TrackAllocation(address, isArray, size, file, line);
    return address;
}

void ReleaseTrackedHeap(void* address, bool isArray)
{
    if (!address)
        return;
    TrackRelease(address, isArray);
    LockAllocator();
    if (isArray)
        ::operator delete[](address);
    else
        ::operator delete(address);
    UnlockAllocator();
}

} // namespace

void SetAllocatorMutex(std::mutex* mutex) { g_allocatorMutex.store(mutex, std::memory_order_release); }

std::mutex* GetAllocatorMutex() { return g_allocatorMutex.load(std::memory_order_acquire); }

void LockAllocator()
{
    if (std::mutex* mutex = GetAllocatorMutex())
        mutex->lock();
}

void UnlockAllocator()
{
    if (std::mutex* mutex = GetAllocatorMutex())
        mutex->unlock();
}

void* AllocateFromPool(std::size_t size)
{
    LockAllocator();
    MemoryPool* pool = MemoryPool::Instance();
    void* address = pool ? pool->Allocate(size) : nullptr;
    UnlockAllocator();
    if (!address)
        throw BadAllocation();
    return address;
}

void ReleaseToPool(void* address, std::size_t size) noexcept
{
    if (!address)
        return;
    LockAllocator();
    if (MemoryPool* pool = MemoryPool::Instance())
        pool->Free(address, size);
    UnlockAllocator();
}

} // namespace Core

void* operator new(std::size_t size, const char* file, int line)
{
    return Core::AllocateTrackedHeap(size, false, file, line);
}

void* operator new[](std::size_t size, const char* file, int line)
{
    return Core::AllocateTrackedHeap(size, true, file, line);
}

void operator delete(void* address, const char*, int) noexcept { Core::ReleaseTrackedHeap(address, false); }

void operator delete[](void* address, const char*, int) noexcept { Core::ReleaseTrackedHeap(address, true); }
