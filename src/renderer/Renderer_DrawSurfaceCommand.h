#pragma once
#include "Core_ObjectPtr.h"
#include "Renderer_RasterCommand.h"

#include <cstdint>

namespace Renderer {

/// A queued blit of part of a surface into the window.
class DrawSurfaceCommand : public RasterCommand {
public:
    /// Holds a reference to the surface (a Renderer::Surface) and the blit's
    /// values.
    DrawSurfaceCommand(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                       int32_t width, int32_t height, bool horizontalFlip, bool verticalFlip);

    /// Blits the surface through the renderer.
    void Execute(OGLRenderer& renderer) override;

private:
    Core::ObjectPtr surface_;
    int32_t x_;
    int32_t y_;
    int32_t sourceX_;
    int32_t sourceY_;
    int32_t width_;
    int32_t height_;
    bool horizontalFlip_;
    bool verticalFlip_;
};

} // namespace Renderer
