/*
 * Turns a saved texture name into a texture loaded from below the resource folder, and turns a
 * texture back into its file name, so objects can store textures by name.
 */
#include "Engine_ResourceTexture.h"

#include "Engine_RenderingApplication.h"
#include "PAL_Paths.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

namespace Engine {

Core::ObjectPtr LoadResourceTexture(const Core::String& name, bool mipmaps)
{
    const RenderingApplication* application = RenderingApplication::GetInstance();
    const Core::String folder = application ? application->GetResourceFolder() : Core::String();
    const Core::String path = PAL::MakePathBelowFolder(folder.c_str(), name.c_str());
    // An empty path means the name was refused, and nothing is loaded.
    if (path.empty())
        return Core::ObjectPtr();
    return Renderer::LoadTexture(path, mipmaps);
}

Core::String TextureFileName(const Core::ObjectPtr& texture)
{
    const Renderer::ITexture* sheet = texture.GetAs<Renderer::ITexture>();
    return sheet ? sheet->GetFileName() : Core::String();
}

} // namespace Engine
