#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Core {

/// Small-object pool with one size class per exact byte size below 4096.
/// Each class hands out fixed blocks carved from chunks of 256 blocks and
/// keeps released blocks on a last-in, first-out free list; blocks are never
/// returned to the heap before the pool is destroyed. Chunks start on a
/// cache line, and blocks of 512 bytes or more take whole cache lines, so
/// each starts on one. Chunks are carved in turn from regions of 2 MB that
/// start on a 2 MB boundary and are offered to the system as huge pages, so
/// a walk over many pooled objects needs few address translations.
/// Requests of 4096 bytes or more go straight to the heap; from HugeSize on
/// they take whole regions of their own, also offered as huge pages.
///
/// The pool takes no lock: callers serialise it (see Core_Allocation.h,
/// whose helpers hold the allocator mutex around every pool call).
class MemoryPool {
public:
    /// Requests of this size or more bypass the size classes.
    static constexpr size_t LargeSize = 4096;
    /// Blocks per chunk of a size class.
    static constexpr size_t ObjectsPerChunk = 256;
    /// Bytes of a region that chunks are carved from, and its alignment.
    static constexpr size_t RegionBytes = size_t{2} << 20;
    /// Heap requests of this size or more take whole regions.
    static constexpr size_t HugeSize = RegionBytes / 2;

    MemoryPool();
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// The process-wide pool, created on the first call and kept until the
    /// process ends; null only when the heap cannot supply it.
    static MemoryPool* Instance() { return instance_ ? instance_ : CreateInstance(); }

    /// A block of at least size bytes, or null when the heap is exhausted.
    void* Allocate(size_t size)
    {
        if (size >= LargeSize)
            return size >= HugeSize ? AllocateRegions(size) : std::malloc(size);
        SizeClass& sizeClass = classes_[size];
        void* block = sizeClass.freeList;
        if (!block)
            return AllocateFromNewChunk(size);
        sizeClass.freeList = NextFree(block);
        return block;
    }

    /// Returns a block; size must be the size it was allocated with. Null is
    /// ignored.
    void Free(void* address, size_t size)
    {
        if (!address)
            return;
        if (size >= LargeSize) {
            std::free(address);
            return;
        }
        SizeClass& sizeClass = classes_[size];
        if (sizeClass.objectSize == 0)
            return; // never handed out by this pool
        SetNextFree(address, sizeClass.freeList);
        sizeClass.freeList = address;
    }

    /// Number of chunks the size class of this request size holds (0 for a
    /// class never used or for sizes served by the heap).
    size_t GetChunkCount(size_t size) const;

    /// Number of regions the chunks were carved from.
    size_t GetRegionCount() const;

    /// Whole regions for at least bytes, starting on a region boundary and
    /// offered to the system as huge pages, or null when the heap cannot
    /// supply them. Released with std::free.
    static unsigned char* AllocateRegions(size_t bytes);

private:
    struct Chunk;
    struct Region;
    // A size class exists once its block size is set (at its first request).
    struct SizeClass {
        void* freeList;
        Chunk* chunks;
        size_t objectSize;
    };

    // A free block starts with the address of the next free block. Blocks of
    // odd sizes are not pointer-aligned, so the link is copied bytewise.
    static void* NextFree(void* block)
    {
        void* next;
        std::memcpy(&next, block, sizeof next);
        return next;
    }
    static void SetNextFree(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

    static MemoryPool* CreateInstance();
    void* AllocateFromNewChunk(size_t size);
    unsigned char* CarveChunkMemory(size_t bytes);

    SizeClass classes_[LargeSize];
    // Regions, the newest first; chunks are carved from [regionNext_, regionEnd_).
    Region* regions_;
    unsigned char* regionNext_;
    unsigned char* regionEnd_;

    // The process-wide pool lives until the process ends: statics destroyed
    // at exit may still release pool blocks or walk pool-backed containers,
    // so its chunks are never freed before the system reclaims them.
    static MemoryPool* instance_;
};

} // namespace Core
