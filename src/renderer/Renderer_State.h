#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"

#include <vector>

namespace Renderer {

class IRenderer;

/// One fixed-function setting of OpenGL (blending, depth test, a texture
/// unit ...), held as engine codes. A state never talks to OpenGL itself:
/// Apply hands it to the renderer's setter of its kind, which records the
/// values as the renderer's current ones and issues the OpenGL calls;
/// Capture asks the renderer's getter of its kind for the current values.
/// Two states are of the same kind exactly when their classes are the same.
class State : public Core::Object {
public:
    /// A copy of this state, of the same class (reference count 0).
    State* Create() const override;

    /// Hands this state to the renderer's setter of its kind.
    virtual void Apply(IRenderer& renderer);

    /// Fills this state with the renderer's current values of its kind.
    virtual void Capture(IRenderer& renderer);

    /// Sets the fields to the reset values of the kind.
    virtual void Reset();

    /// Whether the state is the settings of a texture unit.
    virtual bool IsTextureUnit() const { return false; }

    /// Calls op (Apply or Capture) on each of states, in order, through the
    /// current renderer; on the texture unit states only when
    /// textureUnitsOnly is set. Does nothing without a renderer.
    static void ForEach(const std::vector<Core::ObjectPtr>& states, void (State::*op)(IRenderer&),
                        bool textureUnitsOnly = false);
};

} // namespace Renderer
