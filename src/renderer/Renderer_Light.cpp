/*
 * Light's factory returns a new default light, not a copy.
 */
#include "Renderer_Light.h"

namespace Renderer {

Light* Light::Create() const
{
    return CORE_NEW Light();
}

} // namespace Renderer
