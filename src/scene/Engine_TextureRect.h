#pragma once
#include "Math_Matrix4x4.h"

namespace Engine {

/// The part of a texture that a quad's 0..1 coordinates map onto: u is
/// mapped to u * scaleU + offsetU and v to v * scaleV + offsetV, as a
/// texture matrix of that scale and translation would map them.
struct TextureRect {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;

    /// The texture matrix that maps as the rectangle does: the identity
    /// with the scales on the diagonal and the offsets in the translation.
    Math::Matrix4x4 ToMatrix() const
    {
        Math::Matrix4x4 matrix;
        matrix.m[0] = scaleU;
        matrix.m[5] = scaleV;
        matrix.m[12] = offsetU;
        matrix.m[13] = offsetV;
        return matrix;
    }
};

} // namespace Engine
