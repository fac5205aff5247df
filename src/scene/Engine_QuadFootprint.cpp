/*
 * Projects the render queue's unit quad into the window through a world matrix, a view and
 * projection matrix and a viewport, giving four corners with their depths. The constructor does
 * all of the projection and sets flatOn_. TexelsPerPixel and Contains give real answers only when
 * flatOn_ is set, and the depth queries read the stored corners. Corners keep the order of CornerX
 * and CornerY, so edge 0 to 1 runs along u and edge 0 to 3 runs along v.
 */
#include "Engine_QuadFootprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr float CornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
constexpr float CornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};

// How far inside each edge a contained rectangle's corners must lie, in
// pixels: more than the rasteriser's snapping of vertices moves an edge.
constexpr double ContainmentMargin = 0.01;

} // namespace

QuadFootprint::QuadFootprint(const Math::Matrix4x4& viewProjection, const Math::Matrix4x4& world,
                             const Renderer::ViewportParameters& viewport)
{
    Math::Matrix4x4 full;
    viewProjection.Multiply(world, full);
    const float* m = full.m;
    double w[4];
    // The quad's z is 0, so the matrix's third column never enters; each clip coordinate is column
    // 0 times x, plus column 1 times y, plus column 3.
    for (int i = 0; i < 4; ++i) {
        const double x = CornerX[i], y = CornerY[i];
        const double clipX = m[0] * x + m[4] * y + m[12];
        const double clipY = m[1] * x + m[5] * y + m[13];
        const double clipZ = m[2] * x + m[6] * y + m[14];
        w[i] = m[3] * x + m[7] * y + m[15];
        // A corner on or behind the eye plane, or a NaN w, ends the constructor with flatOn_ false
        // and the later corners left at 0, which the depth queries then read.
        if (!(w[i] > 0.0))
            return;
        // With a viewport at x 0 and width 800, a normalised x of 0 lands on pixel 400 and -1
        // lands on pixel 0.
        x_[i] = static_cast<float>(viewport.x + (clipX / w[i] + 1.0) * 0.5 * viewport.width);
        y_[i] = static_cast<float>(viewport.y + (clipY / w[i] + 1.0) * 0.5 * viewport.height);
        const double depth = clipZ / w[i];
        z_[i] = static_cast<float>(((viewport.maximumDepth - viewport.minimumDepth) * depth
                                    + (viewport.maximumDepth + viewport.minimumDepth))
                                   * 0.5);
    }
    const auto [least, most] = std::minmax_element(w, w + 4);
    // For w of 2 and 2.000001 the spread is 1e-6, which is under 2e-6, so the quad counts as flat
    // on.
    flatOn_ = *most - *least <= *most * 1.0e-6;
}

float QuadFootprint::TexelsPerPixel(float texelsU, float texelsV) const
{
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    if (!flatOn_ || texelsU == 0.0f || texelsV == 0.0f)
        return Infinite;
    // Pixels per texel along the quad's u and v edges, as the columns of a
    // 2 x 2 matrix; the texel steps per pixel are the columns of its inverse.
    const double j00 = (x_[1] - x_[0]) / static_cast<double>(texelsU);
    const double j10 = (y_[1] - y_[0]) / static_cast<double>(texelsU);
    const double j01 = (x_[3] - x_[0]) / static_cast<double>(texelsV);
    const double j11 = (y_[3] - y_[0]) / static_cast<double>(texelsV);
    const double determinant = j00 * j11 - j01 * j10;
    if (!(std::fabs(determinant) > 0.0))
        return Infinite;
    // For a quad drawn 128 pixels square with a 256 x 256 texture, j00 and j11 are 0.5, the
    // determinant is 0.25, and both lengths are 2: a level of detail of 1.
    const double alongX = std::hypot(j11, j10) / std::fabs(determinant);
    const double alongY = std::hypot(j01, j00) / std::fabs(determinant);
    return static_cast<float>(std::max(alongX, alongY));
}

bool QuadFootprint::Contains(float x0, float y0, float x1, float y1) const
{
    if (!flatOn_)
        return false;
    // The quad's winding, by the sign of its area.
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        area += static_cast<double>(x_[i]) * y_[next] - static_cast<double>(x_[next]) * y_[i];
    }
    if (area == 0.0)
        return false;
    // Multiplying by winding makes the inside of every edge the positive side, whichever way the
    // corners turn.
    const double winding = area > 0.0 ? 1.0 : -1.0;
    const double points[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        const double ex = x_[next] - static_cast<double>(x_[i]);
        const double ey = y_[next] - static_cast<double>(y_[i]);
        const double length = std::hypot(ex, ey);
        for (const auto& point : points) {
            const double cross = ex * (point[1] - y_[i]) - ey * (point[0] - x_[i]);
            // The cross product divided by the edge length is the point's distance from the edge,
            // so each rectangle corner must lie at least 0.01 pixel inside every edge; a NaN fails
            // the test.
            if (!(winding * cross >= ContainmentMargin * length))
                return false;
        }
    }
    return true;
}

float QuadFootprint::NearestDepth() const { return *std::min_element(z_, z_ + 4); }

float QuadFootprint::FarthestDepth() const { return *std::max_element(z_, z_ + 4); }

} // namespace Engine
