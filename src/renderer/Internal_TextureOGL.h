#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Renderer_ITexture.h"

#include <cstdint>
#include <vector>

namespace Renderer {

/// An OpenGL texture made from an image file, obtained through
/// Renderer::LoadTexture. Level 0 is the image scaled to a size the driver
/// accepts (power-of-two sides unless the driver takes any size, each side
/// within the driver's largest), with the mipmap chain when asked for; a
/// file that cannot be read gives its raw surface file or the 256 x 256
/// test pattern. Width and height stay those of the decoded image.
///
/// A texture calls OpenGL only while the texture cache exists (from the
/// renderer's creation to its destruction, while its context is alive): a
/// texture that outlives the cache, or is made without one, makes no
/// OpenGL call.
///
/// While deferred decoding is on (DeferTextureDecoding), a new texture of a
/// readable image reads only the image's size; the file is decoded and
/// uploaded when the handle is first asked for, which binding does: images
/// of objects never drawn are never decoded.
class TextureOGL : public ITexture {
public:
    /// Stores the name and loads the file (see Load). The cache entry is
    /// made by LoadTexture, not here.
    TextureOGL(const Core::String& fileName, bool mipmaps);
    /// Leaves the cache (when its entry is this texture) and deletes the
    /// OpenGL texture.
    ~TextureOGL() override;

    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int32_t GetFormat() const override { return format_; }
    int32_t GetType() const override { return 1; }
    /// The OpenGL texture name; a deferred texture is loaded first.
    uint32_t GetHandle() const override;
    /// Loads the file again with the stored name and mipmap request, into a
    /// new OpenGL texture; the previous one is not deleted (Unload it first).
    void Reload() override;
    /// Deletes the OpenGL texture; every field, the handle included, stays.
    void Unload() override;
    bool HasMipmaps() const override { return mipmapsBuilt_; }
    Core::String GetFileName() const override { return fileName_; }
    /// The size of the level 0 uploaded (a deferred texture is loaded
    /// first); 0 when GLU's mipmap builder chose it.
    int32_t GetLevelWidth() const override;
    int32_t GetLevelHeight() const override;
    /// Whether the levels uploaded have no texel below full alpha (a
    /// deferred texture is loaded first); false for the levels GLU made,
    /// which are not looked at.
    bool IsOpaque() const override;

    /// Fills the texture from the file: decodes it into its levels and
    /// uploads them, else uploads the surface fallback.
    void Load(const Core::String& fileName, bool mipmaps);
    /// The saved-object load stays callable beside the file load above.
    using ITexture::Load;
    /// Decodes a PNG, BMP or JPEG file into the level surfaces and uploads
    /// them; false (width, height and format 0, nothing uploaded) when the
    /// file is not a decodable image of such a name.
    bool LoadWithGdiplus(const Core::String& fileName, bool mipmaps, bool npot, int32_t maxSize);
    /// Uploads the level surfaces (Renderer::Surface) as levels 0, 1, ...
    /// of a new OpenGL texture.
    void UploadMipChain(std::vector<Core::ObjectPtr> levels);
    /// Uploads a surface as a new OpenGL texture: with mipmaps through
    /// GLU's mipmap builder, else at its own size or resampled to a size
    /// the driver accepts.
    void UploadSurface(const Core::ObjectPtr& surface, bool mipmaps);

    /// Stops every further OpenGL call of this texture (the context is
    /// about to go) and forgets the cache; the texture cache calls it on
    /// the textures still alive when it is destroyed.
    void Detach();

    /// True while the file waits to be decoded at the first GetHandle.
    bool IsLoadPending() const { return loadPending_; }

private:
    // With deferred decoding on: takes the image's size from the file's
    // header and leaves the decoding to the first GetHandle; false (nothing
    // changed) when the header does not read as an image's.
    bool DeferLoad(const Core::String& fileName, bool mipmaps);
    // Starts a new OpenGL texture bound to GL_TEXTURE_2D with unpack
    // alignment 1; returns the alignment to put back.
    int32_t BeginUpload();
    // Loads a deferred texture now.
    void LoadIfPending() const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    // Level 0 as uploaded (0 when not known).
    int32_t levelWidth_ = 0;
    int32_t levelHeight_ = 0;
    // Every texel uploaded has alpha 255.
    bool opaque_ = false;
    uint32_t handle_ = 0;
    int32_t format_ = 0;
    Core::String fileName_;
    bool mipmapsRequested_ = false;
    bool mipmapsBuilt_ = false;
    // OpenGL may be called (a cache and its context exist).
    bool attached_ = false;
    // The OpenGL texture named by handle_ exists.
    bool uploaded_ = false;
    // The file is decoded and uploaded at the first GetHandle.
    bool loadPending_ = false;
};

} // namespace Renderer
