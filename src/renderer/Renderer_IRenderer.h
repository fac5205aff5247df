#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_RendererInfo.h"
#include "Renderer_RendererSettings.h"
#include "Renderer_ViewportParameters.h"

#include <cstdint>
#include <vector>

namespace Renderer {

class Material;
class NormalizeNormalsState;
class LightingState;
class TextureUnit0State;
class TextureUnit1State;
class TextureUnit2State;
class TextureUnit3State;
class TextureUnit4State;
class TextureUnit5State;
class TextureUnit6State;
class TextureUnit7State;
class LineState;
class PointState;
class DitheringState;
class TriangleOffsetState;
class StencilBufferState;
class DepthBufferState;
class ShadingState;
class FillingState;
class FogState;
class CullingState;
class AlphaTestingState;
class AlphaBlendingState;
class ScissorState;
class ColorMaskState;

/// The engine's only way to the graphics hardware. A setter of a state
/// kind copies the given state's values into the renderer's own current
/// state of that kind and makes the OpenGL calls for them; the getter of
/// the kind copies the current values into the given state.
class IRenderer : public Core::Object {
public:
    ~IRenderer() override;

    virtual void SetMaterial(const Material& state) = 0;
    virtual void SetNormalizeNormals(const NormalizeNormalsState& state) = 0;
    virtual void SetLighting(const LightingState& state) = 0;
    virtual void SetTextureUnit7(const TextureUnit7State& state) = 0;
    virtual void SetTextureUnit6(const TextureUnit6State& state) = 0;
    virtual void SetTextureUnit5(const TextureUnit5State& state) = 0;
    virtual void SetTextureUnit4(const TextureUnit4State& state) = 0;
    virtual void SetTextureUnit3(const TextureUnit3State& state) = 0;
    virtual void SetTextureUnit2(const TextureUnit2State& state) = 0;
    virtual void SetTextureUnit1(const TextureUnit1State& state) = 0;
    virtual void SetTextureUnit0(const TextureUnit0State& state) = 0;
    virtual void SetLine(const LineState& state) = 0;
    virtual void SetPoint(const PointState& state) = 0;
    virtual void SetDithering(const DitheringState& state) = 0;
    virtual void SetTriangleOffset(const TriangleOffsetState& state) = 0;
    virtual void SetStencilBuffer(const StencilBufferState& state) = 0;
    virtual void SetDepthBuffer(const DepthBufferState& state) = 0;
    virtual void SetShading(const ShadingState& state) = 0;
    virtual void SetFilling(const FillingState& state) = 0;
    virtual void SetFog(const FogState& state) = 0;
    virtual void SetCulling(const CullingState& state) = 0;
    virtual void SetAlphaTesting(const AlphaTestingState& state) = 0;
    virtual void SetAlphaBlending(const AlphaBlendingState& state) = 0;
    virtual void SetScissor(const ScissorState& state) = 0;
    virtual void SetColorMask(const ColorMaskState& state) = 0;

    virtual void GetMaterial(Material& state) = 0;
    virtual void GetNormalizeNormals(NormalizeNormalsState& state) = 0;
    virtual void GetLighting(LightingState& state) = 0;
    virtual void GetTextureUnit7(TextureUnit7State& state) = 0;
    virtual void GetTextureUnit6(TextureUnit6State& state) = 0;
    virtual void GetTextureUnit5(TextureUnit5State& state) = 0;
    virtual void GetTextureUnit4(TextureUnit4State& state) = 0;
    virtual void GetTextureUnit3(TextureUnit3State& state) = 0;
    virtual void GetTextureUnit2(TextureUnit2State& state) = 0;
    virtual void GetTextureUnit1(TextureUnit1State& state) = 0;
    virtual void GetTextureUnit0(TextureUnit0State& state) = 0;
    virtual void GetLine(LineState& state) = 0;
    virtual void GetPoint(PointState& state) = 0;
    virtual void GetDithering(DitheringState& state) = 0;
    virtual void GetTriangleOffset(TriangleOffsetState& state) = 0;
    virtual void GetStencilBuffer(StencilBufferState& state) = 0;
    virtual void GetDepthBuffer(DepthBufferState& state) = 0;
    virtual void GetShading(ShadingState& state) = 0;
    virtual void GetFilling(FillingState& state) = 0;
    virtual void GetFog(FogState& state) = 0;
    virtual void GetCulling(CullingState& state) = 0;
    virtual void GetAlphaTesting(AlphaTestingState& state) = 0;
    virtual void GetAlphaBlending(AlphaBlendingState& state) = 0;
    virtual void GetScissor(ScissorState& state) = 0;
    virtual void GetColorMask(ColorMaskState& state) = 0;

