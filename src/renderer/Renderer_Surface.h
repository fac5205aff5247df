#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Renderer {

struct Bitmap;

/// A CPU-side 32-bit image: four bytes red, green, blue, alpha per pixel,
/// rows tightly packed and stored bottom-up (the first row in memory is
/// the bottom of the image), as OpenGL's pixel transfers expect.
class Surface : public Core::Object {
public:
    /// Width and height of the test pattern.
    static constexpr int32_t TestPatternSize = 256;

    /// An empty (0 x 0) surface.
    Surface();

    /// The image of a file: a PNG, BMP or JPEG file by its name's ending;
    /// else a raw surface file (16-byte little-endian header format, width,
    /// height, pitch, then width x height x 4 bytes of bottom-up RGBA);
    /// else, for an empty name, a file that does not open or a raw header
    /// that does not fit the file, the 256 x 256 grey test pattern.
    explicit Surface(const Core::String& fileName);

    /// A surface of zero bytes (negative sizes count as 0); pitch width x 4.
    Surface(int32_t width, int32_t height, int32_t format);

    /// Decodes a PNG, BMP or JPEG file (chosen by the name's ending) into
    /// this surface; false, with the surface unchanged, when the ending is
    /// not accepted or the file cannot be read or decoded.
    bool LoadWithGdiplus(const Core::String& fileName);

    /// Makes this surface the 256 x 256 test pattern: the pixel in row r,
    /// column c is grey (r XOR c), opaque.
    void MakeTestPattern();

    /// Takes the decoded image: its size, its rows bottom-up and its fully
    /// transparent pixels bled from their neighbours.
    void SetFromBitmap(const Bitmap& bitmap);

    int32_t GetFormat() const { return format_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetPitch() const { return pitch_; }
    /// The first byte of the pixel buffer.
    uint8_t* GetPixels() { return pixels_.data(); }
    const uint8_t* GetPixels() const { return pixels_.data(); }

private:
    // Reads a raw surface file; false (surface unchanged) when the file does
    // not open, its header is short or its sizes do not fit the file.
    bool LoadRawSurface(const Core::String& fileName);

    int32_t format_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pitch_ = 0;
    std::vector<uint8_t> pixels_;
};

/// A new surface made from a decoded image (see Surface::SetFromBitmap).
Core::ObjectPtr SurfaceFromBitmap(const Bitmap& bitmap);

} // namespace Renderer
