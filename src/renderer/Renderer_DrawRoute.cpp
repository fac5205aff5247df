/*
 * Picks the draw route from an environment variable.
 */
#include "Renderer_DrawRoute.h"

#include <cstdlib>
#include <string_view>

namespace Renderer {

DrawRoute DrawRouteFromSetting()
{
    const char* setting = std::getenv("ZORVEL_DRAW_ROUTE");
    // Only the exact, case-sensitive value "reference" selects the reference route; an unset
    // variable or any other value gives the fast route.
    return setting != nullptr && std::string_view(setting) == "reference" ? DrawRoute::Reference : DrawRoute::Fast;
}

} // namespace Renderer
