#pragma once
#include <cstddef>
#include <cstdint>

namespace PAL {

/// The allocator of the image library, which holds a PNG decode to what the
/// image's header declares, with a little slack.
///
/// The library copies the image data chunks into one block, which it starts
/// with a reallocation of nothing and grows as chunks come, and inflates
/// them into another, which it allocates at its guess of the inflated size
/// and grows by doubling for as long as the compressed stream goes on: a
/// few kilobytes of stream can ask for a gigabyte. While a limit lives on a
/// thread, a block other than the copy of the chunks may grow only while it
/// holds fewer bytes than the allowed size: the rows' bytes plus a slack of
/// 64 KiB or an eighth of them, whichever is more. The library takes data
/// past the last row on purpose and ignores it (encoders in use write some),
/// so such images decode, while the inflated data never takes more than
/// twice the allowed size. A stream that inflates past that fails the
/// decode as out of memory.
class PngInflateLimit {
public:
    /// Holds PNG decodes on this thread, while it lives, to image data that
    /// inflates to rowBytes and a slack (0: no limit).
    explicit PngInflateLimit(uint64_t rowBytes);
    ~PngInflateLimit();
    PngInflateLimit(const PngInflateLimit&) = delete;
    PngInflateLimit& operator=(const PngInflateLimit&) = delete;

    static void* Allocate(size_t size);
    /// Null, with block untouched, when a limit refuses the growth.
    static void* Reallocate(void* block, size_t oldSize, size_t newSize);
    static void Free(void* block);
};

} // namespace PAL
