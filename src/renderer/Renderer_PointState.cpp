/*
 * Forwards the point size between this state and the renderer: Apply sends it, Capture reads it
 * back, Create copies it, and Reset restores a size of 1.
 */
#include "Renderer_PointState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

PointState* PointState::Create() const
{
    return CORE_NEW PointState(*this);
}

void PointState::Apply(IRenderer& renderer)
{
    renderer.SetPoint(*this);
}

void PointState::Capture(IRenderer& renderer)
{
    renderer.GetPoint(*this);
}

void PointState::Reset()
{
    *this = PointState();
}

} // namespace Renderer
