/*
 * Decodes an ICO file, from memory or from disk, into one RGBA image. The directory is walked,
 * each entry is probed as either a PNG with 8-bit RGBA or an uncompressed 32-bit bitmap, and the
 * largest by pixel count is decoded; entries of other kinds, or with a side over MaxSide, are
 * skipped rather than failing the file. PNG entries are decoded by stb_image, with every
 * allocation routed through PngInflateLimit. Bitmap entries are converted by hand from bottom-up
 * BGRA, and the 1-bit mask gives the alpha when every alpha byte is zero.
 */
#include "PAL_IconFile.h"

#include "PAL_FileSystem.h"
#include "PAL_PngChunks.h"
#include "PAL_PngInflateLimit.h"

#include <cstdint>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// Every stb_image allocation goes through PngInflateLimit, so the limit object built in DecodePng
// is in scope for all of the decoder's memory use.
#define STBI_MALLOC(size) PAL::PngInflateLimit::Allocate(size)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) PAL::PngInflateLimit::Reallocate(block, oldSize, newSize)
#define STBI_FREE(block) PAL::PngInflateLimit::Free(block)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace PAL {

namespace {

// Icons are at most 256 pixels a side; anything far beyond is not an icon.
constexpr size_t MaxSide = 1024;
// Sizes of the ICO directory header (reserved, type, count as 16-bit fields), of one directory
// entry, and of the 40-byte BITMAPINFOHEADER that opens a bitmap entry.
constexpr size_t DirectoryHeaderSize = 6;
constexpr size_t DirectoryEntrySize = 16;
constexpr size_t BitmapHeaderSize = 40;
// Far more than any icon file needs; larger files are refused unread.
constexpr uint64_t MaxFileSize = 64 * 1024 * 1024;

// Little-endian, the byte order of the directory and bitmap headers; PNG fields are big-endian,
// hence ReadU32BigEndian.
uint32_t ReadU32(const unsigned char* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<uint16_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8));
}

