#include "Collision2D_RecordList.h"

#include "Core_HugePageMemory.h"

namespace Collision2D {

std::pmr::memory_resource* RecordMemory()
{
    // Never destroyed, so that records released while the program ends
    // still have their pool. Its chunks grow to megabytes: they lie on huge
    // pages, so that the records of the bodies in contact, spread over all
    // of them, cost few address translations in a step.
    static std::pmr::memory_resource* const memory = [] {
        std::pmr::pool_options options;
        options.largest_required_pool_block = 64 * 1024;
        return new std::pmr::synchronized_pool_resource(options, new Core::HugePageMemory());
    }();
    return memory;
}

} // namespace Collision2D
