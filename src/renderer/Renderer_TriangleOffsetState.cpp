/*
 * Ties the polygon depth-offset state to the renderer: Apply pushes it, Capture reads the current
 * values, Reset assigns a default-constructed state.
 */
#include "Renderer_TriangleOffsetState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TriangleOffsetState* TriangleOffsetState::Create() const
{
    return CORE_NEW TriangleOffsetState(*this);
}

void TriangleOffsetState::Apply(IRenderer& renderer)
{
    renderer.SetTriangleOffset(*this);
}

void TriangleOffsetState::Capture(IRenderer& renderer)
{
    renderer.GetTriangleOffset(*this);
}

void TriangleOffsetState::Reset()
{
    *this = TriangleOffsetState();
}

} // namespace Renderer
