/*
 * Base state whose Apply, Capture and Reset do nothing, plus ForEach, which runs one member
 * operation over a state list through the current renderer.
 */
#include "Renderer_State.h"

#include "Renderer_IRenderer.h"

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

void State::ForEach(const std::vector<Core::ObjectPtr>& states, void (State::*op)(IRenderer&), bool textureUnitsOnly)
{
    const Core::ObjectPtr renderer = GetRenderer();
    if (!renderer)
        return;
    for (const Core::ObjectPtr& ref : states) {
        State* state = ref.GetAs<State>();
        // Each call dispatches virtually, so a mixed list reaches each kind's own setter or
        // getter.
        if (!textureUnitsOnly || state->IsTextureUnit())
            (state->*op)(*renderer.GetAs<IRenderer>());
    }
}

} // namespace Renderer
