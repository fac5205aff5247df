/*
 * A technique holds its passes and a list of saved states, at most one per state kind.
 * BuildSavedStates collects a reset copy of each kind the passes use; the capture and restore
 * calls then run Capture or Apply over that list through State::ForEach, the texturing versions on
 * texture units only. Create re-creates both lists.
 */
#include "Renderer_Technique.h"

#include "Renderer_Pass.h"
#include "Renderer_State.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

namespace Renderer {

namespace {

std::type_index KindOf(const Core::ObjectPtr& state)
{
    // typeid on the dereferenced object gives its dynamic class, so the kind does not depend on
    // the pointer's type.
    return std::type_index(typeid(*state.Get()));
}

// Sorts states by kind (a fixed order for the process) and keeps the first
// state of each kind.
void SortAndRemoveRepeatedKinds(std::vector<Core::ObjectPtr>& states)
{
    // Sorting puts each kind's states together; stable_sort keeps their earlier order, so the
    // first one is what unique keeps.
    std::stable_sort(states.begin(), states.end(), [](const Core::ObjectPtr& a, const Core::ObjectPtr& b) {
        return KindOf(a) < KindOf(b);
    });
    const auto end
        = std::unique(states.begin(), states.end(), [](const Core::ObjectPtr& a, const Core::ObjectPtr& b) {
              return KindOf(a) == KindOf(b);
          });
    // unique only moves the kept states forward; erase drops the leftover tail.
    states.erase(end, states.end());
}

} // namespace

void Technique::AddPass(Pass* pass)
{
    // A null pass is ignored.
    if (pass)
        passes_.emplace_back(pass);
}

Core::ObjectPtr Technique::GetPass(uint32_t index) const
{
    // An index past the end gives an empty pointer.
    return index < passes_.size() ? passes_[index] : Core::ObjectPtr();
}

uint32_t Technique::GetPassCount() const
{
    return static_cast<uint32_t>(passes_.size());
}

void Technique::BuildSavedStates()
{
    for (const Core::ObjectPtr& passPtr : passes_) {
        const Pass* pass = passPtr.GetAs<Pass>();
        for (int32_t i = 0; i < pass->GetStateCount(); ++i) {
            // Each copy is reset, so the list holds default values until CaptureStates fills it.
            State* copy = pass->GetState(static_cast<uint32_t>(i)).GetAs<State>()->Create();
            copy->Reset();
            savedStates_.emplace_back(copy);
            // Sorting after each insert keeps one state per kind: when two passes both use
            // blending, the later copy is dropped.
            SortAndRemoveRepeatedKinds(savedStates_);
        }
    }
}

void Technique::CaptureStates()
{
    State::ForEach(savedStates_, &State::Capture);
}

void Technique::RestoreStates()
{
    State::ForEach(savedStates_, &State::Apply);
}

void Technique::CaptureTexturingStates()
{
    State::ForEach(savedStates_, &State::Capture, true);
}

void Technique::RestoreTexturingStates()
{
    State::ForEach(savedStates_, &State::Apply, true);
}

uint32_t Technique::GetSavedStateCount() const
{
    return static_cast<uint32_t>(savedStates_.size());
}

Core::ObjectPtr Technique::GetSavedState(uint32_t index) const
{
    return index < savedStates_.size() ? savedStates_[index] : Core::ObjectPtr();
}

Technique* Technique::Create() const
{
    Technique* copy = CORE_NEW Technique();
    // Each pass and saved state is re-created through its own Create.
    for (const Core::ObjectPtr& pass : passes_)
        copy->passes_.emplace_back(pass.GetAs<Pass>()->Create());
    for (const Core::ObjectPtr& state : savedStates_)
        copy->savedStates_.emplace_back(state.GetAs<State>()->Create());
    return copy;
}

} // namespace Renderer
