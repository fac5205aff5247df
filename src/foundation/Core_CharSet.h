#pragma once
#include "Core_PoolAllocator.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Core {

/// A set of characters (delimiters, whitespace) kept in pool memory.
/// Membership is a scan for an equal byte; order and duplicates do not
/// matter.
class CharSet : public std::vector<char, PoolAllocator<char>> {
public:
    CharSet() = default;
    /// count zero characters, to be filled by index.
    explicit CharSet(size_t count) : std::vector<char, PoolAllocator<char>>(count, '\0') {}
    CharSet(std::initializer_list<char> characters) : std::vector<char, PoolAllocator<char>>(characters) {}

    /// True when c is one of the set's characters.
    bool Contains(char c) const { return std::find(begin(), end(), c) != end(); }
};

} // namespace Core
