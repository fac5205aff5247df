#include "Core_Allocation.h"

#include "Core_AddressSanitizer.h"
#include "Core_BadAllocation.h"
#include "Core_MemoryPool.h"

#include <atomic>
#include <new>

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

#if ZORVEL_ADDRESS_SANITIZER

// Sanitizer builds hand out a heap block for every pool request. The
// sanitizer then poisons and quarantines each released block, surrounds each
// with red zones, names the lines that allocated and released a block in its
// reports, checks that a block is released with the size it was allocated
// with, and its leak check sees engine objects. Poisoning free pool blocks
// by hand would show a use after release, but neither an overrun into the
// neighbouring block of a chunk nor the allocating line, a size mismatch or
// a leak.
void* AllocateFromPool(std::size_t size)
{
    void* address = ::operator new(size, std::nothrow);
    if (!address)
        throw BadAllocation();
    return address;
}

void ReleaseToPool(void* address, std::size_t size) noexcept
{
    if (address)
        ::operator delete(address, size);
}

#else

// The pool paths run for every object and string: the mutex is looked up
// once and the very mutex taken is the one released.
void* AllocateFromPool(std::size_t size)
{
    std::mutex* mutex = GetAllocatorMutex();
    if (mutex)
        mutex->lock();
    MemoryPool* pool = MemoryPool::Instance();
    void* address = pool ? pool->Allocate(size) : nullptr;
    if (mutex)
        mutex->unlock();
    if (!address)
        throw BadAllocation();
    return address;
}

void ReleaseToPool(void* address, std::size_t size) noexcept
{
    if (!address)
        return;
    std::mutex* mutex = GetAllocatorMutex();
    if (mutex)
        mutex->lock();
    if (MemoryPool* pool = MemoryPool::Instance())
        pool->Free(address, size);
    if (mutex)
        mutex->unlock();
}

#endif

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
