#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <map>
#include <set>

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

/// The texture (a Renderer::ITexture) of a file name, never empty: the
/// cached one while it lives (the mipmaps argument is then ignored), else a
/// new one loaded from the file and entered in the cache.
Core::ObjectPtr LoadTexture(const Core::String& fileName, bool mipmaps);

} // namespace Renderer
