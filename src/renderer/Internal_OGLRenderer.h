#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_BufferContents.h"
#include "Renderer_ErrorLog.h"
#include "Renderer_IRenderer.h"
#include "Renderer_SavedColors.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Renderer {

class TexturingState;
struct LightParameters;

/// The renderer on OpenGL 1.x's fixed-function pipeline. It keeps one
/// current state object of every kind as its record of OpenGL's settings;
/// a setter copies the given values into that record and re-issues all of
/// the kind's OpenGL calls, a getter copies the record out. The recorded
/// defaults are not sent at construction: they reach OpenGL when a
/// technique restores them after drawing. It also keeps its own copy of
/// every matrix and of the viewport, the client arrays of the next draw,
/// the queued blits and the settings it was made from.
class OGLRenderer : public IRenderer {
public:
    /// Number of texture slots.
    static constexpr int32_t TextureSlotCount = 32;
    /// Number of light slots.
    static constexpr int32_t LightSlotCount = 8;
    /// Number of vertex-buffer streams.
    static constexpr int32_t StreamCount = 16;
    /// Number of texture matrices.
    static constexpr int32_t TextureMatrixCount = 8;

    /// A renderer without a window or context (zero-sized settings): every
    /// OpenGL call goes to the installed table and nothing is sent at
    /// construction.
    OGLRenderer();

    /// The renderer of the settings' window: enters full screen when asked
    /// (falling back to the window when the display cannot), chooses the
    /// pixel format, creates and makes current the context, reads the
    /// driver's extensions and capabilities, applies vertical sync, sets the
    /// fixed OpenGL state, identity matrices and the full-window viewport,
    /// and creates the texture cache. Without a window it is the renderer
    /// above with these settings.
    explicit OGLRenderer(const RendererSettings& settings);

    /// Frees the texture cache, deletes the context, leaves full screen and
    /// closes the error log. OpenGL state is not reset.
    ~OGLRenderer() override;

    void SetMaterial(const Material& state) override;
    void SetNormalizeNormals(const NormalizeNormalsState& state) override;
    void SetLighting(const LightingState& state) override;
    void SetTextureUnit7(const TextureUnit7State& state) override;
    void SetTextureUnit6(const TextureUnit6State& state) override;
    void SetTextureUnit5(const TextureUnit5State& state) override;
    void SetTextureUnit4(const TextureUnit4State& state) override;
    void SetTextureUnit3(const TextureUnit3State& state) override;
    void SetTextureUnit2(const TextureUnit2State& state) override;
    void SetTextureUnit1(const TextureUnit1State& state) override;
    void SetTextureUnit0(const TextureUnit0State& state) override;
    void SetLine(const LineState& state) override;
    void SetPoint(const PointState& state) override;
    void SetDithering(const DitheringState& state) override;
    void SetTriangleOffset(const TriangleOffsetState& state) override;
    void SetStencilBuffer(const StencilBufferState& state) override;
    void SetDepthBuffer(const DepthBufferState& state) override;
    void SetShading(const ShadingState& state) override;
    void SetFilling(const FillingState& state) override;
    void SetFog(const FogState& state) override;
    void SetCulling(const CullingState& state) override;
    void SetAlphaTesting(const AlphaTestingState& state) override;
    void SetAlphaBlending(const AlphaBlendingState& state) override;
    void SetScissor(const ScissorState& state) override;
    void SetColorMask(const ColorMaskState& state) override;

    void GetMaterial(Material& state) override;
    void GetNormalizeNormals(NormalizeNormalsState& state) override;
    void GetLighting(LightingState& state) override;
    void GetTextureUnit7(TextureUnit7State& state) override;
    void GetTextureUnit6(TextureUnit6State& state) override;
    void GetTextureUnit5(TextureUnit5State& state) override;
    void GetTextureUnit4(TextureUnit4State& state) override;
    void GetTextureUnit3(TextureUnit3State& state) override;
    void GetTextureUnit2(TextureUnit2State& state) override;
    void GetTextureUnit1(TextureUnit1State& state) override;
    void GetTextureUnit0(TextureUnit0State& state) override;
    void GetLine(LineState& state) override;
    void GetPoint(PointState& state) override;
    void GetDithering(DitheringState& state) override;
    void GetTriangleOffset(TriangleOffsetState& state) override;
    void GetStencilBuffer(StencilBufferState& state) override;
    void GetDepthBuffer(DepthBufferState& state) override;
    void GetShading(ShadingState& state) override;
    void GetFilling(FillingState& state) override;
    void GetFog(FogState& state) override;
    void GetCulling(CullingState& state) override;
    void GetAlphaTesting(AlphaTestingState& state) override;
    void GetAlphaBlending(AlphaBlendingState& state) override;
    void GetScissor(ScissorState& state) override;
    void GetColorMask(ColorMaskState& state) override;