uint32_t ReadU32BigEndian(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

/// Where one image of the file lies, and what kind it is. The sides are
/// within 1..MaxSide once probed.
struct Candidate {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    bool png = false;
    size_t width = 0;
    size_t height = 0;
};

// A PNG counts as 32-bit when its header says 8-bit RGBA.
bool ProbePng(Candidate& c)
{
    // The 8-byte signature is followed by IHDR's length and type at 8..15, so width sits at 16,
    // height at 20, bit depth at 24 and colour type at 25; 33 bytes cover the signature plus the
    // whole IHDR chunk.
    if (c.size < 33 || std::memcmp(c.bytes + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = ReadU32BigEndian(c.bytes + 16);
    const uint32_t h = ReadU32BigEndian(c.bytes + 20);
    const unsigned bitDepth = c.bytes[24];
    const unsigned colourType = c.bytes[25];
    if (w == 0 || h == 0 || w > MaxSide || h > MaxSide || bitDepth != 8 || colourType != 6)
        return false;
    c.width = w;
    c.height = h;
    return true;
}

size_t MaskRowBytes(size_t width)
{
    // Mask rows are padded to 32 bits: width 48 gives (48+31)/32 = 2 words, 8 bytes, and width 16
    // gives 4 bytes.
    return ((width + 31) / 32) * 4;
}

// A bitmap counts as 32-bit when its header says 32 bits, uncompressed; the
// stored height covers the colour rows and the mask rows.
bool ProbeBitmap(Candidate& c)
{
    if (c.size < BitmapHeaderSize)
        return false;
    const uint32_t headerSize = ReadU32(c.bytes);
    // The sides are signed in the file: negative ones read as huge here.
    const size_t w = ReadU32(c.bytes + 4);
    const size_t h2 = ReadU32(c.bytes + 8);
    const uint16_t bits = ReadU16(c.bytes + 14);
    const uint32_t compression = ReadU32(c.bytes + 16);
    if (headerSize < BitmapHeaderSize || headerSize > c.size || bits != 32 || compression != 0)
        return false;
    // The stored height must be even; up to 2048 is accepted, since half of it is the image
    // height.
    if (w == 0 || w > MaxSide || h2 == 0 || h2 / 2 > MaxSide || h2 % 2 != 0)
        return false;
    // Only the header and colour rows must fit; a missing mask is handled in ApplyMask. The sides
    // are capped, so this product cannot overflow. Example: 32x32 needs 4096 bytes after the
    // header.
    const size_t pixelBytes = w * (h2 / 2) * 4;
    if (headerSize + pixelBytes > c.size)
        return false;
    c.width = w;
    c.height = h2 / 2;
    return true;
}

bool ReadEntry(const unsigned char* data, size_t size, size_t index, Candidate& c)
{
    const unsigned char* entry = data + DirectoryHeaderSize + index * DirectoryEntrySize;
    // Entry bytes 8..11 give the image's size and 12..15 its offset; the 64-bit sum cannot wrap,
    // so a huge offset is refused rather than pointing back into the file.
    const uint64_t length = ReadU32(entry + 8);
    const uint64_t offset = ReadU32(entry + 12);
    if (length == 0 || offset + length > size)
        return false;
    c.bytes = data + offset;
    c.size = static_cast<size_t>(length);
    c.png = IsPngData(c.bytes, c.size);
    return c.png ? ProbePng(c) : ProbeBitmap(c);
}

bool DecodePng(const Candidate& c, IconImage& out)
{
    if (!PngChunksFit(c.bytes, c.size))
        return false;
    // An empty result means the original bytes are decoded as they are.
    const std::vector<unsigned char> cleaned = WithoutEmptyImageDataChunks(c.bytes, c.size);
    const unsigned char* bytes = cleaned.empty() ? c.bytes : cleaned.data();
    const size_t size = cleaned.empty() ? c.size : cleaned.size();
    int w = 0, h = 0, channels = 0;
    const PngInflateLimit limit(PngInflatedBytes(bytes, size));
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels)
        return false;
    // The decoded size has to match the IHDR sides the entry was ranked by; if it does not, the
    // icon is refused and out stays untouched.
    const bool sizeMatches = w > 0 && h > 0 && static_cast<size_t>(w) == c.width && static_cast<size_t>(h) == c.height;
    if (sizeMatches) {
        out.width = w;
        out.height = h;
        out.rgba.assign(pixels, pixels + c.width * c.height * 4);
    }
    stbi_image_free(pixels);
    return sizeMatches;
}

// Old icons leave alpha at zero and carry transparency in the 1-bit mask
// that follows the colour rows.
void ApplyMask(const Candidate& c, size_t maskOffset, IconImage& image)
{
    const size_t rowBytes = MaskRowBytes(c.width);
    const bool maskPresent = maskOffset + rowBytes * c.height <= c.size;
    for (size_t y = 0; y < c.height; ++y) {
        // Mask rows are stored bottom-up, like the colour rows; bits run most significant first,
        // so pixel x is bit 7 - x%8 of byte x/8. A set bit makes the pixel transparent, and with
        // no mask every pixel becomes opaque.
        const unsigned char* maskRow = c.bytes + maskOffset + rowBytes * (c.height - 1 - y);
        for (size_t x = 0; x < c.width; ++x) {
            const bool transparent = maskPresent && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
            image.rgba[(y * c.width + x) * 4 + 3] = transparent ? 0 : 255;
        }
    }
}

void DecodeBitmap(const Candidate& c, IconImage& out)
{
    const size_t headerSize = ReadU32(c.bytes);
    IconImage image;
    image.width = static_cast<int>(c.width);
    image.height = static_cast<int>(c.height);
    image.rgba.resize(c.width * c.height * 4);
    bool anyAlpha = false;
    for (size_t y = 0; y < c.height; ++y) {
        // Stored row height-1-y becomes output row y, and each pixel's blue and red bytes are
        // swapped to turn BGRA into RGBA.
        const unsigned char* row = c.bytes + headerSize + (c.height - 1 - y) * c.width * 4;
        unsigned char* target = image.rgba.data() + y * c.width * 4;
        for (size_t x = 0; x < c.width; ++x) {
            target[4 * x + 0] = row[4 * x + 2];
            target[4 * x + 1] = row[4 * x + 1];
            target[4 * x + 2] = row[4 * x + 0];
            target[4 * x + 3] = row[4 * x + 3];
            anyAlpha = anyAlpha || row[4 * x + 3] != 0;
        }
    }
    // Any nonzero alpha byte means the alpha channel is kept as it is and the mask is ignored.
    if (!anyAlpha)
        ApplyMask(c, headerSize + c.width * c.height * 4, image);
    out = std::move(image);
}

} // namespace

bool DecodeIconFile(const unsigned char* data, size_t size, IconImage& out)
{
    // The reserved word must be 0 and the type 1; the entry count follows at bytes 4..5.
    if (!data || size < DirectoryHeaderSize || ReadU16(data) != 0 || ReadU16(data + 2) != 1)
        return false;
    const size_t count = ReadU16(data + 4);
    // Example: 3 entries need 6 + 3 * 16 = 54 bytes.
    if (count == 0 || DirectoryHeaderSize + count * DirectoryEntrySize > size)
        return false;
    Candidate best;
    for (size_t i = 0; i < count; ++i) {
        Candidate c;
        if (!ReadEntry(data, size, i, c))
            continue;
        // Strictly greater keeps the first of equally large entries; best starts at 0x0 with null
        // bytes, so any probed entry beats none.
        if (c.width * c.height > best.width * best.height)
            best = c;
    }
    if (!best.bytes)
        return false;
    if (best.png)
        return DecodePng(best, out);
    // Probing already checked that the header and colour rows fit, so decoding a bitmap cannot
    // fail.
    DecodeBitmap(best, out);
    return true;
}

bool LoadIconFile(const std::string& path, IconImage& out)
{
    std::vector<unsigned char> bytes;
    // Files over MaxFileSize are refused by ReadWholeFile, and an empty file fails here before any
    // decoding.
    if (!ReadWholeFile(path.c_str(), bytes, MaxFileSize) || bytes.empty())
        return false;
    return DecodeIconFile(bytes.data(), bytes.size(), out);
}

} // namespace PAL
