#pragma once
#include "Core_Allocation.h"
#include "Core_BadAllocation.h"
#include "Core_CacheLine.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Core {

/// Standard-container allocator over the process-wide memory pool whose
/// storage starts on a cache line, whatever its size: a container of values
/// one or more lines long keeps each value on lines of its own. A block
/// takes one line more from the pool; the byte before the storage tells how
/// far in the storage starts.
template <class T>
class LineAlignedAllocator {
public:
    using value_type = T;

    static_assert(alignof(T) <= CacheLineBytes);

    LineAlignedAllocator() noexcept = default;
    template <class U>
    LineAlignedAllocator(const LineAlignedAllocator<U>&) noexcept
    {
    }

    /// Line-aligned storage for count values; raises Core::BadAllocation on
    /// failure.
    T* allocate(std::size_t count)
    {
        if (count > (std::numeric_limits<std::size_t>::max() - CacheLineBytes) / sizeof(T))
            throw BadAllocation();
        char* block = static_cast<char*>(AllocateFromPool(count * sizeof(T) + CacheLineBytes));
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
        const std::size_t skip = CacheLineBytes - address % CacheLineBytes;
        char* storage = block + skip;
        storage[-1] = static_cast<char>(skip);
        return reinterpret_cast<T*>(storage);
    }

    /// Returns storage obtained from allocate with the same count.
    void deallocate(T* address, std::size_t count) noexcept
    {
        char* storage = reinterpret_cast<char*>(address);
        const std::size_t skip = static_cast<unsigned char>(storage[-1]);
        ReleaseToPool(storage - skip, count * sizeof(T) + CacheLineBytes);
    }

    template <class U>
    bool operator==(const LineAlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Core
