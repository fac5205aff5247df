#pragma once
#include <cstdint>

namespace Renderer {

/// What the renderer knows of the contents of the depth and stencil
/// buffers: whether each holds one value everywhere, cleared to it and not
/// written since. It follows the clears and draws the renderer makes and the
/// OpenGL state they run under (as sent; OpenGL's own defaults until then):
/// a clear writes only through its buffer's write mask and inside the
/// scissor rectangle when the scissor test is on; a draw writes depth when
/// the depth test and depth writes are on, and stencil when the stencil
/// test is on with a write mask. Anything else leaves the buffers alone.
class BufferContents {
public:
    /// The window's size, which a clear must cover to leave one value.
    void SetWindowSize(int32_t width, int32_t height);
    /// The OpenGL state the next clears and draws run under.
    void SetDepthState(bool test, bool writes);
    void SetStencilState(bool test, uint32_t writeMask);
    void SetScissor(bool enabled, int32_t x, int32_t y, int32_t width, int32_t height);

    /// A clear of the depth buffer to value (OpenGL clamps it to 0..1).
    void ClearDepth(float value);
    /// A clear of the stencil buffer to value.
    void ClearStencil(int32_t value);
    /// Fragments were drawn.
    void Draw();
    /// The buffers were made anew (their contents are not known).
    void Forget();

    /// True, with the value, when the depth buffer holds one value.
    bool IsDepthUniform(float& value) const;
    /// True, with the value, when the stencil buffer holds one value.
    bool IsStencilUniform(int32_t& value) const;

private:
    // Whether a clear now reaches every pixel of the window.
    bool ClearReachesWindow() const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    bool depthTest_ = false;
    bool depthWrites_ = true;
    bool stencilTest_ = false;
    uint32_t stencilWriteMask_ = 0xFFFFFFFFu;
    bool scissor_ = false;
    int32_t scissorX_ = 0;
    int32_t scissorY_ = 0;
    int32_t scissorWidth_ = 0;
    int32_t scissorHeight_ = 0;

    bool depthUniform_ = false;
    float depth_ = 0.0f;
    bool stencilUniform_ = false;
    int32_t stencil_ = 0;
};

} // namespace Renderer
