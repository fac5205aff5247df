#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace PAL {

/// One image taken from an icon file: rows top-down, four bytes per pixel in
/// the order red, green, blue, alpha.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

/// Decodes the largest 32-bit image of an .ico file held in memory. Images
/// may be stored as 32-bit device-independent bitmaps or as PNG; images of
/// fewer bits are passed over. Returns false, leaving out unchanged, when
/// the data is not an icon file or holds no usable 32-bit image.
bool DecodeIconFile(const unsigned char* data, size_t size, IconImage& out);

/// Reads an .ico file from disk and decodes it as DecodeIconFile does.
bool LoadIconFile(const std::string& path, IconImage& out);

} // namespace PAL
