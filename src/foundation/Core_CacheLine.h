#pragma once
#include <cstddef>

namespace Core {

/// Bytes of a cache line on the machines the engine runs on; data laid out
/// for speed (pool blocks, hot object fields) is aligned to it.
inline constexpr std::size_t CacheLineBytes = 64;

/// bytes rounded up to whole cache lines.
constexpr std::size_t RoundUpToCacheLine(std::size_t bytes)
{
    return (bytes + CacheLineBytes - 1) / CacheLineBytes * CacheLineBytes;
}

} // namespace Core