    /// Units outside 0-31 are ignored.
    void SetTexture(int32_t unit, const Core::ObjectPtr& texture) override;
    Core::ObjectPtr GetTexture(int32_t unit) override;
    /// Indices outside 0-7 are ignored.
    void SetLight(int32_t index, const Core::ObjectPtr& light) override;
    Core::ObjectPtr GetLight(int32_t index) override;
    void SetTextureGenerationPlane(float a, float b, float c, float d) override;
    void SetMipmapping(bool on) override { mipmapping_ = on; }
    bool IsMipmapping() override { return mipmapping_; }
    bool IsDepthBufferUniform(float& depth) override;
    /// Also points the OpenGL state filter at the route.
    void SetDrawRoute(DrawRoute route) override;
    DrawRoute GetDrawRoute() override { return route_; }
    /// Forgets the depth and stencil buffers' contents and the colours kept:
    /// the driver makes the window's buffers anew at the new size.
    void WindowResized(int32_t width, int32_t height) override;
    /// The size the window system has now, whether or not its event has
    /// been handled yet.
    void GetDrawableSize(int32_t& width, int32_t& height) override;
    /// Through a framebuffer object, when the driver has them.
    bool SaveColors(const ViewportParameters& area) override;
    bool RestoreColors() override;
    void SetCurrentColor(const Math::Color& color) override;
    Math::Color GetCurrentColor() override;

    void SetVertexPointer(const float* positions) override;
    void SetNormalPointer(const float* normals) override;
    void SetColorPointer(const float* colors) override;
    void SetSecondaryColorPointer(const float* colors) override;
    void SetTexCoordPointer(int32_t unit, const float* coordinates) override;
    void SetIndexPointer32(const uint32_t* indices) override;
    void SetIndexPointer16(const uint16_t* indices) override;
    void SetPrimitiveType(int32_t type) override;
    int32_t GetPrimitiveType() override;
    void DrawRange(int32_t first, int32_t last) override;
    void DrawIndexedRange(int32_t first, int32_t last, uint32_t lowest, uint32_t highest) override;
    void Draw(int32_t count) override;
    void DrawPrimitives(int32_t type, int32_t start, int32_t count) override;
    void DrawIndexedPrimitives(int32_t type, int32_t startIndex, int32_t count) override;
    /// Streams outside 0-15 are ignored.
    void SetVertexBuffer(int32_t stream, const Core::ObjectPtr& buffer) override;
    void SetIndexBuffer(const Core::ObjectPtr& buffer) override;
    void DrawSurface(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                     int32_t width, int32_t height, bool horizontalFlip, bool verticalFlip) override;
    void DrawRect(float x1, float y1, float x2, float y2) override;
    void SetLineStipple(bool enabled) override;
    bool IsLineStipple() override;
    void SetLineStipplePattern(uint16_t pattern) override;
    uint16_t GetLineStipplePattern() override;
    void SetLineStippleFactor(int32_t factor) override;
    int32_t GetLineStippleFactor() override;
    void Present() override;
    void SetViewport(const ViewportParameters& viewport) override;
    ViewportParameters GetViewport() override;
    void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetWorldMatrix() override;
    void SetViewMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetViewMatrix() override;
    void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetProjectionMatrix() override;
    /// Units outside 0-7 are ignored.
    void SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix) override;
    /// The identity for units outside 0-7.
    Math::Matrix4x4 GetTextureMatrix(int32_t unit) override;
    bool Project(Math::Vector3& windowPoint, const Math::Vector3& objectPoint) override;
    bool Unproject(Math::Vector3& objectPoint, const Math::Vector3& windowPoint) override;
    void ClearColorBuffer(const Math::Color& color) override;
    void ClearDepthBuffer(float depth) override;
    void ClearStencilBuffer(int32_t value) override;
    void ClearBuffers(const Math::Color& color, float depth, int32_t stencil) override;
    /// A vector too small for the whole window receives nothing.
    void ReadPixels(std::vector<uint8_t>& pixels) override;
    void SetSettings(const RendererSettings& settings) override;
    RendererSettings GetSettings() override;
    /// Always (false, 1, false).
    RendererInfo GetRendererInfo() override;
    /// A switch the display cannot make leaves the window as it was and the
    /// full-screen flag as it was.
    void ToggleFullScreen() override;
    /// Without swap control the flag is only stored; a swap interval the
    /// driver refuses leaves the flag as it was.
    void SetVSync(bool enabled) override;
    bool IsVSync() override;

    /// Draws part of a surface (a Renderer::Surface) at window position
    /// (x, y), clipped to the viewport, mirrored when asked: the work of a
    /// queued blit.
    void BlitSurface(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                     int32_t width, int32_t height, bool horizontalFlip, bool verticalFlip);

    /// True when the driver's OpenGL extension list holds exactly the name.
    bool HasGLExtension(const char* name) const;
    /// The OpenGL, GLU and window-system extension lists.
    const std::vector<Core::String>& GetGLExtensions() const { return glExtensions_; }
    const std::vector<Core::String>& GetGLUExtensions() const { return gluExtensions_; }
    const std::vector<Core::String>& GetWGLExtensions() const { return wglExtensions_; }

    /// The unit that texture operations act on.
    int32_t GetActiveUnit() const { return activeUnit_; }
    /// Whether the driver offers multitexture, and with how many units.
    bool IsMultitextureSupported() const { return multitextureSupported_; }
    int32_t GetTextureUnitCount() const { return textureUnitCount_; }
    /// Whether the driver can set the swap interval.
    bool IsSwapControlSupported() const { return swapControlSupported_; }

