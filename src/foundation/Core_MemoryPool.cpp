#include "Core_MemoryPool.h"

#include "Core_CacheLine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Core {

struct MemoryPool::Chunk {
    unsigned char* memory;
    Chunk* next;
};

struct MemoryPool::Region {
    unsigned char* memory;
    Region* next;
};

MemoryPool* MemoryPool::instance_ = nullptr;

MemoryPool::MemoryPool() : classes_(), regions_(nullptr), regionNext_(nullptr), regionEnd_(nullptr) {}

MemoryPool::~MemoryPool()
{
    for (SizeClass& sizeClass : classes_) {
        for (Chunk* chunk = sizeClass.chunks; chunk;) {
            Chunk* next = chunk->next;
            std::free(chunk);
            chunk = next;
        }
    }
    for (Region* region = regions_; region;) {
        Region* next = region->next;
        std::free(region->memory);
        std::free(region);
        region = next;
    }
}

MemoryPool* MemoryPool::CreateInstance()
{
    instance_ = new (std::nothrow) MemoryPool();
    return instance_;
}

namespace {

// From this size on, a block takes whole cache lines.
constexpr size_t LineRoundedSize = 512;

// The block size of a size class: room for the free-list link, and whole
// cache lines for large blocks, so that each of them starts on a line of
// its own (chunks start on one) and a walk over many objects that reads
// their first bytes reads as few lines as it can.
size_t BlockSize(size_t size)
{
    if (size < sizeof(void*))
        return sizeof(void*);
    return size < LineRoundedSize ? size : RoundUpToCacheLine(size);
}

} // namespace

unsigned char* MemoryPool::AllocateRegions(size_t bytes)
{
    const size_t regions = bytes / RegionBytes + (bytes % RegionBytes != 0 ? 1 : 0);
    if (regions > SIZE_MAX / RegionBytes)
        return nullptr;
    auto* memory = static_cast<unsigned char*>(std::aligned_alloc(RegionBytes, regions * RegionBytes));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the memory is used all the same.
    if (memory)
        madvise(memory, regions * RegionBytes, MADV_HUGEPAGE);
#endif
    return memory;
}

// The next bytes (whole cache lines) of the current region, or of a new one
// when they do not fit; what the old region has left stays unused. Pool
// chunks are at most ObjectsPerChunk blocks of 4096 bytes, well under a
// region.
unsigned char* MemoryPool::CarveChunkMemory(size_t bytes)
{
    bytes = RoundUpToCacheLine(bytes);
    if (static_cast<size_t>(regionEnd_ - regionNext_) < bytes) {
        Region* region = static_cast<Region*>(std::malloc(sizeof(Region)));
        if (!region)
            return nullptr;
        region->memory = AllocateRegions(RegionBytes);
        if (!region->memory) {
            std::free(region);
            return nullptr;
        }
        region->next = regions_;
        regions_ = region;
        regionNext_ = region->memory;
        regionEnd_ = region->memory + RegionBytes;
    }
    unsigned char* memory = regionNext_;
    regionNext_ += bytes;
    return memory;
}

// Creates the size class on its first request, adds a chunk whose blocks are
// threaded in address order, and hands out its first block.
void* MemoryPool::AllocateFromNewChunk(size_t size)
{
    SizeClass& sizeClass = classes_[size];
    if (sizeClass.objectSize == 0)
        sizeClass.objectSize = BlockSize(size);
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (!chunk)
        return nullptr;
    chunk->memory = CarveChunkMemory(sizeClass.objectSize * ObjectsPerChunk);
    if (!chunk->memory) {
        std::free(chunk);
        return nullptr;
    }
    for (size_t i = 0; i < ObjectsPerChunk; ++i) {
        unsigned char* block = chunk->memory + i * sizeClass.objectSize;
        SetNextFree(block, i + 1 < ObjectsPerChunk ? block + sizeClass.objectSize : nullptr);
    }
    chunk->next = sizeClass.chunks;
    sizeClass.chunks = chunk;
    sizeClass.freeList = NextFree(chunk->memory);
    return chunk->memory;
}

size_t MemoryPool::GetRegionCount() const
{
    size_t count = 0;
    for (const Region* region = regions_; region; region = region->next)
        ++count;
    return count;
}

size_t MemoryPool::GetChunkCount(size_t size) const
{
    if (size >= LargeSize)
        return 0;
    size_t count = 0;
    for (const Chunk* chunk = classes_[size].chunks; chunk; chunk = chunk->next)
        ++count;
    return count;
}

} // namespace Core
