#include "Collision2D_RecordList.h"

namespace Collision2D {

std::pmr::memory_resource* RecordMemory()
{
    // Never destroyed, so that records released while the program ends
    // still have their pool.
    static std::pmr::memory_resource* const memory = [] {
        std::pmr::pool_options options;
        options.largest_required_pool_block = 64 * 1024;
        return new std::pmr::synchronized_pool_resource(options);
    }();
    return memory;
}

} // namespace Collision2D
