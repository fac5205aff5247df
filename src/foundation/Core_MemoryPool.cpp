#include "Core_MemoryPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Core {

struct MemoryPool::Chunk {
    unsigned char* memory;
    Chunk* next;
};

struct MemoryPool::SizeClass {
    Chunk* chunks;
    void* freeList;
    size_t objectSize;
};

namespace {

// A free block starts with the address of the next free block. Blocks of odd
// sizes are not pointer-aligned, so the link is copied bytewise.
void* NextFree(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNextFree(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

// The process-wide pool lives until the process ends: statics destroyed at
// exit may still release pool blocks or walk pool-backed containers, so its
// chunks are never freed before the system reclaims them.
MemoryPool* g_instance = nullptr;

} // namespace

MemoryPool::MemoryPool()
    : classes_(static_cast<SizeClass**>(std::calloc(LargeSize, sizeof(SizeClass*))))
{
}

MemoryPool::~MemoryPool()
{
    if (!classes_)
        return;
    for (size_t i = 0; i < LargeSize; ++i) {
        SizeClass* sizeClass = classes_[i];
        if (!sizeClass)
            continue;
        for (Chunk* chunk = sizeClass->chunks; chunk;) {
            Chunk* next = chunk->next;
            std::free(chunk->memory);
            std::free(chunk);
            chunk = next;
        }
        std::free(sizeClass);
    }
    std::free(classes_);
}

MemoryPool* MemoryPool::Instance()
{
    if (!g_instance)
        g_instance = new (std::nothrow) MemoryPool();
    return g_instance;
}

MemoryPool::SizeClass* MemoryPool::GetOrCreateClass(size_t size)
{
    if (!classes_)
        return nullptr;
    SizeClass*& sizeClass = classes_[size];
    if (!sizeClass) {
        sizeClass = static_cast<SizeClass*>(std::malloc(sizeof(SizeClass)));
        if (!sizeClass)
            return nullptr;
        sizeClass->chunks = nullptr;
        sizeClass->freeList = nullptr;
        // Every block must hold the free-list link.
        sizeClass->objectSize = size < sizeof(void*) ? sizeof(void*) : size;
    }
    return sizeClass;
}

bool MemoryPool::Refill(SizeClass& sizeClass)
{
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (!chunk)
        return false;
    chunk->memory = static_cast<unsigned char*>(std::malloc(sizeClass.objectSize * ObjectsPerChunk));
    if (!chunk->memory) {
        std::free(chunk);
        return false;
    }
    // Thread the blocks in address order; the last one ends the list.
    for (size_t i = 0; i < ObjectsPerChunk; ++i) {
        unsigned char* block = chunk->memory + i * sizeClass.objectSize;
        SetNextFree(block, i + 1 < ObjectsPerChunk ? block + sizeClass.objectSize : nullptr);
    }
    sizeClass.freeList = chunk->memory;
    chunk->next = sizeClass.chunks;
    sizeClass.chunks = chunk;
    return true;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size >= LargeSize)
        return std::malloc(size);
    SizeClass* sizeClass = GetOrCreateClass(size);
    if (!sizeClass)
        return nullptr;
    if (!sizeClass->freeList && !Refill(*sizeClass))
        return nullptr;
    void* block = sizeClass->freeList;
    sizeClass->freeList = NextFree(block);
    return block;
}

void MemoryPool::Free(void* address, size_t size)
{
    if (!address)
        return;
    if (size >= LargeSize) {
        std::free(address);
        return;
    }
    SizeClass* sizeClass = classes_ ? classes_[size] : nullptr;
    if (!sizeClass)
        return; // never handed out by this pool
    SetNextFree(address, sizeClass->freeList);
    sizeClass->freeList = address;
}

size_t MemoryPool::GetChunkCount(size_t size) const
{
    if (size >= LargeSize || !classes_ || !classes_[size])
        return 0;
    size_t count = 0;
    for (const Chunk* chunk = classes_[size]->chunks; chunk; chunk = chunk->next)
        ++count;
    return count;
}

} // namespace Core
