/*
 * Checks how Engine::QuadFootprint projects a placed quad through a view-projection matrix into a
 * viewport's window pixels and depth, and what it derives from them: a texels-per-pixel measure,
 * whether the quad faces the view flat on, its depth range and whether it covers a window
 * rectangle. Expected values are worked out for an orthographic pixel projection and for a 45
 * degree perspective camera.
 */
#include "Engine_QuadFootprint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 1280 x 720 viewport whose projection makes one world unit one pixel.
struct PixelProjection {
    Math::Matrix4x4 viewProjection;
    Renderer::ViewportParameters viewport{0, 0, 1280, 720, 0.0f, 1.0f};

    // The orthographic volume is 1280 by 720 units, like the viewport, so window x is world x +
    // 640 and window y is world y + 360.
    PixelProjection() { viewProjection.SetOrthographic(-640.0f, 640.0f, -360.0f, 360.0f); }
};

// Scale first, then turn, then move: the quad is sized and turned about its centre before it is
// placed at (x, y, z).
Math::Matrix4x4 Placed(float x, float y, float z, float width, float height, float degrees = 0.0f)
{
    Math::Matrix4x4 move, turn, scale, turned, placed;
    move.SetTranslation(x, y, z);
    turn.SetRotationZ(degrees);
    scale.SetScale(width, height, 1.0f);
    turn.Multiply(scale, turned);
    move.Multiply(turned, placed);
    return placed;
}

} // namespace

TEST(QuadFootprint, CornersInWindowPixelsAndDepth)
{
    const PixelProjection pixels;
    const Engine::QuadFootprint footprint(pixels.viewProjection, Placed(100, 50, 0, 64, 32), pixels.viewport);
    ASSERT_TRUE(footprint.IsFlatOn());
    // 640 + 100 ± 32 gives 708 to 772, and 360 + 50 ± 16 gives 394 to 426; z = 0 falls in the
    // middle of the 0 to 1 depth range.
    const float x[4] = {708, 772, 772, 708}, y[4] = {394, 394, 426, 426};
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_FLOAT_EQ(footprint.X(corner), x[corner]) << corner;
        EXPECT_FLOAT_EQ(footprint.Y(corner), y[corner]) << corner;
        EXPECT_FLOAT_EQ(footprint.Depth(corner), 0.5f) << corner;
    }
}

TEST(QuadFootprint, TexelsPerPixelIsTheScaleFactorOfTheLevelOfDetail)
{
    const PixelProjection pixels;
    const float infinite = INFINITY;
    // The expected value is the larger ratio of texels to pixels: 64 texels over 16 pixels gives 4
    // when squeezed, and the quarter-turned 128 x 32 quad still gives 64 / 32 = 2.
    const struct {
        const char* name;
        Math::Matrix4x4 world;
        float texelsU, texelsV;
        float expected;
    } cases[] = {
        {"pixel for texel", Placed(0, 0, 0, 64, 64), 64, 64, 1.0f},
        {"twice as large", Placed(0, 0, 0, 128, 128), 64, 64, 0.5f},
        {"half as large", Placed(0, 0, 0, 32, 32), 64, 64, 2.0f},
        {"squeezed along y", Placed(0, 0, 0, 64, 16), 64, 64, 4.0f},
        {"turned a quarter", Placed(10, 20, 0, 128, 32, 90), 64, 64, 2.0f},
        {"turned 30 degrees", Placed(0, 0, 0, 64, 64, 30), 64, 64, 1.0f},
        {"mirrored", Placed(0, 0, 0, -64, 64), 64, 64, 1.0f},
        {"as a line", Placed(0, 0, 0, 64, 0), 64, 64, infinite},
        {"of no texels", Placed(0, 0, 0, 64, 64), 0, 64, infinite},
    };
    for (const auto& c : cases) {
        const Engine::QuadFootprint footprint(pixels.viewProjection, c.world, pixels.viewport);
        const float texelsPerPixel = footprint.TexelsPerPixel(c.texelsU, c.texelsV);
        // Infinity is compared exactly, since infinity minus infinity is not a number and fails
        // any tolerance check.
        if (std::isinf(c.expected))
            EXPECT_EQ(texelsPerPixel, c.expected) << c.name;
        else
            EXPECT_NEAR(texelsPerPixel, c.expected, 1.0e-5f) << c.name;
    }
}

// The game's camera: 45 degrees, one unit one pixel at z = 0 from 869.1
// units away.
TEST(QuadFootprint, ThroughAPerspectiveCamera)
{
    Math::Matrix4x4 projection, view, viewProjection;
    projection.SetPerspective(45.0f, 1280.0f / 720.0f, 1.0f, 10000.0f);
    // 360 / tan(22.5 degrees) ≈ 869.1, so half the 45 degree field spans 360 units at z = 0.
    view.SetTranslation(0.0f, 0.0f, -360.0f / std::tan(22.5f * 3.14159265f / 180.0f));
    projection.Multiply(view, viewProjection);
    const Renderer::ViewportParameters viewport{0, 0, 1280, 720, 0.0f, 1.0f};

    // A sprite one unit behind the plane is drawn a little smaller.
    const Engine::QuadFootprint behind(viewProjection, Placed(0, 0, -1, 300, 300), viewport);
    ASSERT_TRUE(behind.IsFlatOn());
    // At 870.1 units away the sprite shrinks by 869.1 / 870.1, so texels per pixel rises to about
    // 1.00115; with a near plane of 1 and a far plane of 10000, its depth sits just under 1.
    EXPECT_NEAR(behind.TexelsPerPixel(300, 300), 1.00115f, 1.0e-4f);
    EXPECT_LT(behind.FarthestDepth(), 1.0f);
    EXPECT_GT(behind.NearestDepth(), 0.99f);

    // A background 1.01 times the window, two units behind, covers it.
    const Engine::QuadFootprint background(viewProjection, Placed(0, 0, -2, 1292.8f, 727.2f), viewport);
    // 1.01 times 869.1 / 871.1 is about 1.0077, so the background overruns the window, while the
    // window-sized quad falls just short of every edge and only covers a rectangle inset by 10
    // pixels.
    EXPECT_TRUE(background.Contains(0, 0, 1280, 720));
    const Engine::QuadFootprint windowSized(viewProjection, Placed(0, 0, -2, 1280, 720), viewport);
    EXPECT_FALSE(windowSized.Contains(0, 0, 1280, 720));
    EXPECT_TRUE(windowSized.Contains(10, 10, 1270, 710));

    // Tilted about x: its corners lie at different distances.
    Math::Matrix4x4 tilt = Placed(0, 0, 0, 300, 300);
    // m[6] makes depth vary with the quad's local y, so its corners lie at different distances;
    // such a footprint is not flat on, reports infinite texels per pixel and contains no
    // rectangle.
    tilt.m[6] = 0.5f;
    const Engine::QuadFootprint tilted(viewProjection, tilt, viewport);
    EXPECT_FALSE(tilted.IsFlatOn());
    EXPECT_EQ(tilted.TexelsPerPixel(300, 300), INFINITY);
    EXPECT_FALSE(tilted.Contains(600, 300, 610, 310));

    // Behind the eye.
    const Engine::QuadFootprint behindEye(viewProjection, Placed(0, 0, 1000, 300, 300), viewport);
    // z = 1000 lies past the camera, which sits at about 869.1.
    EXPECT_FALSE(behindEye.IsFlatOn());
}
