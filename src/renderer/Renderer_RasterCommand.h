#pragma once
#include "Core_Object.h"

namespace Renderer {

class OGLRenderer;

/// A pixel operation the renderer queues and runs when it presents.
class RasterCommand : public Core::Object {
public:
    /// Runs the command with the renderer.
    virtual void Execute(OGLRenderer& renderer) = 0;
};

} // namespace Renderer
