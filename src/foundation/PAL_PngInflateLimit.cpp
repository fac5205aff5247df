#include "PAL_PngInflateLimit.h"

#include <algorithm>
#include <cstdlib>

namespace PAL {

namespace {

// The limit of the decode running on this thread (0: none), and the block
// that holds its copy of the compressed chunks.
thread_local uint64_t t_limit = 0;
thread_local void* t_chunkCopy = nullptr;

// The inflated bytes that image data whose rows take rowBytes may surely
// reach: the rows and 64 KiB or an eighth of them past, whichever is more.
uint64_t AllowedBytes(uint64_t rowBytes)
{
    return rowBytes + std::max<uint64_t>(64 * 1024, rowBytes / 8);
}

} // namespace

PngInflateLimit::PngInflateLimit(uint64_t rowBytes)
{
    t_limit = rowBytes == 0 ? 0 : AllowedBytes(rowBytes);
    t_chunkCopy = nullptr;
}

PngInflateLimit::~PngInflateLimit()
{
    t_limit = 0;
    t_chunkCopy = nullptr;
}

void* PngInflateLimit::Allocate(size_t size)
{
    return std::malloc(size);
}

void* PngInflateLimit::Reallocate(void* block, size_t oldSize, size_t newSize)
{
    const bool chunkCopy = block == nullptr || block == t_chunkCopy;
    if (t_limit != 0 && !chunkCopy && newSize > oldSize && oldSize >= t_limit)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (chunkCopy && grown != nullptr)
        t_chunkCopy = grown;
    return grown;
}

void PngInflateLimit::Free(void* block)
{
    if (block != nullptr && block == t_chunkCopy)
        t_chunkCopy = nullptr;
    std::free(block);
}

} // namespace PAL
