#pragma once
#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

/// The material of front and back faces. Applied through the renderer's
/// SetMaterial.
class Material : public State {
public:
    /// Ambient reflectance.
    Math::Color ambient;
    /// Diffuse reflectance.
    Math::Color diffuse;
    /// Specular reflectance.
    Math::Color specular;
    /// Emitted colour.
    Math::Color emission;
    /// Specular exponent.
    float shininess;

    /// A material with the given colours and shininess.
    Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
             const Math::Color& emission, float shininess);

    /// A copy of this state.
    Material* Create() const override;
    /// Calls the renderer's SetMaterial with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetMaterial.
    void Capture(IRenderer& renderer) override;
    /// Ambient (0.2, 0.2, 0.2, 1); diffuse, specular and emission
    /// (0, 0, 0, 1); shininess 0.
    void Reset() override;
};

} // namespace Renderer
