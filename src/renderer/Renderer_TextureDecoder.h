#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Renderer {

/// Decodes a PNG, BMP or JPEG file (chosen by the name's ending) into the
/// level surfaces of a texture. width and height become the image's size
/// (0 on failure). Level 0 is the whole image scaled to its nearest powers
/// of two (kept as it is with npot), each side limited to maxSize; with
/// mipmaps every further level halves level 0 down to 1 x 1. Level 0 is
/// scaled from the image, every further level from the level before it;
/// rows bottom-up, transparent pixels bled. False, with no levels, when the
/// file is not a decodable image.
bool DecodeTextureLevels(const Core::String& fileName, bool mipmaps, bool npot, int32_t maxSize,
                         int32_t& width, int32_t& height, std::vector<Core::ObjectPtr>& levels);

/// How many image files DecodeTextureLevels has decoded in this process: a
/// figure for benchmarks and for tests of what the texture cache spares.
uint64_t GetDecodedTextureCount();

} // namespace Renderer
