#include "Core_HugePageMemory.h"

#include "Core_MemoryPool.h"

#include <cstdlib>
#include <new>

namespace Core {

namespace {

// Whether a block of bytes takes regions of its own. Regions start on a
// region boundary, which serves any alignment up to the region size.
bool TakesRegions(std::size_t bytes, std::size_t alignment)
{
    return bytes >= MemoryPool::HugeSize && alignment <= MemoryPool::RegionBytes;
}

} // namespace

void* HugePageMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (!TakesRegions(bytes, alignment))
        return ::operator new(bytes, std::align_val_t(alignment));
    void* memory = MemoryPool::AllocateRegions(bytes);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void HugePageMemory::do_deallocate(void* address, std::size_t bytes, std::size_t alignment)
{
    if (TakesRegions(bytes, alignment))
        std::free(address);
    else
        ::operator delete(address, bytes, std::align_val_t(alignment));
}

bool HugePageMemory::do_is_equal(const std::pmr::memory_resource& other) const noexcept { return this == &other; }

} // namespace Core
