#pragma once

namespace Math {

/// Four-float colour: red, green, blue, alpha. Nothing clamps or checks the
/// components.
class Color {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// All four components 0.
    Color() = default;
    /// (red, green, blue, alpha).
    Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    /// Component-wise sum.
    Color operator+(const Color& other) const;
    /// Component-wise difference.
    Color operator-(const Color& other) const;
    /// Every component times s.
    Color operator*(float s) const;
};

} // namespace Math
