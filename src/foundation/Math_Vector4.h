#pragma once

namespace Math {

/// Four-float value (x, y, z, w); w is 1 by default.
class Vector4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// (0, 0, 0, 1).
    Vector4() = default;
    /// (x, y, z, w); Vector4(0, 0, 0, 0) is the all-zero value.
    Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
};

} // namespace Math
