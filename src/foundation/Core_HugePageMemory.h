#pragma once
#include <cstddef>
#include <memory_resource>

namespace Core {

/// A memory resource over the general heap whose large blocks (from
/// MemoryPool::HugeSize bytes on) take whole regions of their own, aligned
/// and offered to the system as huge pages as the memory pool's regions
/// are. A pool resource built on it carves its blocks from such large
/// chunks, so that a walk over many of its blocks spread over hundreds of
/// megabytes needs few address translations. Smaller blocks come from the
/// general heap. Thread-safe, as the heap is.
class HugePageMemory : public std::pmr::memory_resource {
private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* address, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override;
};

} // namespace Core
