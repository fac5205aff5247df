#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Renderer_IRenderer.h"

#include <cstdint>

namespace Renderer {

class TexturingState;
struct LightParameters;

/// The renderer on OpenGL 1.x's fixed-function pipeline. It keeps one
/// current state object of every kind as its record of OpenGL's settings;
/// a setter copies the given values into that record and re-issues all of
/// the kind's OpenGL calls, a getter copies the record out. The recorded
/// defaults are not sent at construction: they reach OpenGL when a
/// technique restores them after drawing.
class OGLRenderer : public IRenderer {
public:
    /// Number of texture slots.
    static constexpr int32_t TextureSlotCount = 32;
    /// Number of light slots.
    static constexpr int32_t LightSlotCount = 8;

    /// A renderer whose every current state holds the default values.
    OGLRenderer();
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
    void SetCurrentColor(const Math::Color& color) override;
    Math::Color GetCurrentColor() override;
    /// Always (false, 1, false).
    RendererInfo GetRendererInfo() override;

    /// The unit that texture operations act on.
    int32_t GetActiveUnit() const { return activeUnit_; }

protected:
    // Capabilities, detected from the driver once a context is current.
    bool multitextureSupported_ = false;
    int32_t textureUnitCount_ = 1;

private:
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
};

} // namespace Renderer
