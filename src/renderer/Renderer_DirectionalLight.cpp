/*
 * Create returns a default light, so this light's direction is not copied.
 */
#include "Renderer_DirectionalLight.h"

namespace Renderer {

DirectionalLight* DirectionalLight::Create() const
{
    return CORE_NEW DirectionalLight();
}

} // namespace Renderer
