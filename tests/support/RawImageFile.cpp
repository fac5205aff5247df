/*
 * Writes a raw image file: four native-order 32-bit fields, then pixels in which every byte, alpha
 * too, is 200. A 2 x 3 image gives 16 + 24 = 40 bytes.
 */
#include "RawImageFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

bool WriteRawImage(const std::string& path, int width, int height)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const int32_t header[4] = {0, width, height, width * 4};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
    const bool ok = std::fwrite(header, sizeof header, 1, out) == 1 &&
                    std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    return std::fclose(out) == 0 && ok;
}
