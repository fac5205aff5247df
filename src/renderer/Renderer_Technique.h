#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace Renderer {

class Pass;

/// The passes of one way to draw an effect, plus one saved state for each
/// kind its passes change: captured from the renderer before drawing and
/// applied back afterwards, so that the renderer ends as it began.
class Technique : public Core::Object {
public:
    /// Appends a pass. BuildSavedStates must follow once the passes are
    /// complete. A null pass is ignored.
    void AddPass(Pass* pass);

    /// A new reference to the pass at the index (empty outside the list).
    Core::ObjectPtr GetPass(uint32_t index) const;

    /// Number of passes.
    uint32_t GetPassCount() const;

    /// Makes the saved states one reset copy of every kind of state that
    /// occurs in the passes, sorted by kind; kinds already saved stay once.
    void BuildSavedStates();

    /// Captures the current renderer's values into every saved state.
    void CaptureStates();

    /// Applies every saved state to the current renderer.
    void RestoreStates();

    /// CaptureStates for the saved texture unit states only.
    void CaptureTexturingStates();

    /// RestoreStates for the saved texture unit states only.
    void RestoreTexturingStates();

    /// Number of saved states.
    uint32_t GetSavedStateCount() const;

    /// A new reference to the saved state at the index (empty outside).
    Core::ObjectPtr GetSavedState(uint32_t index) const;

    /// A new technique with a copy of each pass and each saved state.
    Technique* Create() const override;

private:
    std::vector<Core::ObjectPtr> passes_;
    std::vector<Core::ObjectPtr> savedStates_;
};

} // namespace Renderer
