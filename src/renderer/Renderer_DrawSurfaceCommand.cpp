/*
 * Queues a surface blit and replays it later, passing every stored value unchanged to the
 * renderer's BlitSurface.
 */
#include "Renderer_DrawSurfaceCommand.h"

#include "Internal_OGLRenderer.h"

namespace Renderer {

// Stores each blit value by value, so later changes at the caller do not alter the queued blit.
DrawSurfaceCommand::DrawSurfaceCommand(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX,
                                       int32_t sourceY, int32_t width, int32_t height, bool horizontalFlip,
                                       bool verticalFlip)
    : surface_(surface)
    , x_(x)
    , y_(y)
    , sourceX_(sourceX)
    , sourceY_(sourceY)
    , width_(width)
    , height_(height)
    , horizontalFlip_(horizontalFlip)
    , verticalFlip_(verticalFlip)
{
}

void DrawSurfaceCommand::Execute(OGLRenderer& renderer)
{
    renderer.BlitSurface(surface_, x_, y_, sourceX_, sourceY_, width_, height_, horizontalFlip_, verticalFlip_);
}

} // namespace Renderer
