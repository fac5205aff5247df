#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <map>
#include <set>
#include <vector>

namespace Renderer {

class TextureOGL;

/// The process-wide texture cache: file name (compared byte by byte, so
/// letter case and separators count) to the texture loaded from it. It
/// holds no reference: a texture leaves the cache when its last holder
/// releases it.
class TextureRegistry {
public:
    TextureRegistry() = default;
    /// Detaches every texture still alive (they make no further OpenGL
    /// call) and frees the map; no texture is released.
    ~TextureRegistry();

    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    /// The living texture of that name, or null; takes no reference.
    TextureOGL* Find(const Core::String& fileName) const;
    /// Enters a texture under its name.
    void Add(const Core::String& fileName, TextureOGL* texture);
    /// Removes the entry of that name when it is that texture.
    void Remove(const Core::String& fileName, const TextureOGL* texture);
    /// Number of names in the cache.
    size_t GetCount() const { return textures_.size(); }
    /// A reference to every texture in the cache.
    std::vector<Core::ObjectPtr> Hold() const;

    /// Notes a texture that may call OpenGL while the cache lives, whether
    /// or not it is cached.
    void Track(TextureOGL* texture);
    /// Forgets a texture noted by Track (it is going).
    void Untrack(TextureOGL* texture);

private:
    std::map<Core::String, TextureOGL*> textures_;
    std::set<TextureOGL*> living_;
};

/// Creates the process-wide cache; false (nothing done) when one exists.
bool CreateTextureRegistry();

/// Destroys the process-wide cache (see ~TextureRegistry).
void DestroyTextureRegistry();

/// The process-wide cache, or null outside a renderer's life.
TextureRegistry* GetTextureRegistry();

/// References to every texture in the cache (none outside a renderer's
/// life): while they are held, LoadTexture finds each of them loaded. A
/// level switch holds the textures of the level it leaves until the next
/// level has been built, so that images the two share are not decoded again.
std::vector<Core::ObjectPtr> HoldCachedTextures();

/// Turns deferred decoding on or off for the textures loaded from then on
/// (off at start): a new texture of a readable image then reads only its
/// size, and decodes and uploads the image when it is first bound (its
/// handle first asked for). A game turns it on so that the images of
/// objects not yet shown (hidden pages, say) cost nothing at a level switch.
void DeferTextureDecoding(bool deferred);

/// Whether deferred decoding is on.
bool IsTextureDecodingDeferred();

/// The texture (a Renderer::ITexture) of a file name, never empty: the
/// cached one while it lives (the mipmaps argument is then ignored), else a
/// new one loaded from the file and entered in the cache.
Core::ObjectPtr LoadTexture(const Core::String& fileName, bool mipmaps);

} // namespace Renderer
