#include "Lua_BlockPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Script {

BlockPool::~BlockPool() = default;

void* BlockPool::Allocate(void* pool, void* block, size_t oldSize, size_t newSize)
{
    BlockPool* self = static_cast<BlockPool*>(pool);
    if (newSize == 0) {
        if (block != nullptr)
            self->Give(block, oldSize);
        return nullptr;
    }
    if (block == nullptr)
        return self->Take(newSize);
    const bool oldSmall = oldSize <= ClassCount * Granule;
    const bool newSmall = newSize <= ClassCount * Granule;
    if (oldSmall && newSmall && ClassOf(oldSize) == ClassOf(newSize))
        return block;
    // A block that shrinks never fails: without memory for a smaller block
    // the old one is kept and later freed under the class of its new size,
    // which it more than fills.
    const bool shrinks = newSize <= oldSize;
    if (!oldSmall && !newSmall) {
        void* resized = std::realloc(block, newSize);
        return resized == nullptr && shrinks ? block : resized;
    }
    void* moved = self->Take(newSize);
    if (moved == nullptr)
        return shrinks ? block : nullptr;
    std::memcpy(moved, block, oldSize < newSize ? oldSize : newSize);
    self->Give(block, oldSize);
    return moved;
}

void* BlockPool::Take(size_t size)
{
    if (size > ClassCount * Granule)
        return std::malloc(size);
    return TakeSmall(ClassOf(size));
}

void* BlockPool::TakeSmall(size_t sizeClass)
{
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const size_t bytes = (sizeClass + 1) * Granule;
    if (static_cast<size_t>(carveEnd_ - carve_) < bytes) {
        // What is left of the old slab goes to the free lists it fits.
        while (carveEnd_ - carve_ >= static_cast<std::ptrdiff_t>(Granule)) {
            const size_t granules = static_cast<size_t>(carveEnd_ - carve_) / Granule;
            const size_t restBytes = (granules < ClassCount ? granules : ClassCount) * Granule;
            Give(carve_, restBytes);
            carve_ += restBytes;
        }
        char* slab = new (std::nothrow) char[SlabSize];
        if (slab == nullptr)
            return nullptr;
        slabs_.emplace_back(slab);
        carve_ = slab;
        carveEnd_ = slab + SlabSize;
    }
    void* block = carve_;
    carve_ += bytes;
    return block;
}

void BlockPool::Give(void* block, size_t size)
{
    if (size > ClassCount * Granule) {
        std::free(block);
        return;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    const size_t sizeClass = ClassOf(size);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
}

} // namespace Script
