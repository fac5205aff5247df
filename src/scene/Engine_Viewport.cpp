/*
 * Begin records the renderer's current viewport and scissor before replacing them with the
 * rectangle, and End puts back what Begin recorded, so calls pair as Begin then End. The clear
 * helpers use the clear colour, depth 1 and stencil 0. RenderBackground queues the image as one
 * textured quad covering the rectangle.
 */
#include "Engine_Viewport.h"

#include "Engine_TextRenderContext.h"
#include "Internal_RenderQueue.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureRegistry.h"

namespace Engine {

void Viewport::SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height)
{
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

Viewport::Viewport(int32_t x, int32_t y, int32_t width, int32_t height)
    : x_(x)
    , y_(y)
    , width_(width)
    , height_(height)
    , savedViewport_{x, y, width, height, 0.0f, 1.0f}
{
}

Viewport::~Viewport() = default;

int Viewport::GetSize() const { return static_cast<int>(sizeof(Viewport)); }

void Viewport::SetBackground(const Core::String& fileName) { background_ = Renderer::LoadTexture(fileName, false); }

void Viewport::Begin(Renderer::IRenderer& renderer)
{
    savedViewport_ = renderer.GetViewport();
    renderer.GetScissor(savedScissor_);
    renderer.SetViewport(Renderer::ViewportParameters{x_, y_, width_, height_, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.x = x_;
    scissor.y = y_;
    scissor.width = width_;
    scissor.height = height_;
    scissor.enabled = true;
    renderer.SetScissor(scissor);
}

void Viewport::End(Renderer::IRenderer& renderer)
{
    renderer.SetViewport(savedViewport_);
    renderer.SetScissor(savedScissor_);
}

void Viewport::Clear(Renderer::IRenderer& renderer) { renderer.ClearBuffers(clearColor_, ClearedDepth, 0); }

void Viewport::ClearColorBuffer(Renderer::IRenderer& renderer) { renderer.ClearColorBuffer(clearColor_); }

void Viewport::ClearDepthAndStencil(Renderer::IRenderer& renderer)
{
    renderer.ClearDepthBuffer(ClearedDepth);
    renderer.ClearStencilBuffer(0);
}

void Viewport::RenderBackground()
{
    RenderQueue* queue = RenderQueue::GetInstance();
    if (!background_ || !queue)
        return;
    // Window pixels: a rectangle at x 10, y 20, 100 wide and 50 high gives corners (10, 20), (110,
    // 20), (110, 70) and (10, 70), counter-clockwise from bottom-left.
    const float left = static_cast<float>(x_);
    const float bottom = static_cast<float>(y_);
    const float right = left + static_cast<float>(width_);
    const float top = bottom + static_cast<float>(height_);
    TextRenderContext record;
    record.corners[0] = Math::Vector3(left, bottom, 0.0f);
    record.corners[1] = Math::Vector3(right, bottom, 0.0f);
    record.corners[2] = Math::Vector3(right, top, 0.0f);
    record.corners[3] = Math::Vector3(left, top, 0.0f);
    // One (u, v) pair per corner in the same order, from (0, 0) at bottom-left to (1, 1) at
    // top-right, so the whole image is stretched once over the rectangle.
    static const float coordinates[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 8; ++i)
        record.texCoords[i] = coordinates[i];
    record.color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    record.texture = background_;
    queue->SubmitBackground(record);
}

} // namespace Engine
