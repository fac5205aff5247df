/*
 * Tracks whether the depth and stencil buffers each hold a single cleared value. The setters
 * record the OpenGL state, clears and draws then keep or drop each uniform flag, and the queries
 * report it.
 */
#include "Renderer_BufferContents.h"

#include <algorithm>

namespace Renderer {

void BufferContents::SetWindowSize(int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
}

void BufferContents::SetDepthState(bool test, bool writes)
{
    depthTest_ = test;
    depthWrites_ = writes;
}

void BufferContents::SetStencilState(bool test, uint32_t writeMask)
{
    stencilTest_ = test;
    stencilWriteMask_ = writeMask;
}

void BufferContents::SetScissor(bool enabled, int32_t x, int32_t y, int32_t width, int32_t height)
{
    scissor_ = enabled;
    scissorX_ = x;
    scissorY_ = y;
    scissorWidth_ = width;
    scissorHeight_ = height;
}

bool BufferContents::ClearReachesWindow() const
{
    if (!scissor_)
        return true;
    // The rectangle's far edges, without overflow.
    const int64_t right = static_cast<int64_t>(scissorX_) + scissorWidth_;
    const int64_t top = static_cast<int64_t>(scissorY_) + scissorHeight_;
    // The clear covers the window only when the rectangle starts at or before 0,0 and ends at or
    // past the window size; a scissor at x 10 leaves columns 0 to 9 untouched.
    return scissorX_ <= 0 && scissorY_ <= 0 && right >= width_ && top >= height_;
}

void BufferContents::ClearDepth(float value)
{
    if (!depthWrites_)
        return;
    // Not a number clears to no value the comparison below can vouch for.
    const float cleared = std::clamp(value, 0.0f, 1.0f);
    // std::clamp passes a NaN through unchanged, so this self-comparison catches it after
    // clamping.
    if (!(cleared == cleared)) {
        depthUniform_ = false;
        return;
    }
    // A partial clear keeps the buffer uniform only when it writes the value already held: uniform
    // 1.0 cleared to 1.0 under a scissor stays uniform, but cleared to 0.5 it does not.
    if (ClearReachesWindow()) {
        depthUniform_ = true;
        depth_ = cleared;
    } else if (depthUniform_ && depth_ != cleared) {
        depthUniform_ = false;
    }
}

void BufferContents::ClearStencil(int32_t value)
{
    if (stencilWriteMask_ == 0)
        return;
    // Only an all-ones mask replaces every bit; a partial mask that writes the value already held
    // leaves the buffer uniform.
    if (ClearReachesWindow() && stencilWriteMask_ == 0xFFFFFFFFu) {
        stencilUniform_ = true;
        stencil_ = value;
    } else if (stencilUniform_ && stencil_ != value) {
        stencilUniform_ = false;
    }
}

void BufferContents::Draw()
{
    if (depthTest_ && depthWrites_)
        depthUniform_ = false;
    if (stencilTest_ && stencilWriteMask_ != 0)
        stencilUniform_ = false;
}

void BufferContents::Forget()
{
    depthUniform_ = false;
    stencilUniform_ = false;
}

bool BufferContents::IsDepthUniform(float& value) const
{
    if (depthUniform_)
        value = depth_;
    return depthUniform_;
}

bool BufferContents::IsStencilUniform(int32_t& value) const
{
    if (stencilUniform_)
        value = stencil_;
    return stencilUniform_;
}

} // namespace Renderer
