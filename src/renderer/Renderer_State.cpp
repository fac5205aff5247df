#include "Renderer_State.h"

namespace Renderer {

State* State::Create() const
{
    return CORE_NEW State(*this);
}

void State::Apply(IRenderer&)
{
}

void State::Capture(IRenderer&)
{
}

void State::Reset()
{
}

} // namespace Renderer
