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

// Creates the size class on its first request, adds a chunk whose blocks are
// threaded in address order, and hands out its first block.
void* MemoryPool::AllocateFromNewChunk(size_t size)
{
    SizeClass& sizeClass = classes_[size];
    if (sizeClass.objectSize == 0)
        sizeClass.objectSize = size < sizeof(void*) ? sizeof(void*) : size; // room for the link
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (!chunk)
        return nullptr;
    chunk->memory = static_cast<unsigned char*>(std::malloc(sizeClass.objectSize * ObjectsPerChunk));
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
