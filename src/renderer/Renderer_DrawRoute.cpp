#include "Renderer_DrawRoute.h"

#include <cstdlib>
#include <string_view>

namespace Renderer {

namespace {

DrawRoute RouteFromSetting()
{
    const char* setting = std::getenv("ZORVEL_DRAW_ROUTE");
    return setting != nullptr && std::string_view(setting) == "reference" ? DrawRoute::Reference : DrawRoute::Fast;
}

DrawRoute& CurrentRoute()
{
    static DrawRoute route = RouteFromSetting();
    return route;
}

} // namespace

DrawRoute GetDrawRoute() { return CurrentRoute(); }

void SetDrawRoute(DrawRoute route) { CurrentRoute() = route; }

bool IsFastDrawRoute() { return CurrentRoute() == DrawRoute::Fast; }

} // namespace Renderer
