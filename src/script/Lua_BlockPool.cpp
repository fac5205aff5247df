#include "Lua_BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Script {

namespace {

// Bytes from address up to the next multiple of alignment.
size_t GapToBoundary(const void* address, size_t alignment)
{
    const size_t offset = reinterpret_cast<std::uintptr_t>(address) % alignment;
    return offset == 0 ? 0 : alignment - offset;
}

} // namespace

BlockPool::~BlockPool() = default;

void BlockPool::SlabDeleter::operator()(char* slab) const
{
    ::operator delete[](slab, std::align_val_t(LineSize));
}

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
        return TakeLarge(size);
    return TakeSmall(ClassOf(size));
}

void* BlockPool::TakeLarge(size_t size)
{
    // Large blocks are whole lines on a line: a thread's stack, for one,
    // then starts its first slots at the start of a line.
    return std::aligned_alloc(LineSize, Core::RoundUpToCacheLine(size));
}

void* BlockPool::TakeSmall(size_t sizeClass)
{
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const size_t bytes = (sizeClass + 1) * Granule;
    // A block of a line or more starts on a line, and a smaller one never
    // crosses a line: either way it touches only the lines its size needs.
    const size_t toLine = GapToBoundary(carve_, LineSize);
    const size_t gap = toLine < bytes ? toLine : 0;
    if (static_cast<size_t>(carveEnd_ - carve_) < gap + bytes) {
        GiveRest();
        char* slab = new (std::align_val_t(LineSize), std::nothrow) char[SlabSize];
        if (slab == nullptr)
            return nullptr;
        slabs_.emplace_back(slab);
        carve_ = slab;
        carveEnd_ = slab + SlabSize;
    } else if (gap != 0) {
        // The bytes skipped to reach the line (less than a line, and less
        // than this block) serve smaller blocks later.
        Give(carve_, gap);
        carve_ += gap;
    }
    void* block = carve_;
    carve_ += bytes;
    return block;
}

void BlockPool::GiveRest()
{
    while (carveEnd_ - carve_ >= static_cast<std::ptrdiff_t>(Granule)) {
        const size_t rest = static_cast<size_t>(carveEnd_ - carve_);
        const size_t gap = GapToBoundary(carve_, LineSize);
        size_t piece = gap != 0 ? gap : ClassCount * Granule;
        if (piece > rest)
            piece = rest;
        Give(carve_, piece);
        carve_ += piece;
    }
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
