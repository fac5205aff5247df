#pragma once
#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

/// A light shining from one position in every direction.
class PointLight : public Light {
public:
    /// Where the light is.
    Math::Vector3 position;
    /// Constant attenuation.
    float constantAttenuation = 1.0f;
    /// Attenuation proportional to distance.
    float linearAttenuation = 0.0f;
    /// Attenuation proportional to the square of the distance.
    float quadraticAttenuation = 0.0f;

    /// A new default-constructed light of this kind.
    PointLight* Create() const override;
};

} // namespace Renderer