    /// Selects the unit, stores the texture (a Renderer::ITexture, or
    /// empty) in its slot and binds it.
    virtual void SetTexture(int32_t unit, const Core::ObjectPtr& texture) = 0;
    /// A new reference to the unit's texture, empty when there is none.
    virtual Core::ObjectPtr GetTexture(int32_t unit) = 0;

    /// Stores the light (a Renderer::Light, or empty) under the index and
    /// sets OpenGL's light of that index from it (off when empty).
    virtual void SetLight(int32_t index, const Core::ObjectPtr& light) = 0;
    /// A new reference to the light stored under the index.
    virtual Core::ObjectPtr GetLight(int32_t index) = 0;

    /// Stores the plane used by one-dimensional coordinate generation.
    virtual void SetTextureGenerationPlane(float a, float b, float c, float d) = 0;

    /// Whether the texture unit states applied from now on sample a
    /// texture with mipmaps through them (on at first). Off, they sample
    /// level 0 alone: the same pixels where nothing is drawn smaller than
    /// its texture, at less cost. Nothing is sent to OpenGL by the switch.
    virtual void SetMipmapping(bool) {}
    virtual bool IsMipmapping() { return true; }

    /// True, with the value, when the depth buffer is known to hold one
    /// value everywhere: cleared to it, and not written since.
    virtual bool IsDepthBufferUniform(float&) { return false; }

    /// The way this renderer and the render queues drawing through it draw
    /// frames. A renderer without shortcuts of its own draws by the
    /// reference route.
    virtual void SetDrawRoute(DrawRoute) {}
    virtual DrawRoute GetDrawRoute() { return DrawRoute::Reference; }
    bool IsFastDrawRoute() { return GetDrawRoute() == DrawRoute::Fast; }

    /// The window's client area now has this size: what the renderer knew
    /// of its buffers' contents no longer holds.
    virtual void WindowResized(int32_t, int32_t) {}
    /// The size in pixels of what the window shows of the back buffer: the
    /// settings' size until the window is resized.
    virtual void GetDrawableSize(int32_t& width, int32_t& height)
    {
        const RendererSettings settings = GetSettings();
        width = settings.width;
        height = settings.height;
    }

    /// Keeps a copy of the colours of an area of the back buffer; false
    /// (nothing kept) when the renderer cannot.
    virtual bool SaveColors(const ViewportParameters&) { return false; }
    /// Copies the colours kept back, pixel for pixel, to where they were
    /// taken; false when none are kept, or when the window's drawable has
    /// taken another size since they were (what was copied back is then to
    /// be drawn over, the depth and stencil buffers cleared again to what
    /// they were known to hold).
    virtual bool RestoreColors() { return false; }

    /// Stores the current vertex colour and sends it to OpenGL.
    virtual void SetCurrentColor(const Math::Color& color) = 0;
    /// The stored current vertex colour.
    virtual Math::Color GetCurrentColor() = 0;

    /// Client arrays in the caller's memory, tightly packed floats: 3 per
    /// position, 3 per normal, 4 per colour (red, green, blue, alpha), 3 per
    /// secondary colour, 2 per texture coordinate. Each setter stores the
    /// address and switches OpenGL's array on; null switches it off. The
    /// memory must stay alive until the draw has run.
    virtual void SetVertexPointer(const float* positions) = 0;
    virtual void SetNormalPointer(const float* normals) = 0;
    virtual void SetColorPointer(const float* colors) = 0;
    virtual void SetSecondaryColorPointer(const float* colors) = 0;
    /// Also selects the client unit first when multitexture is supported.
    virtual void SetTexCoordPointer(int32_t unit, const float* coordinates) = 0;
    /// Stores the address of 32-bit indices (null: draws use no indices).
    virtual void SetIndexPointer32(const uint32_t* indices) = 0;
    /// Stores the address of 16-bit indices (null: draws use no indices).
    virtual void SetIndexPointer16(const uint16_t* indices) = 0;

    /// Stores the primitive type code (0 points, 1 lines, 2 line strip,
    /// 4 triangles, 5 triangle strip, 6 triangle fan; others draw nothing).
    virtual void SetPrimitiveType(int32_t type) = 0;
    virtual int32_t GetPrimitiveType() = 0;

    /// Draws the vertices (or indices) first to last inclusive with the
    /// stored type; nothing without a vertex array or when last < first.
    virtual void DrawRange(int32_t first, int32_t last) = 0;
    /// DrawRange over indices that name only the vertices lowest to highest
    /// inclusive, so the driver need not look through them for their bounds.
    virtual void DrawIndexedRange(int32_t first, int32_t last, uint32_t lowest, uint32_t highest);
    /// Draws count vertices (or indices) from the start of the arrays with
    /// the stored type; nothing without a vertex array or for 0.
    virtual void Draw(int32_t count) = 0;
    /// Draws count primitives of a type from vertex start, without indices.
    virtual void DrawPrimitives(int32_t type, int32_t start, int32_t count) = 0;
    /// Draws count primitives of a type from the index buffer, beginning at
    /// its index start; nothing without an index buffer.
    virtual void DrawIndexedPrimitives(int32_t type, int32_t startIndex, int32_t count) = 0;

