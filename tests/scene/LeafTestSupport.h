#pragma once
// Helpers of the sprite and tile-map tests: a sheet of any size and name
// that answers questions without OpenGL, and the file helpers of the
// save/load tests.
#include "Core_Allocation.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Renderer_ITexture.h"

#include <cstdint>

namespace LeafTest {

/// A texture of a given pixel size and file name that only answers
/// questions.
class SizedTexture : public Renderer::ITexture {
public:
    SizedTexture(int32_t width, int32_t height, const char* fileName)
        : width_(width)
        , height_(height)
        , fileName_(fileName)
    {
    }
    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int32_t GetFormat() const override { return 0; }
    int32_t GetType() const override { return 1; }
    uint32_t GetHandle() const override { return 77; }
    void Reload() override {}
    void Unload() override {}
    bool HasMipmaps() const override { return false; }
    Core::String GetFileName() const override { return fileName_; }

private:
    int32_t width_;
    int32_t height_;
    Core::String fileName_;
};

/// A counted reference to a new SizedTexture.
inline Core::ObjectPtr MakeSheet(int32_t width, int32_t height, const char* fileName = "sheet.png")
{
    return Core::ObjectPtr(CORE_NEW SizedTexture(width, height, fileName));
}

/// A file that reads what another file wrote (its object table empty).
inline Core::MemoryFile Reopen(const Core::MemoryFile& written)
{
    return Core::MemoryFile(written.GetData(), written.GetLength());
}

} // namespace LeafTest
