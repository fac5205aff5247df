/*
 * Connects a line state to the renderer: Apply sends its width, Capture reads it back, and Create
 * copies it.
 */
#include "Renderer_LineState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

LineState* LineState::Create() const
{
    return CORE_NEW LineState(*this);
}

void LineState::Apply(IRenderer& renderer)
{
    renderer.SetLine(*this);
}

void LineState::Capture(IRenderer& renderer)
{
    renderer.GetLine(*this);
}

void LineState::Reset()
{
    *this = LineState();
}

} // namespace Renderer
