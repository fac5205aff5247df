// Saved colours of the back buffer: the calls made (recorded), and the
// pixels copied back on a real context.
#include "GLRecorder.h"
#include "TestRenderer.h"

#include "Engine_RenderingApplication.h"
#include "Renderer_ScissorState.h"
#include "Renderer_Surface.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using SavedCalls = std::vector<std::string>;

// The calls an action makes.
SavedCalls RecordSaved(GLRecorder& recorder, const std::function<void()>& action)
{
    // Drops the calls recorded so far, so the list returned holds only those the action makes.
    recorder.Clear();
    action();
    return recorder.Calls();
}

} // namespace

// Traces the exact OpenGL calls: the first save creates framebuffer 1 with colour renderbuffer 2
// at the area's size, 300 x 200, then blits; a later save that fits, and the restore, only blit.
TEST(SavedColors, ACopyThroughAFramebufferObjectWithTheScissorTestOff)
{
    GLRecorder recorder;
    Core::ObjectPtr holder(new TestRenderer());
    TestRenderer& renderer = *holder.GetAs<TestRenderer>();
    const Renderer::ViewportParameters area{10, 20, 300, 200, 0.0f, 1.0f};

    // Without framebuffer objects nothing is kept.
    EXPECT_TRUE(RecordSaved(recorder, [&] { EXPECT_FALSE(renderer.SaveColors(area)); }).empty());
    EXPECT_TRUE(RecordSaved(recorder, [&] { EXPECT_FALSE(renderer.RestoreColors()); }).empty());

    renderer.EnableFramebufferObjects();
    // The scissor test is on in the renderer's state, so every copy switches it off around the
    // blit and back on after it, since a blit is clipped by the scissor test.
    Renderer::ScissorState scissor;
    scissor.enabled = true;
    renderer.SetScissor(scissor);
    const SavedCalls made{Call("glGenFramebuffers", 1),
                          Call("glGenRenderbuffers", 1),
                          Call("glBindRenderbuffer", E{GL_RENDERBUFFER}, U{2}),
                          Call("glRenderbufferStorage", E{GL_RENDERBUFFER}, E{GL_RGBA8}, 300, 200),
                          Call("glBindRenderbuffer", E{GL_RENDERBUFFER}, U{0}),
                          Call("glBindFramebuffer", E{GL_FRAMEBUFFER}, U{1}),
                          Call("glFramebufferRenderbuffer", E{GL_FRAMEBUFFER}, E{GL_COLOR_ATTACHMENT0},
                               E{GL_RENDERBUFFER}, U{2}),
                          Call("glCheckFramebufferStatus", E{GL_FRAMEBUFFER}),
                          Call("glBindFramebuffer", E{GL_FRAMEBUFFER}, U{0})};
    // Builds the calls of one 300 x 200 blit from framebuffer from at (sx, sy) to framebuffer to
    // at (dx, dy); copy(10, 20, 0, 0, 0, 1) reads the window rectangle 10..310 by 20..220 into
    // 0..300 by 0..200 of framebuffer 1, then binds 0 again.
    const auto copy = [](int sx, int sy, GLuint from, int dx, int dy, GLuint to) {
        return SavedCalls{Call("glDisable", E{GL_SCISSOR_TEST}),
                          Call("glBindFramebuffer", E{GL_READ_FRAMEBUFFER}, U{from}),
                          Call("glBindFramebuffer", E{GL_DRAW_FRAMEBUFFER}, U{to}),
                          Call("glBlitFramebuffer", sx, sy, sx + 300, sy + 200, dx, dy, dx + 300, dy + 200,
                               U{GL_COLOR_BUFFER_BIT}, E{GL_NEAREST}),
                          Call("glBindFramebuffer", E{GL_FRAMEBUFFER}, U{0}),
                          Call("glEnable", E{GL_SCISSOR_TEST})};
    };
    // The first save is the creation calls followed by the blit out of the window framebuffer at
    // the area's corner (10, 20).
    SavedCalls first = made;
    for (const std::string& call : copy(10, 20, 0, 0, 0, 1))
        first.push_back(call);
    EXPECT_EQ(RecordSaved(recorder, [&] { EXPECT_TRUE(renderer.SaveColors(area)); }), first);
    // The framebuffer is kept for the next copy of the same size or smaller.
    const Renderer::ViewportParameters smaller{0, 0, 300, 200, 0.0f, 1.0f};
    EXPECT_EQ(RecordSaved(recorder, [&] { EXPECT_TRUE(renderer.SaveColors(smaller)); }), copy(0, 0, 0, 0, 0, 1));
    // The restore blits from framebuffer 1 back to the window at the corner of the last area
    // saved, (0, 0) here, not the first one's (10, 20).
    EXPECT_EQ(RecordSaved(recorder, [&] { EXPECT_TRUE(renderer.RestoreColors()); }), copy(0, 0, 1, 0, 0, 0));
}

