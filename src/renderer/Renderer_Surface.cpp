/*
 * Fills a surface from an image file, a raw surface file or a generated pattern. The file
 * constructor tries decoding first, then the raw format for a non-empty name, and falls back to
 * the test pattern, so it always ends with pixels. Each loader writes the fields only after a full
 * read succeeds, leaving the surface as it was on failure.
 */
#include "Renderer_Surface.h"

#include "PAL_FileSystem.h"

#include "Renderer_ImageDecoder.h"

#include <algorithm>
#include <cstdio>

namespace Renderer {

namespace {

// Four 32-bit fields: format, width, height, pitch.
constexpr long RawHeaderSize = 16;

int32_t ReadLittleEndian32(const uint8_t* bytes)
{
    // Bytes 01 02 00 00 read as 0x0201, that is 513, whatever the machine's byte order.
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16
                                | uint32_t{bytes[3]} << 24);
}

// Number of bytes from the current position to the end of the file, or -1.
long RemainingBytes(FILE* file)
{
    // The position is restored afterwards so the pixel read continues right after the header.
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, position, SEEK_SET) != 0)
        return -1;
    return end - position;
}

} // namespace

Surface::Surface() = default;

Surface::Surface(const Core::String& fileName)
{
    if (LoadWithGdiplus(fileName))
        return;
    if (!fileName.empty() && LoadRawSurface(fileName))
        return;
    MakeTestPattern();
}

// Negative sizes clamp to 0 first: width -5, height 10 gives no bytes and pitch 0.
Surface::Surface(int32_t width, int32_t height, int32_t format)
    : format_(format)
    , width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , pitch_(width_ * 4)
    , pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0)
{
}

bool Surface::LoadWithGdiplus(const Core::String& fileName)
{
    Bitmap bitmap;
    if (!DecodeImageFile(std::string_view(fileName.data(), fileName.size()), bitmap))
        return false;
    SetFromBitmap(bitmap);
    return true;
}

void Surface::MakeTestPattern()
{
    format_ = 0;
    width_ = TestPatternSize;
    height_ = TestPatternSize;
    pitch_ = TestPatternSize * 4;
    // resize keeps any old bytes, but all 262144 are rewritten below.
    pixels_.resize(static_cast<size_t>(TestPatternSize) * TestPatternSize * 4);
    uint8_t* out = pixels_.data();
    for (int row = 0; row < TestPatternSize; ++row) {
        for (int column = 0; column < TestPatternSize; ++column) {
            // Row 3, column 5 gives grey 6; where row equals column the pixel is black.
            const uint8_t grey = static_cast<uint8_t>(row ^ column);
            *out++ = grey;
            *out++ = grey;
            *out++ = grey;
            *out++ = 255;
        }
    }
}

void Surface::SetFromBitmap(const Bitmap& bitmap)
{
    format_ = 0;
    width_ = bitmap.width;
    height_ = bitmap.height;
    pitch_ = bitmap.width * 4;
    // assign replaces the whole buffer, zero-filled, before the rows are converted into it.
    pixels_.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4, 0);
    ConvertBitmapRows(bitmap, pixels_.data());
}

bool Surface::LoadRawSurface(const Core::String& fileName)
{
    FILE* file = PAL::OpenFile(fileName.c_str(), "rb");
    if (!file)
        return false;
    uint8_t header[RawHeaderSize];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    const int32_t format = ReadLittleEndian32(header);
    const int32_t width = ReadLittleEndian32(header + 4);
    const int32_t height = ReadLittleEndian32(header + 8);
    const int32_t pitch = ReadLittleEndian32(header + 12);
    // The pixel block must be there in full: the sizes are checked against
    // what the file holds before anything is allocated.
    const long remaining = ok ? RemainingBytes(file) : -1;
    // A 100 x 50 image needs at least 20000 remaining bytes; the product is taken in 64 bits so
    // large header sizes cannot wrap before the comparison.
    ok = ok && width > 0 && height > 0 && remaining >= 0
        && int64_t{width} * height <= static_cast<int64_t>(remaining) / 4;
    std::vector<uint8_t> pixels;
    if (ok) {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        ok = std::fread(pixels.data(), 1, pixels.size(), file) == pixels.size();
    }
    // Once opened, the file is closed on every path.
    std::fclose(file);
    if (!ok)
        return false;
    // Fields change only here, after the pixel block was read in full.
    format_ = format;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    pixels_ = std::move(pixels);
    return true;
}

Core::ObjectPtr SurfaceFromBitmap(const Bitmap& bitmap)
{
    // The empty surface from the default constructor is filled by SetFromBitmap and returned
    // inside an ObjectPtr.
    Surface* surface = CORE_NEW Surface();
    surface->SetFromBitmap(bitmap);
    return Core::ObjectPtr(surface);
}

} // namespace Renderer
