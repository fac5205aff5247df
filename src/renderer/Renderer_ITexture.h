#pragma once
#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>

namespace Renderer {

/// A reference-counted texture made from an image file. The renderer binds
/// it to a texture unit and chooses its filters from whether it has
/// mipmaps.
class ITexture : public Core::Object {
public:
    /// Width in pixels of the image as decoded.
    virtual int32_t GetWidth() const = 0;
    /// Height in pixels of the image as decoded.
    virtual int32_t GetHeight() const = 0;
    /// Pixel-format code; 0 (32-bit RGBA).
    virtual int32_t GetFormat() const = 0;
    /// 1 for a two-dimensional texture, 0 for a one-dimensional one.
    virtual int32_t GetType() const = 0;
    /// The OpenGL texture name.
    virtual uint32_t GetHandle() const = 0;
    /// Loads the file again.
    virtual void Reload() = 0;
    /// Deletes the OpenGL texture object.
    virtual void Unload() = 0;
    /// True when the texture was built with a mipmap chain.
    virtual bool HasMipmaps() const = 0;
    /// The file name the texture was loaded from.
    virtual Core::String GetFileName() const = 0;

    /// Width and height in texels of level 0, the grid the texture is
    /// sampled on (the decoded image may have been scaled to make it); 0
    /// when not known.
    virtual int32_t GetLevelWidth() const { return 0; }
    virtual int32_t GetLevelHeight() const { return 0; }
    /// True when every texel of every level is known to be fully opaque
    /// (alpha 255), as found when the levels were uploaded.
    virtual bool IsOpaque() const { return false; }
};

/// How many times a texture's levels have been uploaded since the process
/// started: while it stays the same, no texture's content has changed.
uint64_t GetTextureUploadCount();

} // namespace Renderer
