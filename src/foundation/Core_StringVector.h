#pragma once
#include "Core_PoolAllocator.h"
#include "Core_String.h"

#include <cstddef>
#include <vector>

namespace Core {

/// A list of strings kept in pool memory.
class StringVector : public std::vector<String, PoolAllocator<String>> {
public:
    StringVector() = default;
    /// count empty strings.
    explicit StringVector(size_t count) : std::vector<String, PoolAllocator<String>>(count) {}
};

} // namespace Core
