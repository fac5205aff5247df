#pragma once
#include <cstddef>
#include <cstdint>

namespace Core {

/// Bytes of a cache line on the machines the engine runs on; data laid out
/// for speed (pool blocks, hot object fields) is aligned to it.
inline constexpr std::size_t CacheLineBytes = 64;

/// bytes rounded up to whole cache lines.
constexpr std::size_t RoundUpToCacheLine(std::size_t bytes)
{
    return (bytes + CacheLineBytes - 1) / CacheLineBytes * CacheLineBytes;
}

/// Asks the processor to fetch every cache line that holds a byte of
/// [begin, begin + bytes), for reading (Intent 0) or for writing (1); a
/// hint that changes no result. PrefetchLines and PrefetchLinesForWriting
/// name the two.
template <int Intent>
inline void PrefetchLineRange(const void* begin, std::size_t bytes)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t last = start + bytes - 1;
    for (std::uintptr_t line = start & ~std::uintptr_t{CacheLineBytes - 1}; line <= last; line += CacheLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), Intent);
}

/// Fetches the lines of [begin, begin + bytes) ahead of reading them.
inline void PrefetchLines(const void* begin, std::size_t bytes) { PrefetchLineRange<0>(begin, bytes); }

/// Fetches the lines of [begin, begin + bytes) ahead of writing them.
inline void PrefetchLinesForWriting(const void* begin, std::size_t bytes) { PrefetchLineRange<1>(begin, bytes); }

/// Fetches, ahead of reading, as many lines from the line of begin as
/// Bytes bytes can straddle: a fixed count with no bound worked out per
/// call, for hot loops over objects of a known size (it may ask for one
/// line past the bytes, which changes nothing either).
template <std::size_t Bytes>
[[gnu::always_inline]] inline void PrefetchFixedLines(const void* begin)
{
    constexpr std::size_t Lines = Bytes / CacheLineBytes + 1;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~std::uintptr_t{CacheLineBytes - 1};
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Lines; ++k)
        __builtin_prefetch(reinterpret_cast<const void*>(first + k * CacheLineBytes), 0);
}

} // namespace Core
