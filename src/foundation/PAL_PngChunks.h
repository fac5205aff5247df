#pragma once
#include <cstddef>

namespace PAL {

/// True when data starts with the PNG signature.
bool IsPngData(const unsigned char* data, size_t size);

/// Walks the chunks of PNG data up to "IEND": true when every chunk's
/// declared length, with its header and checksum, lies within the data and
/// "IEND" is reached. A decoder reserves room for a chunk from its declared
/// length, so a file must pass this before it is decoded.
bool PngChunksFit(const unsigned char* data, size_t size);

} // namespace PAL
