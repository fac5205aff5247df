#pragma once
#include "Core_CacheLine.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Script {

/// The memory of one interpreter state: small blocks come from large slabs,
/// one run of equal blocks per size class, without a header per block, so
/// that objects of one kind made one after another lie next to each other;
/// larger blocks come from the C heap. Every block of a cache line or more
/// starts on a line and no smaller block crosses one, so that an object
/// touches no more lines than its size needs. Every size is known to the
/// caller (the interpreter passes it back on resize and free). Not thread
/// safe: it serves one state, which is used by one thread at a time.
class BlockPool {
public:
    BlockPool() = default;
    ~BlockPool();

    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// The interpreter's allocation function, with the pool as its user data:
    /// frees block when newSize is 0 (returning null), otherwise returns a
    /// block of newSize bytes holding the first min(oldSize, newSize) bytes of
    /// block, or null when no memory is left (block then stays valid).
    static void* Allocate(void* pool, void* block, size_t oldSize, size_t newSize);

private:
    static constexpr size_t Granule = 16;
    static constexpr size_t ClassCount = 32; // blocks up to 512 bytes
    static constexpr size_t SlabSize = 64 * 1024;
    static constexpr size_t LineSize = Core::CacheLineBytes;

    static size_t ClassOf(size_t size) { return (size + Granule - 1) / Granule - 1; }

    void* Take(size_t size);
    void Give(void* block, size_t size);
    void* TakeSmall(size_t sizeClass);
    static void* TakeLarge(size_t size);
    /// Hands what is left of the slab being carved to the free lists, each
    /// piece of a line or more starting on a line.
    void GiveRest();

    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free_[ClassCount] = {};
    // The slab being carved: its next unused byte and its end.
    char* carve_ = nullptr;
    char* carveEnd_ = nullptr;
    struct SlabDeleter {
        void operator()(char* slab) const;
    };
    std::vector<std::unique_ptr<char[], SlabDeleter>> slabs_;
};

} // namespace Script