    /// Puts a vertex buffer (a Renderer::VertexBuffer, or empty) into a
    /// stream (0-15): the old one unbinds, the new one binds.
    virtual void SetVertexBuffer(int32_t stream, const Core::ObjectPtr& buffer) = 0;
    /// The same with the index buffer (a Renderer::IndexBuffer, or empty).
    virtual void SetIndexBuffer(const Core::ObjectPtr& buffer) = 0;

    /// Queues a blit of part of a surface (a Renderer::Surface) to window
    /// position (x, y); it is drawn by the next Present.
    virtual void DrawSurface(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX,
                             int32_t sourceY, int32_t width, int32_t height, bool horizontalFlip,
                             bool verticalFlip)
        = 0;

    /// A filled rectangle between two opposite corners.
    virtual void DrawRect(float x1, float y1, float x2, float y2) = 0;

    /// Line stipple on or off, its 16-bit pattern and its repeat factor.
    virtual void SetLineStipple(bool enabled) = 0;
    virtual bool IsLineStipple() = 0;
    virtual void SetLineStipplePattern(uint16_t pattern) = 0;
    virtual uint16_t GetLineStipplePattern() = 0;
    virtual void SetLineStippleFactor(int32_t factor) = 0;
    virtual int32_t GetLineStippleFactor() = 0;

    /// Runs the queued blits, then shows the back buffer.
    virtual void Present() = 0;

    /// Stores the viewport and sets OpenGL's viewport and depth range.
    virtual void SetViewport(const ViewportParameters& viewport) = 0;
    /// OpenGL's current viewport and depth range (not the stored record).
    virtual ViewportParameters GetViewport() = 0;

    /// The world, view, projection and per-unit texture matrices. The
    /// modelview matrix OpenGL holds is view x world.
    virtual void SetWorldMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetViewMatrix() = 0;
    virtual void SetProjectionMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetProjectionMatrix() = 0;
    virtual void SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetTextureMatrix(int32_t unit) = 0;

    /// Window coordinates (x, y, depth) of an object point under the stored
    /// matrices and viewport; false (output untouched) on failure.
    virtual bool Project(Math::Vector3& windowPoint, const Math::Vector3& objectPoint) = 0;
    /// The object point of window coordinates; false (output untouched) on
    /// failure.
    virtual bool Unproject(Math::Vector3& objectPoint, const Math::Vector3& windowPoint) = 0;

    /// Clears the colour, depth or stencil buffer to a value, or all three.
    virtual void ClearColorBuffer(const Math::Color& color) = 0;
    virtual void ClearDepthBuffer(float depth) = 0;
    virtual void ClearStencilBuffer(int32_t value) = 0;
    virtual void ClearBuffers(const Math::Color& color, float depth, int32_t stencil) = 0;

    /// Reads the back buffer as RGB bytes, bottom row first, each row
    /// padded to a multiple of 4 bytes, into the caller-sized vector.
    virtual void ReadPixels(std::vector<uint8_t>& pixels) = 0;

    /// Replaces the settings record; nothing else changes.
    virtual void SetSettings(const RendererSettings& settings) = 0;
    /// A copy of the settings; its full-screen flag tells whether the
    /// renderer runs full screen now.
    virtual RendererSettings GetSettings() = 0;

    /// A constant description of the renderer.
    virtual RendererInfo GetRendererInfo() = 0;

    /// Switches between the window and full screen.
    virtual void ToggleFullScreen() = 0;

    /// Vertical sync of the buffer swap on or off.
    virtual void SetVSync(bool enabled) = 0;
    virtual bool IsVSync() = 0;
};

/// A new reference to the current renderer, empty when there is none.
/// States, techniques and passes apply themselves through it.
Core::ObjectPtr GetRenderer();

/// Records the renderer that GetRenderer names from now on (no reference
/// is taken); the renderer's creation calls it. A renderer that is
/// destroyed while current stops being current.
void SetCurrentRenderer(IRenderer* renderer);

/// Creates the OpenGL renderer from the settings (its window gets a
/// context; without a window it has none), makes it the current renderer
/// and returns a reference to it.
Core::ObjectPtr CreateRenderer(const RendererSettings& settings);

/// True when the current renderer's OpenGL extension list holds exactly
/// that name; false when there is no current renderer.
bool IsGLExtensionSupported(const char* name);

} // namespace Renderer
