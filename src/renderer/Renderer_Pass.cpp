/*
 * Holds at most one render state per dynamic type, in the order each type was first set, and
 * applies or deep-copies them as a group. SetState replaces in place, so a replacement keeps the
 * index and the apply order of the state it replaces.
 */
#include "Renderer_Pass.h"

#include "Renderer_State.h"

#include <typeinfo>

namespace Renderer {

int32_t Pass::SetState(State* state)
{
    if (!state)
        return -1;
    for (size_t i = 0; i < states_.size(); ++i) {
        // Kinds are told apart by exact dynamic type. Setting a second alpha-blending state
        // replaces the first at its index and returns that index.
        if (typeid(*states_[i].Get()) == typeid(*state)) {
            states_[i] = state;
            return static_cast<int32_t>(i);
        }
    }
    states_.emplace_back(state);
    return static_cast<int32_t>(states_.size() - 1);
}

int32_t Pass::GetStateCount() const
{
    return static_cast<int32_t>(states_.size());
}

Core::ObjectPtr Pass::GetState(uint32_t index) const
{
    return index < states_.size() ? states_[index] : Core::ObjectPtr();
}

void Pass::Apply()
{
    State::ForEach(states_, &State::Apply);
}

void Pass::ApplyTexturingStates()
{
    // The true argument restricts ForEach to the texture unit states, which keep their relative
    // order.
    State::ForEach(states_, &State::Apply, true);
}

Pass* Pass::Create() const
{
    Pass* copy = CORE_NEW Pass();
    for (const Core::ObjectPtr& state : states_)
        copy->states_.emplace_back(state.GetAs<State>()->Create());
    return copy;
}

} // namespace Renderer
