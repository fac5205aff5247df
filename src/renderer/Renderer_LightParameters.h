#pragma once
#include "Math_Color.h"
#include "Math_Vector3.h"

#include <cstdint>

namespace Renderer {

/// The renderer's working record of one OpenGL light, filled from a light
/// of any kind. The defaults are OpenGL's own light defaults, switched off.
struct LightParameters {
    /// 0 point, 1 spot, 2 directional.
    int32_t kind = 2;
    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Vector3 position{0.0f, 0.0f, 0.0f};
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};
    float spotExponent = 0.0f;
    float spotCutoff = 180.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    bool enabled = false;
};

} // namespace Renderer
