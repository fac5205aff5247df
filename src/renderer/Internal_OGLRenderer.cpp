#include "Internal_OGLRenderer.h"

#include "Internal_GLCodes.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DirectionalLight.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_ITexture.h"
#include "Renderer_LightParameters.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_Material.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_PointLight.h"
#include "Renderer_PointState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_SpotLight.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TextureUnit0State.h"
#include "Renderer_TextureUnit1State.h"
#include "Renderer_TextureUnit2State.h"
#include "Renderer_TextureUnit3State.h"
#include "Renderer_TextureUnit4State.h"
#include "Renderer_TextureUnit5State.h"
#include "Renderer_TextureUnit6State.h"
#include "Renderer_TextureUnit7State.h"
#include "Renderer_TriangleOffsetState.h"

#include <GL/glext.h>

namespace Renderer {

namespace {

const GLFunctions& GL()
{
    return GetGLFunctions();
}

// Enables or disables an OpenGL capability.
void Switch(GLenum capability, bool on)
{
    if (on)
        GL().Enable(capability);
    else
        GL().Disable(capability);
}

GLboolean Boolean(bool value)
{
    return value ? GL_TRUE : GL_FALSE;
}

struct ColorArray {
    float values[4];
};

ColorArray ToArray(const Math::Color& color)
{
    return ColorArray{{color.r, color.g, color.b, color.a}};
}

// The record that switches a light off: every default, not enabled.
const LightParameters& DefaultLightParameters()
{
    static const LightParameters parameters;
    return parameters;
}

// Fills the record from a light of a known kind; false for any other class.
bool FillLightParameters(const Core::Object* object, LightParameters& parameters)
{
    const Light* light = dynamic_cast<const Light*>(object);
    if (!light)
        return false;
    if (const auto* spot = dynamic_cast<const SpotLight*>(light)) {
        parameters.kind = 1;
        parameters.position = spot->position;
        parameters.direction = spot->direction;
        parameters.spotExponent = spot->exponent;
        parameters.spotCutoff = spot->cutoff;
        parameters.constantAttenuation = spot->constantAttenuation;
        parameters.linearAttenuation = spot->linearAttenuation;
        parameters.quadraticAttenuation = spot->quadraticAttenuation;
    } else if (const auto* point = dynamic_cast<const PointLight*>(light)) {
        parameters.kind = 0;
        parameters.position = point->position;
        parameters.constantAttenuation = point->constantAttenuation;
        parameters.linearAttenuation = point->linearAttenuation;
        parameters.quadraticAttenuation = point->quadraticAttenuation;
    } else if (const auto* directional = dynamic_cast<const DirectionalLight*>(light)) {
        parameters.kind = 2;
        parameters.direction = directional->direction;
    } else {
        return false;
    }
    parameters.ambient = light->ambient;
    parameters.diffuse = light->diffuse;
    parameters.specular = light->specular;
    parameters.enabled = light->enabled;
    return true;
}

} // namespace

OGLRenderer::OGLRenderer()
{
    const Math::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    material_ = CORE_NEW Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                                  black, black, 0.0f);
    colorMask_ = CORE_NEW ColorMaskState();
    scissor_ = CORE_NEW ScissorState();
    alphaBlending_ = CORE_NEW AlphaBlendingState();
    alphaTesting_ = CORE_NEW AlphaTestingState();
    culling_ = CORE_NEW CullingState();
    fog_ = CORE_NEW FogState(0, Math::Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 100.0f, 0.0f, false);
    filling_ = CORE_NEW FillingState();
    shading_ = CORE_NEW ShadingState();
    depthBuffer_ = CORE_NEW DepthBufferState();
    stencilBuffer_ = CORE_NEW StencilBufferState();
    triangleOffset_ = CORE_NEW TriangleOffsetState();
    dithering_ = CORE_NEW DitheringState();
    point_ = CORE_NEW PointState();
    line_ = CORE_NEW LineState();
    textureUnits_[0] = CORE_NEW TextureUnit0State();
    textureUnits_[1] = CORE_NEW TextureUnit1State();
    textureUnits_[2] = CORE_NEW TextureUnit2State();
    textureUnits_[3] = CORE_NEW TextureUnit3State();
    textureUnits_[4] = CORE_NEW TextureUnit4State();
    textureUnits_[5] = CORE_NEW TextureUnit5State();
    textureUnits_[6] = CORE_NEW TextureUnit6State();
    textureUnits_[7] = CORE_NEW TextureUnit7State();
    lighting_ = CORE_NEW LightingState();
    normalizeNormals_ = CORE_NEW NormalizeNormalsState();
}