protected:
    // Capabilities, detected from the driver once a context is current.
    bool multitextureSupported_ = false;
    int32_t textureUnitCount_ = 1;
    bool swapControlSupported_ = false;
    // The copies of SaveColors and RestoreColors.
    SavedColors savedColors_;

private:
    // Creates the current state of every kind with its default values.
    void CreateDefaultStates();
    // Construction steps that need the window and its context.
    void EnterFullScreenAtStart();
    void SetupPixelFormat();
    void CreateRenderingContext();
    void FillExtensions();
    void FillWGLExtensions();
    void WriteInformationFile() const;
    void DetectCapabilities();
    void SetFixedState();
    void SetStartMatrices();

    // Full-screen switching in each direction; false when nothing changed.
    bool EnterFullScreen();
    bool LeaveFullScreen();
    // Sends the v-sync flag as the swap interval when the driver has swap
    // control; false when the driver refused it.
    bool ApplyVSync();

    // Runs the pending draw with the stored primitive type.
    void RunPendingDraw();
    // Whether a clear of the depth (stencil) buffer to the value may be
    // left out: the fast draw route, and the buffer holds it everywhere.
    bool DepthHolds(float depth) const;
    bool StencilHolds(int32_t stencil) const;
    // Runs and empties the raster queue.
    void RunRasterQueue();
    // Loads view x world into OpenGL's modelview matrix.
    void LoadWorldView();

    // Selects unit for a texture operation: it becomes the active unit and
    // is selected in OpenGL when multitexture covers it; otherwise unit 0
    // is active and OpenGL is left alone.
    void SelectUnit(int32_t unit);
    // Records a texture unit's state, selects the unit and applies it.
    void SetTextureUnit(int32_t unit, const TexturingState& state, TexturingState& current);
    // Applies a texture unit's state to the texture of the active unit.
    void ApplyTextureUnit(const TexturingState& state);
    // Switches texture-coordinate generation of the active unit on or off.
    void ApplyCoordinateGeneration(const TexturingState& state);
    // Sends a light record to OpenGL light index.
    void ApplyLight(int32_t index, const LightParameters& parameters);

    Core::ObjectPtr textures_[TextureSlotCount];
    int32_t activeUnit_ = 0;
    // Texture unit states sample mipmapped textures through their mipmaps.
    bool mipmapping_ = true;
    Math::Color currentColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Core::ObjectPtr lights_[LightSlotCount];
    float textureGenerationPlane_[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The current state of every kind.
    Core::ObjectPtr material_;
    Core::ObjectPtr colorMask_;
    Core::ObjectPtr scissor_;
    Core::ObjectPtr alphaBlending_;
    Core::ObjectPtr alphaTesting_;
    Core::ObjectPtr culling_;
    Core::ObjectPtr fog_;
    Core::ObjectPtr filling_;
    Core::ObjectPtr shading_;
    Core::ObjectPtr depthBuffer_;
    Core::ObjectPtr stencilBuffer_;
    Core::ObjectPtr triangleOffset_;
    Core::ObjectPtr dithering_;
    Core::ObjectPtr point_;
    Core::ObjectPtr line_;
    Core::ObjectPtr textureUnits_[8];
    Core::ObjectPtr lighting_;
    Core::ObjectPtr normalizeNormals_;

    RendererSettings settings_;
    bool ownsTextureRegistry_ = false;
    // Read from the setting once, at construction.
    DrawRoute route_ = DrawRoute::Fast;
    // The window's client size in pixels, as last told or found (the
    // settings' size until then).
    int32_t drawableWidth_ = 0;
    int32_t drawableHeight_ = 0;
    // Asks the window system for the drawable's size, once a frame and
    // again after a resize is told, and, when it is not the one known,
    // forgets what was known of the buffers as a resize does: the driver
    // may make the new buffers a frame before the window's event arrives,
    // and makes them once a frame. Called before anything is answered or
    // left out on what the buffers hold.
    void FollowDrawableSize();
    // Asks the window system for the drawable's size now and follows it;
    // true when it is the size known (false without a window).
    bool AskDrawableSize();
    // Takes the size and forgets what was known of the buffers.
    void TakeDrawableSize(int32_t width, int32_t height);
    // Whether the window system has been asked since the last present or
    // told resize.
    bool drawableSizeAsked_ = false;
    // The depth and stencil buffers' contents, as far as known. By the fast
    // draw route a clear that would write what a buffer already holds
    // everywhere is left out.
    BufferContents bufferContents_;

    // Matrices and viewport.
    Math::Matrix4x4 worldMatrix_;
    Math::Matrix4x4 viewMatrix_;
    Math::Matrix4x4 worldViewMatrix_;
    Math::Matrix4x4 projectionMatrix_;
    Math::Matrix4x4 textureMatrices_[TextureMatrixCount];
    ViewportParameters viewport_;

    // Vertex input.
    Core::ObjectPtr vertexBuffers_[StreamCount];
    Core::ObjectPtr indexBuffer_;
    const float* vertexPointer_ = nullptr;
    const float* colorPointer_ = nullptr;
    const float* secondaryColorPointer_ = nullptr;
    const float* texCoordPointer_ = nullptr;
    const float* normalPointer_ = nullptr;
    const void* indexPointer_ = nullptr;
    bool indices16_ = false;
    int32_t pendingCount_ = 0;
    int32_t pendingFirst_ = 0;
    int32_t pendingLast_ = 0;
    // The vertices the pending draw's indices name, when known.
    bool pendingBounded_ = false;
    uint32_t pendingLowest_ = 0;
    uint32_t pendingHighest_ = 0;
    int32_t primitiveType_ = 4;

    // Queued blits, run by Present.
    std::list<Core::ObjectPtr> rasterQueue_;

    // Full-screen switching: the window's screen position to return to.
    int32_t savedWindowX_ = 0;
    int32_t savedWindowY_ = 0;

    // Line stipple.
    bool lineStipple_ = false;
    uint16_t lineStipplePattern_ = 0xAAAA;
    int32_t lineStippleFactor_ = 1;

    // The driver's extension lists.
    std::vector<Core::String> glExtensions_;
    std::vector<Core::String> gluExtensions_;
    std::vector<Core::String> wglExtensions_;

    Core::ObjectPtr renderingContext_;
    std::unique_ptr<ErrorLog> errorLog_;
};

} // namespace Renderer