TEST(SavedColors, ThePixelsComeBackAsTheyWere)
{
    // Reading pixels back needs a real context, and that needs an X display.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    Engine::RenderingApplication application(Engine::ApplicationSettings(64, 64));
    Renderer::IRenderer& renderer = *application.GetRenderer();
    const auto fill = [&](float red, float green, float blue) {
        renderer.ClearColorBuffer(Math::Color(red, green, blue, 1.0f));
    };
    // Reads the whole 64 x 64 window as packed RGB, 3 bytes a pixel, 12288 bytes in all.
    const auto pixels = [&] {
        std::vector<uint8_t> read(64 * 64 * 3);
        renderer.ReadPixels(read);
        return read;
    };
    // Every pixel its own colour, so that a pixel copied to a neighbour's
    // place shows.
    Core::ObjectPtr pattern(new Renderer::Surface(64, 64, 0));
    // Fills the RGBA texels row by row with red 4x, green 4y, blue x XOR y and full alpha; for x
    // and y below 64 each channel fits a byte and no two pixels share red and green.
    uint8_t* texel = pattern.GetAs<Renderer::Surface>()->GetPixels();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x, texel += 4) {
            texel[0] = static_cast<uint8_t>(x * 4);
            texel[1] = static_cast<uint8_t>(y * 4);
            texel[2] = static_cast<uint8_t>(x ^ y);
            texel[3] = 255;
        }
    }
    // Raster positions in window pixels.
    Math::Matrix4x4 pixelsProjection;
    pixelsProjection.SetOrthographic(0.0f, 64.0f, 0.0f, 64.0f);
    renderer.SetProjectionMatrix(pixelsProjection);
    renderer.SetViewMatrix(Math::Matrix4x4());
    renderer.SetWorldMatrix(Math::Matrix4x4());
    // Blits the whole 64 x 64 pattern to the window at (0, 0), unflipped.
    dynamic_cast<Renderer::OGLRenderer&>(renderer).BlitSurface(pattern, 0, 0, 0, 0, 64, 64, false, false);
    const std::vector<uint8_t> drawn = pixels();
    // Byte offset of row 10, column 20 in the read-back; it must hold the texel at x 20, y 10 (red
    // 80, green 40, blue 20 XOR 10), so rows of the read-back and of the surface line up.
    const size_t probe = (10 * 64 + 20) * 3;
    ASSERT_EQ((std::vector<uint8_t>(drawn.begin() + probe, drawn.begin() + probe + 3)),
              (std::vector<uint8_t>{80, 40, 20 ^ 10}));
    Renderer::ScissorState one;
    // Saves 40 x 20 pixels from (8, 4), that is columns 8..47 and rows 4..23.
    if (!renderer.SaveColors(Renderer::ViewportParameters{8, 4, 40, 20, 0.0f, 1.0f}))
        GTEST_SKIP() << "the driver has no framebuffer objects";
    // Painted over, the area is copied back with the scissor test on over
    // only part of it.
    one.x = one.y = 0;
    one.width = one.height = 64;
    one.enabled = false;
    renderer.SetScissor(one);
    fill(1.0f, 0.0f, 1.0f);
    // Now the scissor covers only columns 0..9; had the restore honoured it, only columns 8 and 9
    // of the area would come back.
    one.width = 10;
    one.enabled = true;
    renderer.SetScissor(one);
    ASSERT_TRUE(renderer.RestoreColors());
    const std::vector<uint8_t> restored = pixels();
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Inside the saved area each channel must equal the drawn pattern; outside it the
            // magenta fill stays, with green 0 and red and blue 255.
            const bool inArea = x >= 8 && x < 48 && y >= 4 && y < 24;
            for (int channel = 0; channel < 3; ++channel) {
                const size_t at = static_cast<size_t>((y * 64 + x) * 3 + channel);
                const uint8_t expected = inArea ? drawn[at] : (channel == 1 ? 0 : 255);
                wrong += restored[at] != expected;
            }
        }
    }
    // Mismatched channels are counted rather than asserted one by one, so one failure covers them
    // all.
    EXPECT_EQ(wrong, 0);
}
