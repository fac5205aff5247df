#pragma once
#include <cstddef>
#include <cstdint>

namespace PAL {

/// The allocator of the image library, which holds a PNG decode to what the
/// image's header declares.
///
/// The library copies the image data chunks into one block, which it starts
/// with a reallocation of nothing and grows as chunks come, and inflates
/// them into another, which it allocates at its guess of the inflated size
/// and grows by doubling for as long as the compressed stream goes on: a
/// few kilobytes of stream can ask for a gigabyte. While a limit lives on a
/// thread, a block other than the copy of the chunks may grow only while it
/// holds fewer bytes than the limit, so that the inflated data never takes
/// more than the rows need (twice that at most, where the library's guess
/// falls short for an interlaced image). A stream that inflates past that
/// fails the decode as out of memory.
class PngInflateLimit {
public:
    /// Holds PNG decodes on this thread, while it lives, to image data that
    /// inflates to inflatedBytes.
    explicit PngInflateLimit(uint64_t inflatedBytes);
    ~PngInflateLimit();
    PngInflateLimit(const PngInflateLimit&) = delete;
    PngInflateLimit& operator=(const PngInflateLimit&) = delete;

    static void* Allocate(size_t size);
    /// Null, with block untouched, when a limit refuses the growth.
    static void* Reallocate(void* block, size_t oldSize, size_t newSize);
    static void Free(void* block);
};

} // namespace PAL
