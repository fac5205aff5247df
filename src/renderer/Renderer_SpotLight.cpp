/*
 * Create returns a fresh default spot light, not a copy.
 */
#include "Renderer_SpotLight.h"

namespace Renderer {

SpotLight* SpotLight::Create() const
{
    return CORE_NEW SpotLight();
}

} // namespace Renderer
