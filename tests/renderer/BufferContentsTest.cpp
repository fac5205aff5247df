/*
 * Tests a tracker of what a window's depth and stencil buffers hold at every pixel. Each case
 * starts from a 640 x 480 window cleared to depth 1 and stencil 0, applies one step, and then asks
 * whether a single value is still known. Clears, draws, depth and stencil state, and the scissor
 * together decide whether that value stays, changes or becomes unknown, and Forget drops what is
 * known.
 */
#include "Renderer_BufferContents.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The depth buffer's one value, or none.
std::optional<float> UniformDepth(const Renderer::BufferContents& contents)
{
    // The -1 start value never reaches a test: a false answer from IsDepthUniform becomes nullopt,
    // so every check compares one optional.
    float value = -1.0f;
    if (!contents.IsDepthUniform(value))
        return std::nullopt;
    return value;
}

// Works like UniformDepth, but for the stencil buffer.
std::optional<int32_t> UniformStencil(const Renderer::BufferContents& contents)
{
    int32_t value = -1;
    if (!contents.IsStencilUniform(value))
        return std::nullopt;
    return value;
}

// A 640 x 480 window whose depth buffer was cleared to 1.
Renderer::BufferContents ClearedWindow()
{
    Renderer::BufferContents contents;
    contents.SetWindowSize(640, 480);
    contents.ClearDepth(1.0f);
    // The stencil is cleared too, so the stencil cases start from a known 0 rather than from
    // nothing known.
    contents.ClearStencil(0);
    return contents;
}

} // namespace

// Setting the window size alone leaves both buffers unknown. A clear makes a value known, and
// Forget makes it unknown again.
TEST(BufferContents, NothingIsKnownBeforeAClear)
{
    Renderer::BufferContents contents;
    contents.SetWindowSize(640, 480);
    EXPECT_EQ(UniformDepth(contents), std::nullopt);
    EXPECT_EQ(UniformStencil(contents), std::nullopt);
    contents.ClearDepth(0.25f);
    contents.ClearStencil(3);
    EXPECT_EQ(UniformDepth(contents), 0.25f);
    EXPECT_EQ(UniformStencil(contents), 3);
    contents.Forget();
    EXPECT_EQ(UniformDepth(contents), std::nullopt);
    EXPECT_EQ(UniformStencil(contents), std::nullopt);
}

TEST(BufferContents, WhatClearsAndDrawsLeaveInTheDepthBuffer)
{
    using Step = std::function<void(Renderer::BufferContents&)>;
    // Only a draw with both the depth test and depth writes on makes the depth unknown. A clear to
    // 2 expects 1, which matches OpenGL clamping clear depths to [0, 1]. A scissor covering half
    // the window (0, 0, 320, 480) spoils a clear to a new value but not a clear to the value
    // already held. A scissor larger than the window, or a disabled scissor test, clears the whole
    // window.
    const struct {
        const char* name;
        Step step;
        std::optional<float> depth;
    } cases[] = {
        // OpenGL starts with the depth test off: draws write no depth.
        {"a draw at OpenGL's defaults", [](auto& c) { c.Draw(); }, 1.0f},
        {"a draw testing without writes", [](auto& c) { c.SetDepthState(true, false); c.Draw(); }, 1.0f},
        {"a draw writing without the test", [](auto& c) { c.SetDepthState(false, true); c.Draw(); }, 1.0f},
        {"a draw testing and writing", [](auto& c) { c.SetDepthState(true, true); c.Draw(); }, std::nullopt},
        {"a clear to another value", [](auto& c) { c.ClearDepth(0.5f); }, 0.5f},
        {"a clear beyond 1", [](auto& c) { c.ClearDepth(2.0f); }, 1.0f},
        {"a clear to no number", [](auto& c) { c.ClearDepth(NAN); }, std::nullopt},
        {"a clear with depth writes off",
         [](auto& c) { c.SetDepthState(true, false); c.ClearDepth(0.5f); }, 1.0f},
        {"a scissored clear to another value",
         [](auto& c) { c.SetScissor(true, 0, 0, 320, 480); c.ClearDepth(0.5f); }, std::nullopt},
        {"a scissored clear to the same value",
         [](auto& c) { c.SetScissor(true, 0, 0, 320, 480); c.ClearDepth(1.0f); }, 1.0f},
        {"a clear scissored to more than the window",
         [](auto& c) { c.SetScissor(true, -5, -5, 700, 500); c.ClearDepth(0.5f); }, 0.5f},
        {"a clear with the scissor test off",
         [](auto& c) { c.SetScissor(false, 0, 0, 10, 10); c.ClearDepth(0.5f); }, 0.5f},
    };
    // Each case gets a freshly cleared window, so the steps of one case never carry into the next.
    for (const auto& c : cases) {
        Renderer::BufferContents contents = ClearedWindow();
        c.step(contents);
        EXPECT_EQ(UniformDepth(contents), c.depth) << c.name;
    }
}

TEST(BufferContents, WhatClearsAndDrawsLeaveInTheStencilBuffer)
{
    using Step = std::function<void(Renderer::BufferContents&)>;
    // A stencil write mask of 0x0F lets only part of 7 through, so the result is unknown. A mask
    // of 0 keeps the old 0. A scissor starting at x = 10 leaves columns 0 to 9 uncleared.
    const struct {
        const char* name;
        Step step;
        std::optional<int32_t> stencil;
    } cases[] = {
        {"a draw without the stencil test", [](auto& c) { c.Draw(); }, 0},
        {"a draw testing without writes", [](auto& c) { c.SetStencilState(true, 0); c.Draw(); }, 0},
        {"a draw testing and writing", [](auto& c) { c.SetStencilState(true, 0xFF); c.Draw(); }, std::nullopt},
        {"a clear to another value", [](auto& c) { c.ClearStencil(7); }, 7},
        {"a clear through part of the mask",
         [](auto& c) { c.SetStencilState(false, 0x0F); c.ClearStencil(7); }, std::nullopt},
        {"a clear through no mask", [](auto& c) { c.SetStencilState(false, 0); c.ClearStencil(7); }, 0},
        {"a scissored clear", [](auto& c) { c.SetScissor(true, 10, 0, 630, 480); c.ClearStencil(7); }, std::nullopt},
    };
    for (const auto& c : cases) {
        Renderer::BufferContents contents = ClearedWindow();
        c.step(contents);
        EXPECT_EQ(UniformStencil(contents), c.stencil) << c.name;
    }
}
