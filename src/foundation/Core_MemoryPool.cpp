#include "Core_MemoryPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Core {

struct MemoryPool::Chunk {
    unsigned char* memory;
    Chunk* next;
};


MemoryPool* MemoryPool::instance_ = nullptr;

MemoryPool::MemoryPool() : classes_() {}

MemoryPool::~MemoryPool()
{
    for (SizeClass& sizeClass : classes_) {
        for (Chunk* chunk = sizeClass.chunks; chunk;) {
            Chunk* next = chunk->next;
            std::free(chunk->memory);
            std::free(chunk);
            chunk = next;
        }
    }
}

MemoryPool* MemoryPool::CreateInstance()
{
    instance_ = new (std::nothrow) MemoryPool();
    return instance_;
}

namespace {

constexpr size_t CacheLineBytes = 64;
// From this size on, a block takes whole cache lines.
constexpr size_t LineRoundedSize = 512;

size_t RoundUpToLine(size_t bytes) { return (bytes + CacheLineBytes - 1) / CacheLineBytes * CacheLineBytes; }

// The block size of a size class: room for the free-list link, and whole
// cache lines for large blocks, so that each of them starts on a line of
// its own (chunks start on one) and a walk over many objects that reads
// their first bytes reads as few lines as it can.
size_t BlockSize(size_t size)
{
    if (size < sizeof(void*))
        return sizeof(void*);
    return size < LineRoundedSize ? size : RoundUpToLine(size);
}

} // namespace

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
    chunk->memory = static_cast<unsigned char*>(
        std::aligned_alloc(CacheLineBytes, RoundUpToLine(sizeClass.objectSize * ObjectsPerChunk)));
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
