#pragma once
#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

/// A light shining from one position into a cone.
class SpotLight : public Light {
public:
    /// Where the light is.
    Math::Vector3 position;
    /// The axis of the cone.
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};
    /// Concentration of the light towards the axis.
    float exponent = 0.0f;
    /// Half the opening angle of the cone, in degrees.
    float cutoff = 180.0f;
    /// Constant attenuation.
    float constantAttenuation = 1.0f;
    /// Attenuation proportional to distance.
    float linearAttenuation = 0.0f;
    /// Attenuation proportional to the square of the distance.
    float quadraticAttenuation = 0.0f;

    /// A new default-constructed light of this kind.
    SpotLight* Create() const override;
};

} // namespace Renderer
