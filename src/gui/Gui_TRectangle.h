#pragma once
#include "Gui_NRectangle.h"

namespace GUI {

/// A rectangle with one texture coordinate (u, v) per corner, in the order
/// bottom-left, bottom-right, top-right, top-left (default (0, 0), (1, 0),
/// (1, 1), (0, 1)). Clipping keeps the part of the texture that survives.
class TRectangle : public NRectangle {
public:
    TRectangle() = default;
    /// From the four fields, with the default texture coordinates.
    TRectangle(float left, float bottom, float width, float height);
    /// The rectangle's fields, with the default texture coordinates.
    explicit TRectangle(const NRectangle& rectangle);

    /// Sets the (u, v) of corner index 0..3 (others are ignored).
    void SetTexCoord(int index, const Math::Vector2D& coordinate);
    /// The (u, v) of corner index 0..3 ((0, 0) for others).
    Math::Vector2D GetTexCoord(int index) const;

    /// Clips in to clip; writes out and returns true when something valid
    /// remains, with the texture coordinates cut in proportion; otherwise
    /// returns false and leaves out untouched.
    static bool Clip(TRectangle& out, const TRectangle& in, const NRectangle& clip);

private:
    Math::Vector2D texCoords_[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
};

/// The 48-byte form: the rectangle's 16 bytes, then the four (u, v) pairs.
Core::File& WriteTexturedRectangle(Core::File& file, const TRectangle& rectangle);
/// Reads the 48-byte form.
Core::File& ReadTexturedRectangle(Core::File& file, TRectangle& rectangle);

} // namespace GUI
