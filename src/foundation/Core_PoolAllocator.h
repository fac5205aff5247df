#pragma once
#include "Core_Allocation.h"
#include "Core_BadAllocation.h"

#include <cstddef>
#include <limits>

namespace Core {

/// Standard-container allocator over the process-wide memory pool. Every
/// pool call is made under the allocator mutex, so containers and strings
/// may be copied and destroyed on any thread.
template <class T>
class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    /// Storage for count values; raises Core::BadAllocation on failure.
    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw BadAllocation();
        return static_cast<T*>(AllocateFromPool(count * sizeof(T)));
    }

    /// Returns storage obtained from allocate with the same count.
    void deallocate(T* address, std::size_t count) noexcept { ReleaseToPool(address, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Core
