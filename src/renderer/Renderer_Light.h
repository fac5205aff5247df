#pragma once
#include "Core_Object.h"
#include "Math_Color.h"

namespace Renderer {

/// A light source given to the renderer's SetLight. Its kinds are the
/// directional, point and spot lights.
class Light : public Core::Object {
public:
    /// Ambient colour.
    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    /// Diffuse colour.
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    /// Specular colour.
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    /// The light shines.
    bool enabled = false;

    /// A new default-constructed light of this class.
    Light* Create() const override;
};

} // namespace Renderer
