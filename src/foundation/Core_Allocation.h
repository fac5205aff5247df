#pragma once
#include <cstddef>
#include <mutex>

/// Tracked heap allocation: `new (__FILE__, __LINE__) T(...)` (or CORE_NEW
/// T(...)) allocates under the allocator mutex and raises
/// Core::BadAllocation ("bad allocation") on failure. Release with the plain
/// `delete` / `delete[]`. The plain global operators are deliberately left
/// alone: shared libraries loaded into the process use them too.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
/// Run only when a constructor called through the tracked form raises.
void operator delete(void* address, const char* file, int line) noexcept;
void operator delete[](void* address, const char* file, int line) noexcept;

/// Tracked allocation attributed to the current source line. For a
/// Core::Object class this selects the pool operators of Core::Object.
#define CORE_NEW new (__FILE__, __LINE__)

namespace Core {

/// Installs (or, with null, detaches) the one process-wide allocator mutex.
/// Core start-up installs it and core shutdown detaches it; while none is
/// installed, locking and unlocking the allocator do nothing.
void SetAllocatorMutex(std::mutex* mutex);

/// The installed allocator mutex, or null.
std::mutex* GetAllocatorMutex();

/// Takes the allocator mutex when one is installed.
void LockAllocator();

/// Releases the allocator mutex when one is installed.
void UnlockAllocator();

/// A block of size bytes from the process-wide pool, taken under the
/// allocator mutex; raises Core::BadAllocation when none can be had.
/// AddressSanitizer builds take a heap block of its own instead, so that
/// the sanitizer watches every engine object and pooled container.
void* AllocateFromPool(std::size_t size);

/// Returns a block to the process-wide pool under the allocator mutex; size
/// must be the size it was allocated with. Null is ignored.
void ReleaseToPool(void* address, std::size_t size) noexcept;

/// Hook told of every tracked allocation (file "unknown" and line -1 for the
/// untracked forms) and every release; it records nothing.
inline void TrackAllocation(void*, bool /*isArray*/, std::size_t, const char* /*file*/, int /*line*/) {}
inline void TrackRelease(void*, bool /*isArray*/) {}

} // namespace Core
