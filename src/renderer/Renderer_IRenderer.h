#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Renderer_RendererInfo.h"

#include <cstdint>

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

    /// Stores the current vertex colour and sends it to OpenGL.
    virtual void SetCurrentColor(const Math::Color& color) = 0;
    /// The stored current vertex colour.
    virtual Math::Color GetCurrentColor() = 0;

    /// A constant description of the renderer.
    virtual RendererInfo GetRendererInfo() = 0;
};

/// A new reference to the current renderer, empty when there is none.
/// States, techniques and passes apply themselves through it.
Core::ObjectPtr GetRenderer();

/// Records the renderer that GetRenderer names from now on (no reference
/// is taken); the renderer's creation calls it. A renderer that is
/// destroyed while current stops being current.
void SetCurrentRenderer(IRenderer* renderer);

} // namespace Renderer
