#pragma once
#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

/// A light infinitely far away, shining in one direction.
class DirectionalLight : public Light {
public:
    /// The direction in which the light travels.
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};

    /// A new default-constructed light of this kind.
    DirectionalLight* Create() const override;
};

} // namespace Renderer
