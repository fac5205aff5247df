#pragma once
#include "Renderer_Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Decoding of PNG, BMP and JPEG files into RGBA pixels, scaling, and the
// conversion into the bottom-up layout that OpenGL's pixel transfers use.
namespace Renderer {

/// Largest width or height of an image the decoder accepts.
constexpr int MaxImageSide = 16384;

/// Largest number of pixels of an image the decoder accepts: 4096 x 4096,
/// 64 MB of RGBA, some eighteen times the largest picture the game draws
/// (1280 x 720). A texture is never larger than the driver's largest size
/// and a surface is drawn on a window, so a larger image would only be
/// scaled down; a damaged or hostile file that claims more is refused from
/// its header, before anything is decoded, like any other damaged image.
constexpr int64_t MaxImagePixels = int64_t{1} << 24;

/// True when an image of width x height is within the two limits above.
bool FitsImageLimits(int width, int height);

/// True when the name ends in ".PNG", ".BMP" or ".JPG" in any letter case.
/// Only the ending counts; the file's content is not looked at.
bool HasImageFileEnding(std::string_view fileName);

/// Decodes a PNG, BMP or JPEG image held in memory into 32-bit RGBA,
/// top-down. False (bitmap untouched) when the data is not a decodable
/// image or the image is larger than the limits above. PNG and BMP go
/// through stb_image, JPEG through libjpeg-turbo (Renderer_JpegDecoder.h).
bool DecodeImage(const uint8_t* data, size_t size, Bitmap& bitmap);

/// Decodes the named file when its name has an image ending; false when
/// the ending is not accepted or the file cannot be read or decoded.
bool DecodeImageFile(std::string_view fileName, Bitmap& bitmap);

/// Reads the width and height of the named image file from its header
/// alone: the file is read only as far as the size fields (a JPEG's markers
/// up to its first scan; the rest of it, complete or not, is neither read
/// nor checked). False when the ending is
/// not accepted, the file cannot be read, or its header is not that of an
/// image within the limits above.
bool ReadImageFileSize(std::string_view fileName, int& width, int& height);

/// The whole image scaled into width x height with a high-quality filter
/// (colours weighted by alpha); a same-size request copies the pixels.
Bitmap ScaleBitmap(const Bitmap& source, int width, int height);

/// The colour a fully transparent pixel takes: the truncated mean of the
/// red, green and blue of its non-transparent neighbours among the eight
/// around it (outside the image counts as transparent), read from the
/// bitmap itself; its own colour when it has none. Alpha stays 0.
BitmapPixel BleedTransparentPixel(const Bitmap& bitmap, int x, int y);

/// Writes the bitmap's pixels into out (width x height x 4 bytes), bottom
/// row first, each fully transparent pixel's colour bled from its
/// neighbours.
void ConvertBitmapRows(const Bitmap& bitmap, uint8_t* out);

/// Width and height of one texture level.
struct LevelSize {
    int width = 0;
    int height = 0;
};

/// Level 0's size for an image of width x height: without non-power-of-two
/// support each side goes to its nearest power of two; then each side is
/// limited to maxSize.
LevelSize ComputeLevelZeroSize(int width, int height, bool npot, int maxSize);

/// The sizes of the levels built from level 0: level L is level 0 divided
/// by 2^L (at least 1 per side); level 0 alone without mipmaps, else every
/// level down to the first of 1 x 1.
std::vector<LevelSize> ComputeLevelSizes(LevelSize levelZero, bool mipmaps);

} // namespace Renderer
