/*
 * Forwards the normalize-normals flag between this state and the renderer. Apply sends it, Capture
 * reads it back, Create copies it, and Reset restores the default of false.
 */
#include "Renderer_NormalizeNormalsState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

NormalizeNormalsState* NormalizeNormalsState::Create() const
{
    return CORE_NEW NormalizeNormalsState(*this);
}

void NormalizeNormalsState::Apply(IRenderer& renderer)
{
    renderer.SetNormalizeNormals(*this);
}

void NormalizeNormalsState::Capture(IRenderer& renderer)
{
    renderer.GetNormalizeNormals(*this);
}

void NormalizeNormalsState::Reset()
{
    *this = NormalizeNormalsState();
}

} // namespace Renderer