OGLRenderer::~OGLRenderer() = default;

// --- Setters ---------------------------------------------------------------

void OGLRenderer::SetMaterial(const Material& state)
{
    *material_.GetAs<Material>() = state;
    const ColorArray ambient = ToArray(state.ambient), diffuse = ToArray(state.diffuse);
    const ColorArray specular = ToArray(state.specular), emission = ToArray(state.emission);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_SHININESS, &state.shininess);
}

void OGLRenderer::SetNormalizeNormals(const NormalizeNormalsState& state)
{
    *normalizeNormals_.GetAs<NormalizeNormalsState>() = state;
    Switch(GL_NORMALIZE, state.enabled);
}

void OGLRenderer::SetLighting(const LightingState& state)
{
    *lighting_.GetAs<LightingState>() = state;
    const ColorArray ambient = ToArray(state.ambient);
    Switch(GL_LIGHTING, state.enabled);
    GL().LightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.localViewer ? 1.0f : 0.0f);
    GL().LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values);
}

void OGLRenderer::SetTextureUnit7(const TextureUnit7State& state)
{
    SetTextureUnit(7, state, *textureUnits_[7].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit6(const TextureUnit6State& state)
{
    SetTextureUnit(6, state, *textureUnits_[6].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit5(const TextureUnit5State& state)
{
    SetTextureUnit(5, state, *textureUnits_[5].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit4(const TextureUnit4State& state)
{
    SetTextureUnit(4, state, *textureUnits_[4].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit3(const TextureUnit3State& state)
{
    SetTextureUnit(3, state, *textureUnits_[3].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit2(const TextureUnit2State& state)
{
    SetTextureUnit(2, state, *textureUnits_[2].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit1(const TextureUnit1State& state)
{
    SetTextureUnit(1, state, *textureUnits_[1].GetAs<TexturingState>());
}

void OGLRenderer::SetTextureUnit0(const TextureUnit0State& state)
{
    SetTextureUnit(0, state, *textureUnits_[0].GetAs<TexturingState>());
}

void OGLRenderer::SetLine(const LineState& state)
{
    *line_.GetAs<LineState>() = state;
    GL().LineWidth(state.width);
}

void OGLRenderer::SetPoint(const PointState& state)
{
    *point_.GetAs<PointState>() = state;
    GL().PointSize(state.size);
}

void OGLRenderer::SetDithering(const DitheringState& state)
{
    *dithering_.GetAs<DitheringState>() = state;
    Switch(GL_DITHER, state.enabled);
}

void OGLRenderer::SetTriangleOffset(const TriangleOffsetState& state)
{
    *triangleOffset_.GetAs<TriangleOffsetState>() = state;
    Switch(GL_POLYGON_OFFSET_FILL, state.enabled);
    GL().PolygonOffset(state.factor, state.units);
}

void OGLRenderer::SetStencilBuffer(const StencilBufferState& state)
{
    *stencilBuffer_.GetAs<StencilBufferState>() = state;
    Switch(GL_STENCIL_TEST, state.enabled);
    GL().StencilMask(state.writeMask);
    GL().StencilFunc(CompareFunctionToGL(state.function), state.reference, state.compareMask);
    GL().StencilOp(StencilOperationToGL(state.failOperation), StencilOperationToGL(state.depthFailOperation),
                   StencilOperationToGL(state.passOperation));
}

void OGLRenderer::SetDepthBuffer(const DepthBufferState& state)
{
    *depthBuffer_.GetAs<DepthBufferState>() = state;
    Switch(GL_DEPTH_TEST, state.test);
    GL().DepthMask(Boolean(state.writes));
    GL().DepthFunc(CompareFunctionToGL(state.function));
}

void OGLRenderer::SetShading(const ShadingState& state)
{
    *shading_.GetAs<ShadingState>() = state;
    GL().ShadeModel(ShadingModeToGL(state.mode));
}

void OGLRenderer::SetFilling(const FillingState& state)
{
    *filling_.GetAs<FillingState>() = state;
    GL().PolygonMode(GL_FRONT_AND_BACK, FillingModeToGL(state.mode));
}

void OGLRenderer::SetFog(const FogState& state)
{
    *fog_.GetAs<FogState>() = state;
    const ColorArray color = ToArray(state.color);
    Switch(GL_FOG, state.enabled);
    GL().Fogi(GL_FOG_MODE, static_cast<GLint>(FogModeToGL(state.mode)));
    GL().Fogfv(GL_FOG_COLOR, color.values);
    GL().Fogf(GL_FOG_DENSITY, state.density);
    GL().Fogf(GL_FOG_START, state.start);
    GL().Fogf(GL_FOG_END, state.end);
}

void OGLRenderer::SetCulling(const CullingState& state)
{
    *culling_.GetAs<CullingState>() = state;
    Switch(GL_CULL_FACE, state.enabled);
    GL().CullFace(CullingModeToGL(state.mode));
}

void OGLRenderer::SetAlphaTesting(const AlphaTestingState& state)
{
    *alphaTesting_.GetAs<AlphaTestingState>() = state;
    Switch(GL_ALPHA_TEST, state.enabled);
    GL().AlphaFunc(CompareFunctionToGL(state.function), state.reference);
}

void OGLRenderer::SetAlphaBlending(const AlphaBlendingState& state)
{
    *alphaBlending_.GetAs<AlphaBlendingState>() = state;
    Switch(GL_BLEND, state.enabled);
    GL().BlendFunc(BlendFactorToGL(state.sourceFactor), BlendFactorToGL(state.destinationFactor));
}

void OGLRenderer::SetScissor(const ScissorState& state)
{
    *scissor_.GetAs<ScissorState>() = state;
    Switch(GL_SCISSOR_TEST, state.enabled);
    GL().Scissor(state.x, state.y, state.width, state.height);
}

void OGLRenderer::SetColorMask(const ColorMaskState& state)
{
    *colorMask_.GetAs<ColorMaskState>() = state;
    GL().ColorMask(Boolean(state.red), Boolean(state.green), Boolean(state.blue), Boolean(state.alpha));
}

// --- Getters ---------------------------------------------------------------

void OGLRenderer::GetMaterial(Material& state)
{
    state = *material_.GetAs<Material>();
}

void OGLRenderer::GetNormalizeNormals(NormalizeNormalsState& state)
{
    state = *normalizeNormals_.GetAs<NormalizeNormalsState>();
}

void OGLRenderer::GetLighting(LightingState& state)
{
    state = *lighting_.GetAs<LightingState>();
}

void OGLRenderer::GetTextureUnit7(TextureUnit7State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[7].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit6(TextureUnit6State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[6].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit5(TextureUnit5State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[5].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit4(TextureUnit4State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[4].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit3(TextureUnit3State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[3].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit2(TextureUnit2State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[2].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit1(TextureUnit1State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[1].GetAs<TexturingState>();
}

void OGLRenderer::GetTextureUnit0(TextureUnit0State& state)
{
    static_cast<TexturingState&>(state) = *textureUnits_[0].GetAs<TexturingState>();
}

void OGLRenderer::GetLine(LineState& state)
{
    state = *line_.GetAs<LineState>();
}

void OGLRenderer::GetPoint(PointState& state)
{
    state = *point_.GetAs<PointState>();
}

void OGLRenderer::GetDithering(DitheringState& state)
{
    state = *dithering_.GetAs<DitheringState>();
}

void OGLRenderer::GetTriangleOffset(TriangleOffsetState& state)
{
    state = *triangleOffset_.GetAs<TriangleOffsetState>();
}

void OGLRenderer::GetStencilBuffer(StencilBufferState& state)
{
    state = *stencilBuffer_.GetAs<StencilBufferState>();
}

void OGLRenderer::GetDepthBuffer(DepthBufferState& state)
{
    state = *depthBuffer_.GetAs<DepthBufferState>();
}

void OGLRenderer::GetShading(ShadingState& state)
{
    state = *shading_.GetAs<ShadingState>();
}

void OGLRenderer::GetFilling(FillingState& state)
{
    state = *filling_.GetAs<FillingState>();
}

void OGLRenderer::GetFog(FogState& state)
{
    state = *fog_.GetAs<FogState>();
}

void OGLRenderer::GetCulling(CullingState& state)
{
    state = *culling_.GetAs<CullingState>();
}

void OGLRenderer::GetAlphaTesting(AlphaTestingState& state)
{
    state = *alphaTesting_.GetAs<AlphaTestingState>();
}

void OGLRenderer::GetAlphaBlending(AlphaBlendingState& state)
{
    state = *alphaBlending_.GetAs<AlphaBlendingState>();
}

void OGLRenderer::GetScissor(ScissorState& state)
{
    state = *scissor_.GetAs<ScissorState>();
}

void OGLRenderer::GetColorMask(ColorMaskState& state)
{
    state = *colorMask_.GetAs<ColorMaskState>();
}

// --- Texture units ---------------------------------------------------------

void OGLRenderer::SelectUnit(int32_t unit)
{
    if (multitextureSupported_ && unit >= 0 && unit < textureUnitCount_ && unit < TextureSlotCount) {
        activeUnit_ = unit;
        if (GL().ActiveTextureARB)
            GL().ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    } else {
        activeUnit_ = 0;
    }
}

void OGLRenderer::SetTextureUnit(int32_t unit, const TexturingState& state, TexturingState& current)
{
    current = state;
    SelectUnit(unit);
    ApplyTextureUnit(state);
}

void OGLRenderer::ApplyTextureUnit(const TexturingState& state)
{
    const ITexture* texture = textures_[activeUnit_].GetAs<ITexture>();
    if (!texture)
        return;
    const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    const bool mipmaps = texture->HasMipmaps();
    Switch(target, state.enabled);
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER,
                       static_cast<GLint>(MagnificationFilterToGL(state.filter)));
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER,
                       static_cast<GLint>(MinificationFilterToGL(state.filter, mipmaps)));
    GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                 static_cast<GLint>(TextureEnvironmentModeToGL(state.environmentMode)));
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(TextureWrapModeToGL(state.wrapS)));
    if (!state.oneDimensional)
        GL().TexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(TextureWrapModeToGL(state.wrapT)));
    ApplyCoordinateGeneration(state);
}

void OGLRenderer::ApplyCoordinateGeneration(const TexturingState& state)
{
    static const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum switches[4]
        = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    static const float identityPlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    if (state.oneDimensional) {
        Switch(GL_TEXTURE_GEN_S, state.generation);
        if (state.generation) {
            GL().TexGenfv(GL_S, GL_OBJECT_PLANE, textureGenerationPlane_);
            GL().TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        }
        return;
    }
    for (GLenum capability : switches)
        Switch(capability, state.generation);
    if (!state.generation)
        return;
    for (int i = 0; i < 4; ++i)
        GL().TexGenfv(coordinates[i], GL_EYE_PLANE, identityPlanes[i]);
    for (GLenum coordinate : coordinates)
        GL().TexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
}

void OGLRenderer::SetTexture(int32_t unit, const Core::ObjectPtr& texture)
{
    if (unit < 0 || unit >= TextureSlotCount)
        return;
    SelectUnit(unit);
    textures_[unit] = dynamic_cast<ITexture*>(texture.Get());
    if (const ITexture* bound = textures_[unit].GetAs<ITexture>()) {
        GL().BindTexture(bound->GetType() == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D, bound->GetHandle());
    } else {
        GL().BindTexture(GL_TEXTURE_1D, 0);
        GL().BindTexture(GL_TEXTURE_2D, 0);
    }
}

Core::ObjectPtr OGLRenderer::GetTexture(int32_t unit)
{
    if (unit < 0 || unit >= TextureSlotCount)
        return Core::ObjectPtr();
    return textures_[unit];
}

// --- Lights ----------------------------------------------------------------

void OGLRenderer::SetLight(int32_t index, const Core::ObjectPtr& light)
{
    if (index < 0 || index >= LightSlotCount)
        return;
    lights_[index] = light;
    if (!light) {
        ApplyLight(index, DefaultLightParameters());
        return;
    }
    LightParameters parameters;
    if (FillLightParameters(light.Get(), parameters))
        ApplyLight(index, parameters);
}

Core::ObjectPtr OGLRenderer::GetLight(int32_t index)
{
    if (index < 0 || index >= LightSlotCount)
        return Core::ObjectPtr();
    return lights_[index];
}

void OGLRenderer::ApplyLight(int32_t index, const LightParameters& parameters)
{
    if (index < 0 || index >= LightSlotCount)
        return;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    const ColorArray ambient = ToArray(parameters.ambient), diffuse = ToArray(parameters.diffuse);
    const ColorArray specular = ToArray(parameters.specular);
    Switch(light, parameters.enabled);
    GL().Lightfv(light, GL_AMBIENT, ambient.values);
    GL().Lightfv(light, GL_DIFFUSE, diffuse.values);
    GL().Lightfv(light, GL_SPECULAR, specular.values);
    if (parameters.kind == 2) {
        // Towards the light, at infinity.
        const Math::Vector3& d = parameters.direction;
        const float position[4] = {0.0f - d.x, 0.0f - d.y, 0.0f - d.z, 0.0f};
        GL().Lightfv(light, GL_POSITION, position);
        return;
    }
    const Math::Vector3& p = parameters.position;
    const float position[4] = {p.x, p.y, p.z, 1.0f};
    GL().Lightfv(light, GL_POSITION, position);
    if (parameters.kind == 1) {
        const Math::Vector3& d = parameters.direction;
        const float direction[3] = {d.x, d.y, d.z};
        GL().Lightf(light, GL_SPOT_CUTOFF, parameters.spotCutoff);
        GL().Lightfv(light, GL_SPOT_DIRECTION, direction);
        GL().Lightfv(light, GL_SPOT_EXPONENT, &parameters.spotExponent);
    } else if (parameters.kind == 0) {
        GL().Lightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    GL().Lightfv(light, GL_CONSTANT_ATTENUATION, &parameters.constantAttenuation);
    GL().Lightfv(light, GL_LINEAR_ATTENUATION, &parameters.linearAttenuation);
    GL().Lightfv(light, GL_QUADRATIC_ATTENUATION, &parameters.quadraticAttenuation);
}

// --- Texture generation, colour, information --------------------------------

void OGLRenderer::SetTextureGenerationPlane(float a, float b, float c, float d)
{
    textureGenerationPlane_[0] = a;
    textureGenerationPlane_[1] = b;
    textureGenerationPlane_[2] = c;
    textureGenerationPlane_[3] = d;
}

void OGLRenderer::SetCurrentColor(const Math::Color& color)
{
    currentColor_ = color;
    GL().Color4f(color.r, color.g, color.b, color.a);
}

Math::Color OGLRenderer::GetCurrentColor()
{
    return currentColor_;
}

RendererInfo OGLRenderer::GetRendererInfo()
{
    return RendererInfo{false, 1, false};
}

} // namespace Renderer
