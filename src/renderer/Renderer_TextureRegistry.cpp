/*
 * Holds the process-wide texture cache and the deferred-decoding switch as file-scope state, and
 * hands out textures by name through LoadTexture. The cache maps names to raw pointers, while a
 * separate set holds the textures noted through Track so the destructor can detach them. Caching
 * happens only between CreateTextureRegistry and DestroyTextureRegistry; LoadTexture works outside
 * that span but caches nothing.
 */
#include "Renderer_TextureRegistry.h"

#include "Internal_TextureOGL.h"

namespace Renderer {

namespace {

TextureRegistry* registry = nullptr;
bool decodingDeferred = false;

} // namespace

TextureRegistry::~TextureRegistry()
{
    for (TextureOGL* texture : living_)
        texture->Detach();
}

TextureOGL* TextureRegistry::Find(const Core::String& fileName) const
{
    const auto found = textures_.find(fileName);
    return found != textures_.end() ? found->second : nullptr;
}

void TextureRegistry::Add(const Core::String& fileName, TextureOGL* texture)
{
    textures_[fileName] = texture;
}

void TextureRegistry::Remove(const Core::String& fileName, const TextureOGL* texture)
{
    const auto found = textures_.find(fileName);
    // The pointer must match as well, so a texture that goes away cannot remove a newer texture
    // later entered under the same name.
    if (found != textures_.end() && found->second == texture)
        textures_.erase(found);
}

std::vector<Core::ObjectPtr> TextureRegistry::Hold() const
{
    std::vector<Core::ObjectPtr> held;
    held.reserve(textures_.size());
    for (const auto& entry : textures_)
        held.emplace_back(entry.second);
    return held;
}

void TextureRegistry::Track(TextureOGL* texture)
{
    living_.insert(texture);
}

void TextureRegistry::Untrack(TextureOGL* texture)
{
    living_.erase(texture);
}

bool CreateTextureRegistry()
{
    if (registry)
        return false;
    registry = new TextureRegistry();
    return true;
}

void DestroyTextureRegistry()
{
    // Clears the global before deleting, so GetTextureRegistry already returns null while the
    // destructor detaches textures.
    TextureRegistry* doomed = registry;
    registry = nullptr;
    delete doomed;
}

TextureRegistry* GetTextureRegistry()
{
    return registry;
}

void DeferTextureDecoding(bool deferred)
{
    decodingDeferred = deferred;
}

bool IsTextureDecodingDeferred()
{
    return decodingDeferred;
}

std::vector<Core::ObjectPtr> HoldCachedTextures()
{
    return registry ? registry->Hold() : std::vector<Core::ObjectPtr>();
}

Core::ObjectPtr LoadTexture(const Core::String& fileName, bool mipmaps)
{
    if (registry) {
        if (TextureOGL* cached = registry->Find(fileName))
            return Core::ObjectPtr(cached);
    }
    TextureOGL* texture = CORE_NEW TextureOGL(fileName, mipmaps);
    if (registry)
        registry->Add(fileName, texture);
    return Core::ObjectPtr(texture);
}

} // namespace Renderer
