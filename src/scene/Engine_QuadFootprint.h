#pragma once
#include "Math_Matrix4x4.h"
#include "Renderer_ViewportParameters.h"

namespace Engine {

/// Where the render queue's unit quad (corners at x and y of -0.5 and 0.5 in
/// the plane z = 0, texture coordinates 0 to 1 from the first corner) lands
/// in the window through a world matrix, a view and projection matrix and a
/// viewport: its corners in window pixels (y up) and window depth. The
/// answers hold for a quad drawn flat on: all four corners in front of the
/// eye at one distance, so that the quad maps onto the window by an affine
/// map and is sampled at one level of detail all over.
class QuadFootprint {
public:
    /// viewProjection is the projection matrix times the view matrix.
    QuadFootprint(const Math::Matrix4x4& viewProjection, const Math::Matrix4x4& world,
                  const Renderer::ViewportParameters& viewport);

    /// The corners lie in front of the eye at one distance (within a
    /// relative millionth).
    bool IsFlatOn() const { return flatOn_; }

    /// For a texture of texelsU x texelsV texels stretched over the quad, the
    /// larger of the texel distances covered by a step of one pixel along x
    /// and along y: the scale factor whose base-2 logarithm is the level of
    /// detail a sampler chooses a mipmap level by (above 1 the quad is drawn
    /// smaller than the texture). Infinite for a quad drawn as a line or
    /// point, or not flat on.
    float TexelsPerPixel(float texelsU, float texelsV) const;

    /// The quad holds the window rectangle [x0, x1] x [y0, y1] with a margin
    /// of a hundredth of a pixel (false when not flat on).
    bool Contains(float x0, float y0, float x1, float y1) const;

    /// The smallest and greatest window depth of its corners.
    float NearestDepth() const;
    float FarthestDepth() const;

    /// A corner's window position and depth (0 to 3 in the order of the
    /// quad's corners).
    float X(int corner) const { return x_[corner]; }
    float Y(int corner) const { return y_[corner]; }
    float Depth(int corner) const { return z_[corner]; }

private:
    float x_[4] = {};
    float y_[4] = {};
    float z_[4] = {};
    bool flatOn_ = false;
};

} // namespace Engine
