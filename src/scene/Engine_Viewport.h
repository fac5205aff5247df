#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ViewportParameters.h"

#include <cstdint>

namespace Renderer {
class IRenderer;
}

namespace Engine {

/// A rectangle of the window (pixels from the bottom-left corner) with a
/// clear colour and an optional background image. For one camera pass it
/// sets the renderer's viewport and scissor to the rectangle and puts the
/// previous ones back afterwards.
class Viewport : public Core::Object {
public:
    /// The rectangle, clear colour (0, 0, 0, 1), no background.
    Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
    ~Viewport() override;

    int GetSize() const override;

    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    /// Moves and resizes the rectangle (taking effect at the next Begin).
    void SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);

    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& GetClearColor() const { return clearColor_; }

    /// Loads the image (without mipmaps) as the background, replacing any
    /// earlier one.
    void SetBackground(const Core::String& fileName);
    /// The background texture, or null.
    Core::ObjectPtr GetBackground() const { return background_; }

    /// Saves the renderer's viewport and scissor, then sets both to the
    /// rectangle (the scissor test on).
    void Begin(Renderer::IRenderer& renderer);
    /// Puts back the viewport and scissor saved by Begin.
    void End(Renderer::IRenderer& renderer);
    /// Clears colour (to the clear colour), depth (to 1) and stencil (to 0).
    void Clear(Renderer::IRenderer& renderer);
    /// Clears only the colour buffer to the clear colour.
    void ClearColorBuffer(Renderer::IRenderer& renderer);
    /// Clears depth (to ClearedDepth) and stencil (to 0), not colour.
    void ClearDepthAndStencil(Renderer::IRenderer& renderer);

    /// The depth Clear writes.
    static constexpr float ClearedDepth = 1.0f;
    /// Queues the background, stretched over the rectangle, as a
    /// background record of the render queue; nothing without one.
    void RenderBackground();

private:
    int32_t x_;
    int32_t y_;
    int32_t width_;
    int32_t height_;
    Math::Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Renderer::ViewportParameters savedViewport_;
    Renderer::ScissorState savedScissor_;
    Core::ObjectPtr background_;
};

} // namespace Engine
