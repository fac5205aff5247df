#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"

namespace Engine {

/// The texture an object read back from a file names: the image of that
/// name below the rendering application's resource folder (no folder when
/// there is no application), loaded through the texture cache. A name that
/// is empty, absolute or climbs out with ".." is refused: null.
Core::ObjectPtr LoadResourceTexture(const Core::String& name, bool mipmaps);

/// The file name of a texture (a Renderer::ITexture), or "" for none.
Core::String TextureFileName(const Core::ObjectPtr& texture);

} // namespace Engine
