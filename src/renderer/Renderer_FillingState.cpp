/*
 * Moves filling settings to and from the renderer: Apply and Capture forward to its setter and
 * getter, Create clones, and Reset reassigns defaults.
 */
#include "Renderer_FillingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

FillingState* FillingState::Create() const
{
    return CORE_NEW FillingState(*this);
}

void FillingState::Apply(IRenderer& renderer)
{
    renderer.SetFilling(*this);
}

void FillingState::Capture(IRenderer& renderer)
{
    renderer.GetFilling(*this);
}

void FillingState::Reset()
{
    *this = FillingState();
}

} // namespace Renderer
