#include "Renderer_TextureDecoder.h"

#include "Renderer_ImageDecoder.h"
#include "Renderer_Surface.h"

namespace Renderer {

bool DecodeTextureLevels(const Core::String& fileName, bool mipmaps, bool npot, int32_t maxSize,
                         int32_t& width, int32_t& height, std::vector<Core::ObjectPtr>& levels)
{
    width = 0;
    height = 0;
    levels.clear();
    Bitmap image;
    if (!DecodeImageFile(std::string_view(fileName.data(), fileName.size()), image))
        return false;
    width = image.width;
    height = image.height;
    const LevelSize levelZero = ComputeLevelZeroSize(image.width, image.height, npot, maxSize);
    for (const LevelSize& size : ComputeLevelSizes(levelZero, mipmaps))
        levels.push_back(SurfaceFromBitmap(ScaleBitmap(image, size.width, size.height)));
    return true;
}

} // namespace Renderer
