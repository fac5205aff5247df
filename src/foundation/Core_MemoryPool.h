#pragma once
#include <cstddef>

namespace Core {

/// Small-object pool with one size class per exact byte size below 4096.
/// Each class hands out fixed blocks carved from chunks of 256 blocks and
/// keeps released blocks on a last-in, first-out free list; blocks are never
/// returned to the heap before the pool is torn down. Requests of 4096
/// bytes or more go straight to the heap.
///
/// The pool takes no lock: callers serialise it (see Core_Allocation.h,
/// whose helpers hold the allocator mutex around every pool call).
class MemoryPool {
public:
    /// Requests of this size or more bypass the size classes.
    static constexpr size_t LargeSize = 4096;
    /// Blocks per chunk of a size class.
    static constexpr size_t ObjectsPerChunk = 256;

    MemoryPool();
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// The process-wide pool, created on the first call and kept until the
    /// process ends; null only when the heap cannot supply it.
    static MemoryPool* Instance();

    /// A block of at least size bytes, or null when the heap is exhausted.
    void* Allocate(size_t size);

    /// Returns a block; size must be the size it was allocated with. Null is
    /// ignored.
    void Free(void* address, size_t size);

    /// Number of chunks the size class of this request size holds (0 for a
    /// class never used or for sizes served by the heap).
    size_t GetChunkCount(size_t size) const;

private:
    struct Chunk;
    struct SizeClass;

    SizeClass* GetOrCreateClass(size_t size);
    static bool Refill(SizeClass& sizeClass);

    SizeClass** classes_;
};

} // namespace Core
