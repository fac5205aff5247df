#include "Renderer_ImageDecoder.h"

#include "PAL_FileSystem.h"
#include "PAL_PngChunks.h"
#include "PAL_PngInflateLimit.h"

#include "Renderer_JpegDecoder.h"
#include "Renderer_PowerOfTwo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

// The image library is compiled here, and only here, with its symbols kept
// private to this file and only PNG and BMP: JPEG files go to libjpeg-turbo,
// since this library's JPEG decoder trusts the Huffman tables and the
// coefficients of the file. Its entry points this file does not call are of
// no concern. Its allocator holds a PNG's inflated data to what the image's
// header declares.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(size) PAL::PngInflateLimit::Allocate(size)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) PAL::PngInflateLimit::Reallocate(block, oldSize, newSize)
#define STBI_FREE(block) PAL::PngInflateLimit::Free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace Renderer {

static_assert(STBI_MAX_DIMENSIONS == MaxImageSide);

namespace {

bool EndsWith(const std::string& text, const char* ending)
{
    const size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

float Mean(int sum, int count)
{
    return static_cast<float>(sum) / static_cast<float>(count);
}

// The number of rows of an image whose header the image library read. It
// reads a BMP stored top row first as a negative height and decodes it as
// that many rows; the lowest height has no such count and stays refused.
int RowCount(int readHeight)
{
    return readHeight < 0 && readHeight != INT_MIN ? -readHeight : readHeight;
}

// A PNG or BMP image's size from its header alone; false when the data is
// no image the decoder takes or the image is larger than the limits.
bool ReadImageHeader(const uint8_t* data, size_t size, int& width, int& height)
{
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return false;
    // A PNG chunk's declared length must lie within the file, and its image
    // data must be able to hold the image, before the decoder reserves room
    // for either.
    if (PAL::IsPngData(data, size) && !PAL::PngDataCanHoldImage(data, size))
        return false;
    int channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
        return false;
    height = RowCount(height);
    return FitsImageLimits(width, height);
}

// The decoder's file reader for a header scan: it reads the file in small
// blocks only as far as the size fields and seeks over the chunks before
// them, so a header costs a few hundred bytes whatever the file's size.
int ReadFromFile(void* file, char* data, int size)
{
    return static_cast<int>(std::fread(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(file)));
}

void SkipInFile(void* file, int count)
{
    std::FILE* stream = static_cast<std::FILE*>(file);
    std::fseek(stream, count, SEEK_CUR);
    // A read resets the end-of-file flag a seek back into the file leaves.
    const int next = std::fgetc(stream);
    if (next != EOF)
        std::ungetc(next, stream);
}

int IsAtEndOfFile(void* file)
{
    std::FILE* stream = static_cast<std::FILE*>(file);
    return std::feof(stream) != 0 || std::ferror(stream) != 0;
}

// True when the file starts as a JPEG file does; it is left at its start.
bool StartsAsJpeg(std::FILE* file)
{
    uint8_t start[2] = {};
    const bool read = std::fread(start, 1, sizeof start, file) == sizeof start;
    std::rewind(file);
    return read && IsJpegData(start, sizeof start);
}

} // namespace

bool FitsImageLimits(int width, int height)
{
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide
        && int64_t{width} * height <= MaxImagePixels;
}

bool HasImageFileEnding(std::string_view fileName)
{
    std::string upper(fileName);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return EndsWith(upper, ".PNG") || EndsWith(upper, ".BMP") || EndsWith(upper, ".JPG");
}

bool DecodeImage(const uint8_t* data, size_t size, Bitmap& bitmap)
{
    if (IsJpegData(data, size))
        return DecodeJpeg(data, size, bitmap);
    if (PAL::IsPngData(data, size)) {
        const std::vector<uint8_t> cleaned = PAL::WithoutEmptyImageDataChunks(data, size);
        if (!cleaned.empty())
            return DecodeImage(cleaned.data(), cleaned.size(), bitmap);
    }
    int width = 0, height = 0, channels = 0;
    // The header alone first, so that no huge image is ever allocated.
    if (!ReadImageHeader(data, size, width, height))
        return false;
    const int length = static_cast<int>(size);
    const PAL::PngInflateLimit limit(PAL::IsPngData(data, size) ? PAL::PngInflatedBytes(data, size) : 0);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels)
        return false;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool DecodeImageFile(std::string_view fileName, Bitmap& bitmap)
{
    if (!HasImageFileEnding(fileName))
        return false;
    std::vector<uint8_t> bytes;
    if (!PAL::ReadWholeFile(std::string(fileName).c_str(), bytes))
        return false;
    return DecodeImage(bytes.data(), bytes.size(), bitmap);
}

bool ReadImageFileSize(std::string_view fileName, int& width, int& height)
{
    if (!HasImageFileEnding(fileName))
        return false;
    std::FILE* file = PAL::OpenFile(std::string(fileName).c_str(), "rb");
    if (file == nullptr)
        return false;
    int w = 0, h = 0, channels = 0;
    bool read = false;
    if (StartsAsJpeg(file)) {
        read = ReadJpegFileSize(file, w, h);
    } else {
        const stbi_io_callbacks reader = {ReadFromFile, SkipInFile, IsAtEndOfFile};
        read = stbi_info_from_callbacks(&reader, file, &w, &h, &channels) != 0;
        h = RowCount(h);
    }
    std::fclose(file);
    if (!read || !FitsImageLimits(w, h))
        return false;
    width = w;
    height = h;
    return true;
}

Bitmap ScaleBitmap(const Bitmap& source, int width, int height)
{
    Bitmap result;
    result.width = width;
    result.height = height;
    if (width == source.width && height == source.height) {
        result.pixels = source.pixels;
        return result;
    }
    result.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    stbir_resize_uint8_generic(source.pixels.data(), source.width, source.height, 0, result.pixels.data(),
                               width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    return result;
}

BitmapPixel BleedTransparentPixel(const Bitmap& bitmap, int x, int y)
{
    static const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    int red = 0, green = 0, blue = 0, count = 0;
    for (const auto& offset : offsets) {
        const BitmapPixel neighbour = ReadBitmapPixel(bitmap, x + offset[0], y + offset[1]);
        if (neighbour.alpha == 0)
            continue;
        red += neighbour.red;
        green += neighbour.green;
        blue += neighbour.blue;
        ++count;
    }
    BitmapPixel pixel = ReadBitmapPixel(bitmap, x, y);
    if (count == 0)
        return pixel;
    pixel.red = static_cast<uint8_t>(Mean(red, count));
    pixel.green = static_cast<uint8_t>(Mean(green, count));
    pixel.blue = static_cast<uint8_t>(Mean(blue, count));
    return pixel;
}

void ConvertBitmapRows(const Bitmap& bitmap, uint8_t* out)
{
    const size_t rowBytes = static_cast<size_t>(bitmap.width) * 4;
    for (int y = bitmap.height - 1; y >= 0; --y) {
        const uint8_t* row = bitmap.pixels.data() + static_cast<size_t>(y) * rowBytes;
        std::memcpy(out, row, rowBytes);
        // Only the fully transparent pixels change: their colour is bled
        // from the source's neighbours.
        for (int x = 0; x < bitmap.width; ++x) {
            if (row[x * 4 + 3] != 0)
                continue;
            const BitmapPixel pixel = BleedTransparentPixel(bitmap, x, y);
            out[x * 4] = pixel.red;
            out[x * 4 + 1] = pixel.green;
            out[x * 4 + 2] = pixel.blue;
        }
        out += rowBytes;
    }
}

LevelSize ComputeLevelZeroSize(int width, int height, bool npot, int maxSize)
{
    LevelSize size{width, height};
    if (!npot) {
        size.width = NearestPowerOfTwo(size.width);
        size.height = NearestPowerOfTwo(size.height);
    }
    size.width = std::min(size.width, maxSize);
    size.height = std::min(size.height, maxSize);
    return size;
}

std::vector<LevelSize> ComputeLevelSizes(LevelSize levelZero, bool mipmaps)
{
    std::vector<LevelSize> levels;
    for (int level = 0;; ++level) {
        const float divisor = static_cast<float>(int64_t{1} << level);
        LevelSize size;
        size.width = std::max(1, static_cast<int>(static_cast<float>(levelZero.width) / divisor));
        size.height = std::max(1, static_cast<int>(static_cast<float>(levelZero.height) / divisor));
        levels.push_back(size);
        if (!mipmaps || (size.width == 1 && size.height == 1))
            break;
    }
    return levels;
}

} // namespace Renderer
