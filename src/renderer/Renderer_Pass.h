#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace Renderer {

class State;

/// One pass of a technique: at most one render state of each kind,
/// applied in the order in which the kinds were first set.
class Pass : public Core::Object {
public:
    /// Puts the state into the pass and returns its index: it replaces the
    /// state of the same kind where there is one, else it is appended.
    /// A null state is ignored (-1).
    int32_t SetState(State* state);

    /// Number of states.
    int32_t GetStateCount() const;

    /// A new reference to the state at the index (empty outside the list).
    Core::ObjectPtr GetState(uint32_t index) const;

    /// Applies every state, in order, through the current renderer.
    void Apply();

    /// Apply for the texture unit states only, in their order.
    void ApplyTexturingStates();

    /// A new pass holding a copy of each state, in order.
    Pass* Create() const override;

private:
    std::vector<Core::ObjectPtr> states_;
};

} // namespace Renderer
