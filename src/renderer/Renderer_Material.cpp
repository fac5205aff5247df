/*
 * Material colours and shininess are sent to the renderer by Apply and read back by Capture.
 * Create copies the current values.
 */
#include "Renderer_Material.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

Material::Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
                   const Math::Color& emission, float shininess)
    : ambient(ambient)
    , diffuse(diffuse)
    , specular(specular)
    , emission(emission)
    , shininess(shininess)
{
}

Material* Material::Create() const
{
    return CORE_NEW Material(*this);
}

void Material::Apply(IRenderer& renderer)
{
    renderer.SetMaterial(*this);
}

void Material::Capture(IRenderer& renderer)
{
    renderer.GetMaterial(*this);
}

// Sets each field explicitly: ambient is 0.2 grey; diffuse, specular and emission are opaque
// black; shininess is 0.
void Material::Reset()
{
    ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    diffuse = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    specular = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    emission = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    shininess = 0.0f;
}

} // namespace Renderer
