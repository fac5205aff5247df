#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL {

/// True when data starts with the PNG signature.
bool IsPngData(const unsigned char* data, size_t size);

/// Walks the chunks of PNG data up to "IEND": true when every chunk's
/// declared length, with its header and checksum, lies within the data and
/// "IEND" is reached. A decoder reserves room for a chunk from its declared
/// length, so a file must pass this before it is decoded.
bool PngChunksFit(const unsigned char* data, size_t size);

/// True when PNG data that passes PngChunksFit could hold the image its
/// "IHDR" chunk declares: its image data chunks, inflated at the largest
/// ratio deflate can reach (1032 to 1), give at least the image's pixel
/// bits. A decoder reserves room for the whole image before it inflates the
/// data, so this refuses a few bytes that claim a huge image before that.
/// False without a complete "IHDR" chunk of a known colour type.
bool PngDataCanHoldImage(const unsigned char* data, size_t size);

/// The bytes that the image data of PNG data passing PngChunksFit inflates
/// to for the image its "IHDR" chunk declares: every row's filter byte and
/// its pixel bits rounded up to whole bytes, pass by pass when the image is
/// interlaced. 0 without a complete "IHDR" chunk of a known colour type or
/// interlace method.
uint64_t PngInflatedBytes(const unsigned char* data, size_t size);

/// PNG data that passes PngChunksFit, less its empty "IDAT" chunks; an
/// empty vector when it has none. stb_image makes its buffer for the image
/// data at the first data chunk that holds bytes and copies every chunk
/// into it, so an empty chunk before that one would be copied into a
/// buffer that does not exist yet: such files are decoded from this copy.
std::vector<unsigned char> WithoutEmptyImageDataChunks(const unsigned char* data, size_t size);

} // namespace PAL
