/*
 * Creates a point light with default values only; position and attenuation are not copied from
 * this one.
 */
#include "Renderer_PointLight.h"

namespace Renderer {

PointLight* PointLight::Create() const
{
    return CORE_NEW PointLight();
}

} // namespace Renderer
