/*
 * Builds OpenGL textures from image files. The constructor registers the texture with the texture
 * registry when one exists, then either records only the image's size for a deferred load or calls
 * Load at once. Load tries DecodeTextureLevels and uploads the decoded levels through
 * UploadMipChain; otherwise it makes a Surface from the file and uploads it through UploadSurface.
 * Both upload paths start with BeginUpload and put the saved unpack alignment back when they
 * finish. The attached_ flag gates every OpenGL call, and the handle, level-size and opacity
 * accessors first run any pending deferred load.
 */
#include "Internal_TextureOGL.h"

#include "Renderer_GLFunctions.h"
#include "Renderer_ImageDecoder.h"
#include "Renderer_IRenderer.h"
#include "Renderer_PowerOfTwo.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureDecoder.h"
#include "Renderer_TextureRegistry.h"

#include <algorithm>
#include <string_view>

namespace Renderer {

namespace {

const GLFunctions& GL()
{
    return GetGLFunctions();
}

// Whether every pixel of the RGBA surface has alpha 255.
bool IsOpaqueSurface(const Surface& surface)
{
    const uint8_t* pixels = surface.GetPixels();
    // Negative sides are clamped to 0, so an empty surface gives 0 bytes, the loop does not run,
    // and the surface counts as opaque; a 2 x 1 surface gives 8 bytes, with alpha at offsets 3 and
    // 7.
    const size_t bytes = static_cast<size_t>(std::max(surface.GetWidth(), 0))
        * static_cast<size_t>(std::max(surface.GetHeight(), 0)) * 4;
    // ANDing the alphas keeps 0xFF only if every alpha is 255, since any lower value clears at
    // least one bit: 255 & 254 = 254.
    uint8_t all = 0xFF;
    for (size_t i = 3; i < bytes; i += 4)
        all &= pixels[i];
    return all == 0xFF;
}

// The driver's largest texture side and whether it takes any size.
void ReadTextureLimits(int32_t& maxSize, bool& npot)
{
    GLint value = 0;
    GL().GetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxSize = value;
    npot = IsGLExtensionSupported("GL_ARB_texture_non_power_of_two");
}

uint64_t& UploadCount()
{
    // Counts every BeginUpload call in the process; GetTextureUploadCount reads it.
    static uint64_t count = 0;
    return count;
}

} // namespace

uint64_t GetTextureUploadCount() { return UploadCount(); }

TextureOGL::TextureOGL(const Core::String& fileName, bool mipmaps)
    : fileName_(fileName)
{
    // Without a registry attached_ stays false: the texture then makes no OpenGL call and its
    // destructor skips all cleanup.
    if (TextureRegistry* registry = GetTextureRegistry()) {
        attached_ = true;
        registry->Track(this);
    }
    // Deferral needs attachment, deferred decoding on, and a readable header; if DeferLoad fails,
    // the file is loaded at once.
    if (attached_ && IsTextureDecodingDeferred() && DeferLoad(fileName, mipmaps))
        return;
    Load(fileName, mipmaps);
}

bool TextureOGL::DeferLoad(const Core::String& fileName, bool mipmaps)
{
    int width = 0;
    int height = 0;
    if (!ReadImageFileSize(std::string_view(fileName.data(), fileName.size()), width, height))
        return false;
    width_ = width;
    height_ = height;
    format_ = 0;
    mipmapsRequested_ = mipmaps;
    // Provisional until the real load, which sets it again from the same request.
    mipmapsBuilt_ = mipmaps;
    loadPending_ = true;
    return true;
}

void TextureOGL::LoadIfPending() const
{
    if (loadPending_ && attached_) {
        // Loading fills the texture's fields; the object itself is not const.
        TextureOGL* self = const_cast<TextureOGL*>(this);
        // Cleared before Load runs, so any later accessor call finds nothing pending, even if the
        // decode fails.
        self->loadPending_ = false;
        self->Load(fileName_, mipmapsRequested_);
    }
}

uint32_t TextureOGL::GetHandle() const
{
    // GetWidth and GetHeight need no such step, because DeferLoad already stored the image size.
    LoadIfPending();
    return handle_;
}

int32_t TextureOGL::GetLevelWidth() const
{
    LoadIfPending();
    return levelWidth_;
}

int32_t TextureOGL::GetLevelHeight() const
{
    LoadIfPending();
    return levelHeight_;
}

bool TextureOGL::IsOpaque() const
{
    LoadIfPending();
    return opaque_;
}

TextureOGL::~TextureOGL()
{
    // A texture never attached, or detached by the cache, has no registry entry and no OpenGL
    // texture to release.
    if (!attached_)
        return;
    // The registry is looked up again here rather than kept, and is skipped if it no longer
    // exists.
    if (TextureRegistry* registry = GetTextureRegistry()) {
        registry->Remove(fileName_, this);
        registry->Untrack(this);
    }
    Unload();
}

void TextureOGL::Detach()
{
    // Clearing uploaded_ makes a later Unload skip the delete, and clearing loadPending_ stops the
    // accessors from loading.
    attached_ = false;
    uploaded_ = false;
    loadPending_ = false;
}

void TextureOGL::Reload()
{
    // A pending deferred load is dropped, because Load decodes the file now.
    loadPending_ = false;
    Load(fileName_, mipmapsRequested_);
}

void TextureOGL::Unload()
{
    // A texture not loaded yet has nothing to delete, and stays unloaded.
    loadPending_ = false;
    if (!attached_ || !uploaded_)
        return;
    const GLuint name = handle_;
    GL().DeleteTextures(1, &name);
    uploaded_ = false;
}

void TextureOGL::Load(const Core::String& fileName, bool mipmaps)
{
    int32_t maxSize = 0;
    bool npot = false;
    // When detached, the decoder gets a limit of 0 and no NPOT support.
    if (attached_)
        ReadTextureLimits(maxSize, npot);
    mipmapsRequested_ = mipmaps;
    mipmapsBuilt_ = mipmaps;
    // The Surface fallback runs only when the decoder rejects the file.
    if (LoadWithGdiplus(fileName, mipmaps, npot, maxSize))
        return;
    UploadSurface(Core::ObjectPtr(CORE_NEW Surface(fileName)), mipmaps);
}

bool TextureOGL::LoadWithGdiplus(const Core::String& fileName, bool mipmaps, bool npot, int32_t maxSize)
{
    // These are reset before decoding so that a failed decode leaves them at 0; the decoder writes
    // width_ and height_ directly.
    width_ = 0;
    height_ = 0;
    format_ = 0;
    levelWidth_ = 0;
    levelHeight_ = 0;
    opaque_ = false;
    std::vector<Core::ObjectPtr> levels;
    if (!DecodeTextureLevels(fileName, mipmaps, npot, maxSize, width_, height_, levels))
        return false;
    UploadMipChain(std::move(levels));
    return true;
}

int32_t TextureOGL::BeginUpload()
{
    // Counts every upload, reloads included.
    ++UploadCount();
    handle_ = 0;
    GLint alignment = 4;
    // Saves the current unpack alignment so the caller can restore it; 4 stays as the saved value
    // if the query writes nothing.
    GL().GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    GL().GenTextures(1, &name);
    handle_ = name;
    // Set once a name exists, so that Unload deletes it.
    uploaded_ = true;
    GL().BindTexture(GL_TEXTURE_2D, handle_);
    return alignment;
}

void TextureOGL::UploadMipChain(std::vector<Core::ObjectPtr> levels)
{
    // An empty level list gives a level size of 0 and opaque_ false.
    const Surface* levelZero = levels.empty() ? nullptr : levels[0].GetAs<Surface>();
    levelWidth_ = levelZero ? levelZero->GetWidth() : 0;
    levelHeight_ = levelZero ? levelZero->GetHeight() : 0;
    // Opaque only if every level is fully opaque; this is worked out even when detached, before
    // the early return.
    opaque_ = levelZero != nullptr;
    for (const Core::ObjectPtr& level : levels)
        opaque_ = opaque_ && IsOpaqueSurface(*level.GetAs<Surface>());
    if (!attached_)
        return;
    const int32_t alignment = BeginUpload();
    for (size_t i = 0; i < levels.size(); ++i) {
        const Surface* level = levels[i].GetAs<Surface>();
        // Vector index i is the mip level, so levels must be ordered from the largest.
        GL().TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA, level->GetWidth(), level->GetHeight(), 0,
                        GL_RGBA, GL_UNSIGNED_BYTE, level->GetPixels());
    }
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void TextureOGL::UploadSurface(const Core::ObjectPtr& object, bool mipmaps)
{
    const Surface* surface = object.GetAs<Surface>();
    // The fields are reset first; on the detached path they stay at these values.
    format_ = 0;
    width_ = surface->GetWidth();
    height_ = surface->GetHeight();
    mipmapsBuilt_ = mipmaps;
    levelWidth_ = 0;
    levelHeight_ = 0;
    opaque_ = false;
    if (!attached_)
        return;
    const int32_t alignment = BeginUpload();
    // GLU picks the level sizes itself, so the level size stays 0 and opaque_ stays false.
    if (mipmaps) {
        GL().Build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                            surface->GetPixels());
        GL().PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    int32_t maxSize = 0;
    bool npot = false;
    ReadTextureLimits(maxSize, npot);
    // The image is resampled when either side exceeds the driver limit, or when the driver lacks
    // NPOT support and either side is not a power of two.
    const bool resample = width_ > maxSize || height_ > maxSize
        || (!npot && (!IsPowerOfTwo(width_) || !IsPowerOfTwo(height_)));
    if (!resample) {
        GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        surface->GetPixels());
        levelWidth_ = width_;
        levelHeight_ = height_;
        // Opacity is checked only on this unscaled path; after resampling opaque_ stays false.
        opaque_ = IsOpaqueSurface(*surface);
    } else {
        // For example, a 4096 x 4096 image with a 2048 limit becomes 2048 x 2048, since 4096 is
        // already a power of two and the min then caps it.
        const int32_t width = std::min(NearestPowerOfTwo(width_), maxSize);
        const int32_t height = std::min(NearestPowerOfTwo(height_), maxSize);
        levelWidth_ = width;
        levelHeight_ = height;
        // A zero-filled destination of width x height RGBA texels that ScaleImage writes into.
        std::vector<uint8_t> scaled(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0);
        GL().ScaleImage(GL_RGBA, width_, height_, GL_UNSIGNED_BYTE, surface->GetPixels(), width, height,
                        GL_UNSIGNED_BYTE, scaled.data());
        GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
    }
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace Renderer
