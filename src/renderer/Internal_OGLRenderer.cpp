/*
 * Drives fixed-function OpenGL for the engine's renderer. Each Set* call first stores a copy of
 * the state in a held object, then sends it to GL through the code tables, so the matching Get*
 * returns that copy and never queries GL. Construction with a window must run in a fixed order:
 * full screen, pixel format, context, extension lists, capabilities, vertical sync, fixed state,
 * matrices, viewport, because later steps query GL or read what earlier ones filled.
 * bufferContents_ records what the depth and stencil buffers are known to hold, so that clears can
 * be skipped on the Fast route; Draw calls, resizes and full-screen switches update or forget that
 * record. Geometry is drawn from client-array pointers (Draw, DrawRange) or from bound buffers
 * (DrawPrimitives, DrawIndexedPrimitives), while DrawSurface only queues raster commands that
 * Present runs before swapping.
 */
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
#include "Renderer_GLStateFilter.h"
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

#include "PAL_Window.h"
#include "Renderer_Adapter.h"
#include "Renderer_Diagnostics.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_DrawSurfaceCommand.h"
#include "Renderer_IndexBuffer.h"
#include "Renderer_IntRect.h"
#include "Renderer_OpenGLExtensions.h"
#include "Renderer_PixelFormat.h"
#include "Renderer_RenderingContext.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureRegistry.h"
#include "Renderer_VertexBuffer.h"

#include <GL/glext.h>
#include <algorithm>
#include <cstdint>

namespace Renderer {

namespace {

// Every GL call in this file goes through the function table from GetGLFunctions; this helper only
// shortens the call sites.
const GLFunctions& GL()
{
    return GetGLFunctions();
}

// Enables or disables an OpenGL capability.
void Switch(GLenum capability, bool on)
{
    // Setters use this for flags like GL_FOG or GL_LIGHTn, so the capability always ends up
    // matching the bool in the stored state.
    if (on)
        GL().Enable(capability);
    else
        GL().Disable(capability);
}

// ColorMask and DepthMask take GLboolean; this maps the state's bools to GL_TRUE or GL_FALSE.
GLboolean Boolean(bool value)
{
    return value ? GL_TRUE : GL_FALSE;
}

// Four floats in r, g, b, a order, the layout that the fv calls (Materialfv, Lightfv, Fogfv,
// LightModelfv) read through a pointer.
struct ColorArray {
    float values[4];
};

ColorArray ToArray(const Math::Color& color)
{
    // The callers keep the result in a local, so the array outlives the GL call that reads it.
    return ColorArray{{color.r, color.g, color.b, color.a}};
}

// The record that switches a light off: every default, not enabled.
const LightParameters& DefaultLightParameters()
{
    // Built once on first use from LightParameters' default values; SetLight passes it to
    // ApplyLight when a slot is emptied.
    static const LightParameters parameters;
    return parameters;
}

// Fills the record from a light of a known kind; false for any other class.
bool FillLightParameters(const Core::Object* object, LightParameters& parameters)
{
    // A null object also fails this cast, so FillLightParameters returns false for it as well.
    const Light* light = dynamic_cast<const Light*>(object);
    if (!light)
        return false;
    if (const auto* spot = dynamic_cast<const SpotLight*>(light)) {
        // Kind codes are what ApplyLight branches on: 1 spot, 0 point, 2 directional.
        parameters.kind = 1;
        parameters.position = spot->position;
        parameters.direction = spot->direction;
        parameters.spotExponent = spot->exponent;
        parameters.spotCutoff = spot->cutoff;
        parameters.constantAttenuation = spot->constantAttenuation;
        parameters.linearAttenuation = spot->linearAttenuation;
        parameters.quadraticAttenuation = spot->quadraticAttenuation;
    } else if (const auto* point = dynamic_cast<const PointLight*>(light)) {
        // A point light leaves direction and the spot fields at whatever the caller's record held;
        // SetLight passes a freshly built record, so they keep their defaults.
        parameters.kind = 0;
        parameters.position = point->position;
        parameters.constantAttenuation = point->constantAttenuation;
        parameters.linearAttenuation = point->linearAttenuation;
        parameters.quadraticAttenuation = point->quadraticAttenuation;
    } else if (const auto* directional = dynamic_cast<const DirectionalLight*>(light)) {
        // A directional light sets only its direction; ApplyLight returns before reading position
        // or attenuation for kind 2.
        parameters.kind = 2;
        parameters.direction = directional->direction;
    } else {
        return false;
    }
    // Colours and the enabled flag come from the common Light base and are filled for all three
    // kinds.
    parameters.ambient = light->ambient;
    parameters.diffuse = light->diffuse;
    parameters.specular = light->specular;
    parameters.enabled = light->enabled;
    return true;
}

} // namespace

// Delegates, so a default-built renderer has no window and skips every GL setup step in the main
// constructor.
OGLRenderer::OGLRenderer()
    : OGLRenderer(RendererSettings())
{
}

// The drawable size starts at the requested settings size and is corrected only when
// AskDrawableSize queries the window system.
OGLRenderer::OGLRenderer(const RendererSettings& settings)
    : settings_(settings), route_(DrawRouteFromSetting()), drawableWidth_(settings.width),
      drawableHeight_(settings.height)
{
    // The state filter is told the route at once, so it matches route_ from the first draw.
    SetFilterRoute(route_);
    // viewport_ is stored here without a GL call, so BlitSurface, Project and RunRasterQueue have
    // a size even when there is no window.
    viewport_ = ViewportParameters{0, 0, settings_.width, settings_.height, 0.0f, 1.0f};
    // The buffer-contents record needs the window size to judge whether a clear or scissor covers
    // the whole buffer.
    bufferContents_.SetWindowSize(settings_.width, settings_.height);
    errorLog_ = std::make_unique<ErrorLog>();
    // Runs before the window branch, so every held state object exists even without a context; no
    // GL call is made here, so GL keeps driver defaults until a setter runs.
    CreateDefaultStates();
    if (settings_.window) {
        EnterFullScreenAtStart();
        SetupPixelFormat();
        CreateRenderingContext();
        // The context must be current before FillExtensions, because that step and everything
        // after it query GL.
        renderingContext_.GetAs<RenderingContext>()->MakeCurrent(nullptr);
        // Must precede DetectCapabilities, which searches glExtensions_ through HasGLExtension.
        FillExtensions();
        DetectCapabilities();
        // If the driver refuses the interval, the setting is stored as off, so IsVSync reports
        // what is actually in force.
        if (!ApplyVSync())
            settings_.verticalSync = false;
        SetFixedState();
        SetStartMatrices();
        // Unlike the assignment above, this call also sends the viewport and depth range to GL,
        // now that a context exists.
        SetViewport(ViewportParameters{0, 0, settings_.width, settings_.height, 0.0f, 1.0f});
    }
    // The flag records whether this renderer created the texture registry; the destructor destroys
    // the registry only in that case.
    ownsTextureRegistry_ = CreateTextureRegistry();
}

void OGLRenderer::CreateDefaultStates()
{
    // Ambient 0.2 grey, diffuse 0.8 grey, specular and emission black and shininess 0 are OpenGL's
    // own default material values, so the held copy matches GL before any SetMaterial.
    const Math::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    material_ = CORE_NEW Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                                  black, black, 0.0f);
    colorMask_ = CORE_NEW ColorMaskState();
    scissor_ = CORE_NEW ScissorState();
    alphaBlending_ = CORE_NEW AlphaBlendingState();
    alphaTesting_ = CORE_NEW AlphaTestingState();
    culling_ = CORE_NEW CullingState();
    // Fog mode code 0 is linear in FogModeToGL; the colour is opaque white and the last flag is
    // false.
    fog_ = CORE_NEW FogState(0, Math::Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 100.0f, 0.0f, false);
    filling_ = CORE_NEW FillingState();
    shading_ = CORE_NEW ShadingState();
    depthBuffer_ = CORE_NEW DepthBufferState();
    stencilBuffer_ = CORE_NEW StencilBufferState();
    triangleOffset_ = CORE_NEW TriangleOffsetState();
    dithering_ = CORE_NEW DitheringState();
    point_ = CORE_NEW PointState();
    line_ = CORE_NEW LineState();
    // Each slot holds its own unit class; the setters and getters reach them only through their
    // TexturingState base.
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

OGLRenderer::~OGLRenderer()
{
    // The registry goes first, while the rendering context still exists.
    if (ownsTextureRegistry_)
        DestroyTextureRegistry();
    // savedColors_ is released before renderingContext_ is reset, so its release runs while the
    // context is still alive.
    if (renderingContext_)
        savedColors_.Release();
    renderingContext_.Reset();
    // Only a windowed renderer that is still in full screen asks the adapter to restore the
    // display mode.
    if (settings_.fullScreen && settings_.window) {
        const Core::ObjectPtr adapter = GetAdapter();
        if (adapter)
            adapter.GetAs<Adapter>()->SetFullScreen(false, settings_.window->GetHandle());
    }
    // The error log is dropped last, after every other teardown step.
    errorLog_.reset();
}

// --- Setters ---------------------------------------------------------------

void OGLRenderer::SetMaterial(const Material& state)
{
    *material_.GetAs<Material>() = state;
    // GL takes colours by pointer, so each colour is copied into a float array that lives until
    // the end of the method.
    const ColorArray ambient = ToArray(state.ambient), diffuse = ToArray(state.diffuse);
    const ColorArray specular = ToArray(state.specular), emission = ToArray(state.emission);
    // GL_FRONT_AND_BACK sets both faces, which two-sided lighting from SetFixedState uses.
    GL().Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.values);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission.values);
    // Shininess is a single float passed by address.
    GL().Materialfv(GL_FRONT_AND_BACK, GL_SHININESS, &state.shininess);
}

void OGLRenderer::SetNormalizeNormals(const NormalizeNormalsState& state)
{
    *normalizeNormals_.GetAs<NormalizeNormalsState>() = state;
    // GL_NORMALIZE rescales normals after the modelview transform; the stored flag is copied
    // first, so GetNormalizeNormals returns it whether or not GL has a context.
    Switch(GL_NORMALIZE, state.enabled);
}

void OGLRenderer::SetLighting(const LightingState& state)
{
    *lighting_.GetAs<LightingState>() = state;
    const ColorArray ambient = ToArray(state.ambient);
    Switch(GL_LIGHTING, state.enabled);
    // The bool is sent as 1.0 or 0.0.
    GL().LightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.localViewer ? 1.0f : 0.0f);
    GL().LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values);
}

void OGLRenderer::SetTextureUnit7(const TextureUnit7State& state)
{
    // Assigning through the TexturingState reference copies only the base part of the state into
    // the held unit object; the same holds for each of the unit setters below.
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
    // Unit 0 is also the one SelectUnit falls back to when a unit cannot be selected.
    SetTextureUnit(0, state, *textureUnits_[0].GetAs<TexturingState>());
}

void OGLRenderer::SetLine(const LineState& state)
{
    *line_.GetAs<LineState>() = state;
    // The width is stored as given; any clamping by the driver is not reflected in GetLine.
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
    // The offset applies to filled polygons only, not to lines or points.
    Switch(GL_POLYGON_OFFSET_FILL, state.enabled);
    GL().PolygonOffset(state.factor, state.units);
}

void OGLRenderer::SetStencilBuffer(const StencilBufferState& state)
{
    *stencilBuffer_.GetAs<StencilBufferState>() = state;
    Switch(GL_STENCIL_TEST, state.enabled);
    // The write mask is set, then the record is told whether the test is on and which bits draws
    // may change; without this, a skipped clear could leave a stencil value the record no longer
    // matches.
    GL().StencilMask(state.writeMask);
    bufferContents_.SetStencilState(state.enabled, state.writeMask);
    // Codes go through CompareFunctionToGL; for example function 7 becomes GL_ALWAYS and 0 becomes
    // GL_NEVER.
    GL().StencilFunc(CompareFunctionToGL(state.function), state.reference, state.compareMask);
    // glStencilOp takes the operations in the order stencil-fail, depth-fail, pass.
    GL().StencilOp(StencilOperationToGL(state.failOperation), StencilOperationToGL(state.depthFailOperation),
                   StencilOperationToGL(state.passOperation));
}

void OGLRenderer::SetDepthBuffer(const DepthBufferState& state)
{
    *depthBuffer_.GetAs<DepthBufferState>() = state;
    Switch(GL_DEPTH_TEST, state.test);
    GL().DepthMask(Boolean(state.writes));
    // The record learns whether later draws can change depth, which DepthHolds depends on.
    bufferContents_.SetDepthState(state.test, state.writes);
    GL().DepthFunc(CompareFunctionToGL(state.function));
}

void OGLRenderer::SetShading(const ShadingState& state)
{
    *shading_.GetAs<ShadingState>() = state;
    // ShadingModeToGL gives smooth for code 1 and flat for every other code.
    GL().ShadeModel(ShadingModeToGL(state.mode));
}

void OGLRenderer::SetFilling(const FillingState& state)
{
    *filling_.GetAs<FillingState>() = state;
    // FillingModeToGL: 0 points, 1 lines, anything else filled, for both faces.
    GL().PolygonMode(GL_FRONT_AND_BACK, FillingModeToGL(state.mode));
}

void OGLRenderer::SetFog(const FogState& state)
{
    *fog_.GetAs<FogState>() = state;
    const ColorArray color = ToArray(state.color);
    Switch(GL_FOG, state.enabled);
    // glFogi takes the mode as an integer, hence the cast of the enum.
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
    // The face is set even while culling is off, so enabling it later uses the stored mode.
    GL().CullFace(CullingModeToGL(state.mode));
}

void OGLRenderer::SetAlphaTesting(const AlphaTestingState& state)
{
    *alphaTesting_.GetAs<AlphaTestingState>() = state;
    Switch(GL_ALPHA_TEST, state.enabled);
    // The reference value is passed as stored; GL compares each fragment's alpha against it.
    GL().AlphaFunc(CompareFunctionToGL(state.function), state.reference);
}

void OGLRenderer::SetAlphaBlending(const AlphaBlendingState& state)
{
    *alphaBlending_.GetAs<AlphaBlendingState>() = state;
    Switch(GL_BLEND, state.enabled);
    // An out-of-table code maps to GL_ZERO for either factor.
    GL().BlendFunc(BlendFactorToGL(state.sourceFactor), BlendFactorToGL(state.destinationFactor));
}

void OGLRenderer::SetScissor(const ScissorState& state)
{
    *scissor_.GetAs<ScissorState>() = state;
    Switch(GL_SCISSOR_TEST, state.enabled);
    // GL clears honour the scissor test, so the record gets the rectangle along with the flag.
    GL().Scissor(state.x, state.y, state.width, state.height);
    bufferContents_.SetScissor(state.enabled, state.x, state.y, state.width, state.height);
}

void OGLRenderer::SetColorMask(const ColorMaskState& state)
{
    *colorMask_.GetAs<ColorMaskState>() = state;
    // Each channel's bool becomes a GLboolean.
    GL().ColorMask(Boolean(state.red), Boolean(state.green), Boolean(state.blue), Boolean(state.alpha));
}

// --- Getters ---------------------------------------------------------------

void OGLRenderer::GetMaterial(Material& state)
{
    // Returns the stored copy, not GL's current value.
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
    // Only the TexturingState part of the caller's object is overwritten; fields of the unit class
    // itself are left as they were.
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
    // Selection needs multitexture support and a unit below both the driver's count and the slot
    // count. For example, with textureUnitCount_ 4, SelectUnit(6) sets activeUnit_ to 0 and makes
    // no GL call, so GL's active unit stays where it was.
    if (multitextureSupported_ && unit >= 0 && unit < textureUnitCount_ && unit < TextureSlotCount) {
        activeUnit_ = unit;
        // activeUnit_ is updated even when the function pointer is missing; then only the
        // renderer's idea of the active unit changes.
        if (GL().ActiveTextureARB)
            GL().ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    } else {
        activeUnit_ = 0;
    }
}

void OGLRenderer::SetTextureUnit(int32_t unit, const TexturingState& state, TexturingState& current)
{
    // The request is stored before the unit is selected, so the getter returns it even if no GL
    // call follows.
    current = state;
    SelectUnit(unit);
    ApplyTextureUnit(state);
}

void OGLRenderer::ApplyTextureUnit(const TexturingState& state)
{
    // Without a texture in the active unit's slot, nothing reaches GL, not even the enable switch.
    const ITexture* texture = textures_[activeUnit_].GetAs<ITexture>();
    if (!texture)
        return;
    // The target comes from the state's flag, not from the texture's type, so the parameters go to
    // whatever texture is bound on that target.
    const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    // Mipmapped filtering is used only when the texture has mipmaps and mipmapping_ is on. For
    // example filter 1 gives GL_LINEAR_MIPMAP_LINEAR with both, and GL_LINEAR otherwise.
    const bool mipmaps = texture->HasMipmaps() && mipmapping_;
    Switch(target, state.enabled);
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER,
                       static_cast<GLint>(MagnificationFilterToGL(state.filter)));
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER,
                       static_cast<GLint>(MinificationFilterToGL(state.filter, mipmaps)));
    // The environment mode belongs to the active texture unit, which SelectUnit chose.
    GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                 static_cast<GLint>(TextureEnvironmentModeToGL(state.environmentMode)));
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(TextureWrapModeToGL(state.wrapS)));
    // A one-dimensional texture has no T coordinate, so only S wrap is set for it.
    if (!state.oneDimensional)
        GL().TexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(TextureWrapModeToGL(state.wrapT)));
    ApplyCoordinateGeneration(state);
}

void OGLRenderer::ApplyCoordinateGeneration(const TexturingState& state)
{
    // Parallel tables: entry i of coordinates, switches and identityPlanes belong to the same
    // coordinate.
    static const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum switches[4]
        = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    static const float identityPlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // One-dimensional textures generate only S, in object-linear mode, from the plane last given
    // to SetTextureGenerationPlane; the plane must be set before this state is applied.
    if (state.oneDimensional) {
        Switch(GL_TEXTURE_GEN_S, state.generation);
        if (state.generation) {
            GL().TexGenfv(GL_S, GL_OBJECT_PLANE, textureGenerationPlane_);
            GL().TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        }
        return;
    }
    // All four generation switches follow the flag, so turning generation off clears any left by
    // an earlier state.
    for (GLenum capability : switches)
        Switch(capability, state.generation);
    if (!state.generation)
        return;
    // OpenGL transforms eye planes by the inverse of the modelview matrix current at this call, so
    // the identity planes make s, t, r, q equal the eye-space x, y, z, w as of the world and view
    // matrices loaded now.
    for (int i = 0; i < 4; ++i)
        GL().TexGenfv(coordinates[i], GL_EYE_PLANE, identityPlanes[i]);
    for (GLenum coordinate : coordinates)
        GL().TexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
}

void OGLRenderer::SetTexture(int32_t unit, const Core::ObjectPtr& texture)
{
    // Out-of-range units are ignored; no slot or binding changes.
    if (unit < 0 || unit >= TextureSlotCount)
        return;
    // The unit is selected first so the bind goes to that unit's target.
    SelectUnit(unit);
    // An object that is not an ITexture is stored as an empty pointer and counts as no texture.
    textures_[unit] = dynamic_cast<ITexture*>(texture.Get());
    if (const ITexture* bound = textures_[unit].GetAs<ITexture>()) {
        // Type 1 binds to GL_TEXTURE_2D; any other type binds to GL_TEXTURE_1D.
        GL().BindTexture(bound->GetType() == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D, bound->GetHandle());
    } else {
        // With no texture, both targets are unbound, since the previous texture's dimension is not
        // known.
        GL().BindTexture(GL_TEXTURE_1D, 0);
        GL().BindTexture(GL_TEXTURE_2D, 0);
    }
}

Core::ObjectPtr OGLRenderer::GetTexture(int32_t unit)
{
    // An out-of-range unit yields an empty pointer.
    if (unit < 0 || unit >= TextureSlotCount)
        return Core::ObjectPtr();
    return textures_[unit];
}

// --- Lights ----------------------------------------------------------------

void OGLRenderer::SetLight(int32_t index, const Core::ObjectPtr& light)
{
    // Indices outside the light slots are ignored.
    if (index < 0 || index >= LightSlotCount)
        return;
    // The object is stored even when it is not a known light kind; in that case GL keeps the
    // slot's previous light settings.
    lights_[index] = light;
    if (!light) {
        // An empty slot sends the default record, which turns the GL light off.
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
    // The GL_LIGHTn constants are consecutive, so index 3 becomes GL_LIGHT3.
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    const ColorArray ambient = ToArray(parameters.ambient), diffuse = ToArray(parameters.diffuse);
    const ColorArray specular = ToArray(parameters.specular);
    // The light is switched before its parameters are sent, so a disabled light still receives
    // colours and position.
    Switch(light, parameters.enabled);
    GL().Lightfv(light, GL_AMBIENT, ambient.values);
    GL().Lightfv(light, GL_DIFFUSE, diffuse.values);
    GL().Lightfv(light, GL_SPECULAR, specular.values);
    if (parameters.kind == 2) {
        // Towards the light, at infinity.
        const Math::Vector3& d = parameters.direction;
        // A w of 0 makes the light directional. For example, direction (0, -1, 0) is sent as
        // position (0, 1, 0, 0). GL transforms the position by the modelview matrix current at
        // this call.
        const float position[4] = {0.0f - d.x, 0.0f - d.y, 0.0f - d.z, 0.0f};
        GL().Lightfv(light, GL_POSITION, position);
        return;
    }
    const Math::Vector3& p = parameters.position;
    // A w of 1 makes the light positional, at the stored point.
    const float position[4] = {p.x, p.y, p.z, 1.0f};
    GL().Lightfv(light, GL_POSITION, position);
    if (parameters.kind == 1) {
        const Math::Vector3& d = parameters.direction;
        const float direction[3] = {d.x, d.y, d.z};
        // The cutoff is in degrees, followed by the direction and the exponent; the exponent is
        // passed by address.
        GL().Lightf(light, GL_SPOT_CUTOFF, parameters.spotCutoff);
        GL().Lightfv(light, GL_SPOT_DIRECTION, direction);
        GL().Lightfv(light, GL_SPOT_EXPONENT, &parameters.spotExponent);
    } else if (parameters.kind == 0) {
        // A cutoff of 180 is OpenGL's value for no spot cone, so a slot that held a spot light
        // stops acting as one.
        GL().Lightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    // Attenuation applies to spot and point lights; the directional branch returned before
    // reaching it.
    GL().Lightfv(light, GL_CONSTANT_ATTENUATION, &parameters.constantAttenuation);
    GL().Lightfv(light, GL_LINEAR_ATTENUATION, &parameters.linearAttenuation);
    GL().Lightfv(light, GL_QUADRATIC_ATTENUATION, &parameters.quadraticAttenuation);
}

// --- Texture generation, colour, information --------------------------------

void OGLRenderer::SetTextureGenerationPlane(float a, float b, float c, float d)
{
    // Only stored; GL receives the plane the next time a one-dimensional texture state is applied
    // with generation on.
    textureGenerationPlane_[0] = a;
    textureGenerationPlane_[1] = b;
    textureGenerationPlane_[2] = c;
    textureGenerationPlane_[3] = d;
}

void OGLRenderer::SetCurrentColor(const Math::Color& color)
{
    // The colour is cached so GetCurrentColor can return it without a GL query.
    currentColor_ = color;
    GL().Color4f(color.r, color.g, color.b, color.a);
}

Math::Color OGLRenderer::GetCurrentColor()
{
    return currentColor_;
}

bool OGLRenderer::SaveColors(const ViewportParameters& area)
{
    // The scissor flag tells the saved copy whether the test is on while it saves.
    return savedColors_.Save(area, scissor_.GetAs<ScissorState>()->enabled);
}

bool OGLRenderer::RestoreColors()
{
    // Any pending size query runs first, so a resize found here has already cleared the record
    // before it is read below.
    FollowDrawableSize();
    // What the depth and stencil buffers are known to hold: the frame's
    // clears that would write it again have been left out.
    float depth = 0.0f;
    int32_t stencil = 0;
    // The known values are captured before Restore and AskDrawableSize, because a size change
    // found there calls TakeDrawableSize, which forgets them.
    const bool depthKnown = bufferContents_.IsDepthUniform(depth);
    const bool stencilKnown = bufferContents_.IsStencilUniform(stencil);
    // A failed restore reports false at once and leaves the buffers alone.
    if (!savedColors_.Restore(scissor_.GetAs<ScissorState>()->enabled))
        return false;
    // The driver may have made the window's buffers anew since the frame
    // began, at the size the window has now (at a call that checks them, the
    // copy's own included): the window system is asked once the copy is
    // back. On any size but the copy's the copy is forgotten, the depth and
    // stencil buffers are cleared to what they were known to hold (the new
    // ones hold anything), and the caller draws over the copy whole.
    if (settings_.window == nullptr || AskDrawableSize())
        return true;
    // After TakeDrawableSize has forgotten the record, DepthHolds is false, so this clear is
    // actually issued.
    if (depthKnown)
        ClearDepthBuffer(depth);
    if (stencilKnown)
        ClearStencilBuffer(stencil);
    // False tells the caller the copy is gone and the whole area must be drawn again.
    return false;
}

void OGLRenderer::SetDrawRoute(DrawRoute route)
{
    route_ = route;
    // The filter follows the new route; DepthHolds and StencilHolds skip clears only on
    // DrawRoute::Fast.
    SetFilterRoute(route);
}

void OGLRenderer::WindowResized(int32_t width, int32_t height)
{
    // The given size is taken at once, and the record of buffer contents and the saved copy are
    // forgotten.
    TakeDrawableSize(width, height);
    // The size told may be older than the window system's.
    drawableSizeAsked_ = false;
}

void OGLRenderer::TakeDrawableSize(int32_t width, int32_t height)
{
    // A new drawable size means new buffers, so both the contents record and the saved colours are
    // forgotten.
    drawableWidth_ = width;
    drawableHeight_ = height;
    bufferContents_.SetWindowSize(width, height);
    bufferContents_.Forget();
    savedColors_.Forget();
}

void OGLRenderer::FollowDrawableSize()
{
    // Asks the window system at most once until Present or WindowResized clears the flag.
    if (!drawableSizeAsked_)
        AskDrawableSize();
}

bool OGLRenderer::AskDrawableSize()
{
    // Without a window handle nothing is asked and the result is false.
    SDL_Window* handle = settings_.window ? settings_.window->GetHandle() : nullptr;
    if (handle == nullptr)
        return false;
    // The flag is set before the query, so a size change found now is not asked about again this
    // frame.
    drawableSizeAsked_ = true;
    // The outputs start at the known size, so a query that writes nothing counts as no change.
    int width = drawableWidth_, height = drawableHeight_;
    GL().GetDrawableSize(handle, &width, &height);
    // Same size: the buffers and the record stay valid.
    if (width == drawableWidth_ && height == drawableHeight_)
        return true;
    // A new size, say 800 by 600 becoming 1024 by 768, is taken and reported as false.
    TakeDrawableSize(width, height);
    return false;
}

bool OGLRenderer::IsDepthBufferUniform(float& depth)
{
    // A pending size check runs first, so a resize is not answered from stale knowledge.
    FollowDrawableSize();
    return bufferContents_.IsDepthUniform(depth);
}

void OGLRenderer::GetDrawableSize(int32_t& width, int32_t& height)
{
    // Reports the drawable size after any pending query, which can differ from settings_.width and
    // settings_.height.
    FollowDrawableSize();
    width = drawableWidth_;
    height = drawableHeight_;
}

RendererInfo OGLRenderer::GetRendererInfo()
{
    // Returns the same constant record on every call.
    return RendererInfo{false, 1, false};
}

// --- Construction with a window ------------------------------------------------

void OGLRenderer::EnterFullScreenAtStart()
{
    // Nothing happens unless full screen was requested.
    if (!settings_.fullScreen)
        return;
    const Core::ObjectPtr holder = GetAdapter();
    Adapter* adapter = holder.GetAs<Adapter>();
    bool entered = false;
    if (adapter) {
        // The wanted mode is built from the settings' size, colour depth and refresh rate.
        adapter->SetFullScreenMode(
            DisplayMode{settings_.width, settings_.height, settings_.colorBits, settings_.refreshRate});
        // SetFullScreen runs only when the mode tests as usable.
        entered = adapter->TestFullScreenMode() && adapter->SetFullScreen(true, settings_.window->GetHandle());
    }
    // A display that cannot take the mode keeps the renderer in the window.
    if (!entered)
        settings_.fullScreen = false;
}

void OGLRenderer::SetupPixelFormat()
{
    const Core::ObjectPtr holder = GetAdapter();
    Adapter* adapter = holder.GetAs<Adapter>();
    // Without an adapter, pixel format index 0 is passed to the window.
    const int32_t index = adapter ? adapter->GetPixelFormat(MakePixelFormatRequest(settings_)) : 0;
    settings_.window->SetPixelFormat(index);
}

void OGLRenderer::CreateRenderingContext()
{
    // The context is built for the settings' window; the constructor makes it current right after.
    renderingContext_ = CORE_NEW RenderingContext(settings_.window);
}

void OGLRenderer::FillExtensions()
{
    // glGetString returns GLubyte text, hence the cast; the lists are filled from the context made
    // current just before.
    FillExtensionList(reinterpret_cast<const char*>(GL().GetString(GL_EXTENSIONS)), glExtensions_);
    FillExtensionList(reinterpret_cast<const char*>(GL().GetStringGLU(GLU_EXTENSIONS)), gluExtensions_);
    FillWGLExtensions();
    // Written last, because it prints all three lists.
    WriteInformationFile();
}

void OGLRenderer::FillWGLExtensions()
{
    // The platform's window-system extensions fill the third list, which the information file
    // prints under its WGL heading.
    FillExtensionList(GL().GetPlatformExtensionsString(), wglExtensions_);
}

void OGLRenderer::WriteInformationFile() const
{
    // If the file cannot be opened, nothing is written and construction goes on.
    FILE* file = OpenDiagnosticFile("OpenGL Information.txt");
    if (!file)
        return;
    // Null strings from GL print as empty, so fprintf never receives a null pointer.
    auto text = [](const GLubyte* value) { return value ? reinterpret_cast<const char*>(value) : ""; };
    // Prints one extension per line, then a blank line to end the section.
    auto list = [file](const std::vector<Core::String>& entries) {
        for (const Core::String& entry : entries)
            std::fprintf(file, "%s\n", entry.c_str());
        std::fprintf(file, "\n");
    };
    std::fprintf(file, "Vendor\n------\n%s\n\n", text(GL().GetString(GL_VENDOR)));
    std::fprintf(file, "Renderer\n--------\n%s\n\n", text(GL().GetString(GL_RENDERER)));
    std::fprintf(file, "OpenGL Version\n--------------\n%s\n\n", text(GL().GetString(GL_VERSION)));
    std::fprintf(file, "GL Extensions\n-------------\n");
    list(glExtensions_);
    std::fprintf(file, "GLU Version\n-----------\n%s\n\n", text(GL().GetStringGLU(GLU_VERSION)));
    std::fprintf(file, "GLU Extensions\n--------------\n");
    list(gluExtensions_);
    std::fprintf(file, "WGL Extensions\n--------------\n");
    list(wglExtensions_);
    std::fclose(file);
}

void OGLRenderer::DetectCapabilities()
{
    // Without GL_ARB_multitexture the renderer counts one texture unit, and SelectUnit then always
    // picks unit 0.
    multitextureSupported_ = HasGLExtension("GL_ARB_multitexture");
    textureUnitCount_ = 1;
    if (multitextureSupported_) {
        GLint units = 1;
        // units starts at 1, so a query that writes nothing keeps one unit.
        GL().GetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        textureUnitCount_ = units;
    }
    // The window system's extension string names the swap-control extension
    // differently from platform to platform; the driver's own answer is
    // whether the context takes a swap interval.
    swapControlSupported_ = GL().SwapInterval(0) == 0;
    const GLFunctions& gl = GL();
    // Saving colours is supported only with the framebuffer-object extension and all ten of these
    // function pointers present.
    savedColors_.SetSupported(HasGLExtension("GL_ARB_framebuffer_object") && gl.GenFramebuffers
                              && gl.DeleteFramebuffers && gl.BindFramebuffer && gl.FramebufferRenderbuffer
                              && gl.CheckFramebufferStatus && gl.GenRenderbuffers && gl.DeleteRenderbuffers
                              && gl.BindRenderbuffer && gl.RenderbufferStorage && gl.BlitFramebuffer);
}

void OGLRenderer::SetFixedState()
{
    // Two-sided lighting and separate specular colour are set here once; no setter changes them
    // afterwards.
    GL().LightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    GL().LightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    GL().Hint(GL_FOG_HINT, GL_NICEST);
    GL().Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GL().Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    GL().Hint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    // Line and point smoothing stay on for the renderer's lifetime.
    GL().Enable(GL_LINE_SMOOTH);
    GL().Enable(GL_POINT_SMOOTH);
}

void OGLRenderer::SetStartMatrices()
{
    // The default-built matrix is used as identity for world, view and projection.
    const Math::Matrix4x4 identity;
    SetWorldMatrix(identity);
    SetViewMatrix(identity);
    SetProjectionMatrix(identity);
    // Unit 0 is selected so the texture matrix goes to the first unit; SetTextureMatrix selects it
    // again and unit 0 is left active.
    SelectUnit(0);
    SetTextureMatrix(0, identity);
    SelectUnit(0);
}

bool OGLRenderer::HasGLExtension(const char* name) const
{
    // Searches the GL list filled by FillExtensions, so it finds nothing before that step.
    return ListHasExtension(glExtensions_, name);
}

// --- Client arrays and draws ----------------------------------------------------

namespace {

// Switches a client array on with its pointer, or off.
void SwitchClientState(GLenum array, bool on)
{
    // Client arrays are enabled only while a pointer is set, so a null pointer turns the array
    // off.
    if (on)
        GL().EnableClientState(array);
    else
        GL().DisableClientState(array);
}

const void* AdvanceIndices(const void* indices, int32_t first, bool indices16)
{
    // The offset is in bytes. For example, first 10 gives 20 bytes with 16-bit indices and 40 with
    // 32-bit ones; the product is formed in ptrdiff_t.
    const size_t size = indices16 ? sizeof(uint16_t) : sizeof(uint32_t);
    return static_cast<const uint8_t*>(indices) + static_cast<ptrdiff_t>(first) * static_cast<ptrdiff_t>(size);
}

} // namespace

void OGLRenderer::SetVertexPointer(const float* positions)
{
    // Positions are three tightly packed floats per vertex (stride 0); Draw and DrawRange draw
    // nothing while this pointer is null.
    vertexPointer_ = positions;
    SwitchClientState(GL_VERTEX_ARRAY, positions != nullptr);
    if (positions)
        GL().VertexPointer(3, GL_FLOAT, 0, positions);
}

void OGLRenderer::SetNormalPointer(const float* normals)
{
    normalPointer_ = normals;
    // Normals are three tightly packed floats per vertex.
    SwitchClientState(GL_NORMAL_ARRAY, normals != nullptr);
    if (normals)
        GL().NormalPointer(GL_FLOAT, 0, normals);
}

void OGLRenderer::SetColorPointer(const float* colors)
{
    colorPointer_ = colors;
    // Colours are four floats per vertex, r, g, b, a.
    SwitchClientState(GL_COLOR_ARRAY, colors != nullptr);
    if (colors)
        GL().ColorPointer(4, GL_FLOAT, 0, colors);
}

void OGLRenderer::SetSecondaryColorPointer(const float* colors)
{
    secondaryColorPointer_ = colors;
    // Without the extension's function pointer, the pointer is only stored and GL is not told.
    if (!GL().SecondaryColorPointerEXT)
        return;
    SwitchClientState(GL_SECONDARY_COLOR_ARRAY, colors != nullptr);
    if (colors)
        GL().SecondaryColorPointerEXT(3, GL_FLOAT, 0, colors);
}

void OGLRenderer::SetTexCoordPointer(int32_t unit, const float* coordinates)
{
    // One field holds the pointer for whichever unit was named last.
    texCoordPointer_ = coordinates;
    // When the client unit cannot be selected, the array and pointer go to the client unit that is
    // already active.
    if (multitextureSupported_ && GL().ClientActiveTextureARB && unit >= 0 && unit < TextureSlotCount)
        GL().ClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    SwitchClientState(GL_TEXTURE_COORD_ARRAY, coordinates != nullptr);
    if (coordinates)
        GL().TexCoordPointer(2, GL_FLOAT, 0, coordinates);
}

void OGLRenderer::SetIndexPointer32(const uint32_t* indices)
{
    // Only stored; RunPendingDraw reads it. Setting a null pointer makes later draws use
    // DrawArrays again.
    indexPointer_ = indices;
    indices16_ = false;
}

void OGLRenderer::SetIndexPointer16(const uint16_t* indices)
{
    indexPointer_ = indices;
    // The flag makes RunPendingDraw use GL_UNSIGNED_SHORT and two-byte steps.
    indices16_ = true;
}

void OGLRenderer::SetPrimitiveType(int32_t type)
{
    // Stored as given; a code without a GL mode makes later draws do nothing.
    primitiveType_ = type;
}

int32_t OGLRenderer::GetPrimitiveType()
{
    return primitiveType_;
}

void OGLRenderer::Draw(int32_t count)
{
    // pendingFirst_ is 0 here, because DrawRange resets it after each use, so Draw(6) draws
    // vertices or indices 0 to 5.
    pendingCount_ = count;
    if (vertexPointer_ && pendingCount_ > 0)
        RunPendingDraw();
    pendingCount_ = 0;
}

void OGLRenderer::DrawRange(int32_t first, int32_t last)
{
    pendingFirst_ = first;
    pendingLast_ = last;
    // Worked in 64 bits so an extreme range cannot overflow. For example first 3 and last 8 give
    // 6; last below first gives 0 or less and draws nothing.
    const int64_t count = int64_t{last} - first + 1;
    // Counts above INT32_MAX also become 0, so such a range draws nothing.
    pendingCount_ = count > 0 && count <= INT32_MAX ? static_cast<int32_t>(count) : 0;
    if (vertexPointer_ && pendingCount_ > 0)
        RunPendingDraw();
    // The pending fields are reset so a later Draw starts from 0 again.
    pendingCount_ = 0;
    pendingFirst_ = 0;
    pendingLast_ = 0;
}

void OGLRenderer::DrawIndexedRange(int32_t first, int32_t last, uint32_t lowest, uint32_t highest)
{
    // A bounded draw needs an index pointer and lowest not above highest; otherwise DrawRange
    // falls back to DrawElements.
    pendingBounded_ = indexPointer_ != nullptr && lowest <= highest;
    pendingLowest_ = lowest;
    pendingHighest_ = highest;
    DrawRange(first, last);
    // Reset so later plain draws are not bounded.
    pendingBounded_ = false;
}

void OGLRenderer::RunPendingDraw()
{
    GLenum mode;
    // An unknown primitive type returns before anything reaches GL or the record.
    if (!PrimitiveModeToGL(primitiveType_, mode))
        return;
    // The record is told a draw is happening, since depth and stencil writes may change what the
    // buffers hold.
    bufferContents_.Draw();
    if (indexPointer_) {
        const GLenum type = indices16_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        // With indices, first counts index entries; without them, DrawArrays takes it as the first
        // vertex.
        const void* indices = AdvanceIndices(indexPointer_, pendingFirst_, indices16_);
        if (pendingBounded_)
            GL().DrawRangeElements(mode, pendingLowest_, pendingHighest_, pendingCount_, type, indices);
        else
            GL().DrawElements(mode, pendingCount_, type, indices);
    } else {
        GL().DrawArrays(mode, pendingFirst_, pendingCount_);
    }
}

void OGLRenderer::DrawPrimitives(int32_t type, int32_t start, int32_t count)
{
    GLenum mode;
    // Unlike Draw, count here counts primitives; an unknown type draws nothing.
    if (!PrimitiveModeToGL(type, mode))
        return;
    bufferContents_.Draw();
    // VertexCountForPrimitives converts the count; for example 2 triangles become 6 vertices and a
    // strip of 2 becomes 4.
    GL().DrawArrays(mode, start, VertexCountForPrimitives(type, count));
}

void OGLRenderer::DrawIndexedPrimitives(int32_t type, int32_t startIndex, int32_t count)
{
    // Draws nothing without a bound index buffer.
    const IndexBuffer* buffer = indexBuffer_.GetAs<IndexBuffer>();
    GLenum mode;
    if (!buffer || !PrimitiveModeToGL(type, mode))
        return;
    bufferContents_.Draw();
    // The index width comes from the buffer, not from the pointer set by SetIndexPointer16 or
    // SetIndexPointer32.
    const bool indices16 = !buffer->Is32Bit();
    // startIndex is turned into a byte offset into the buffer's data.
    GL().DrawElements(mode, VertexCountForPrimitives(type, count), indices16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                      AdvanceIndices(buffer->GetIndexData(), startIndex, indices16));
}

void OGLRenderer::SetVertexBuffer(int32_t stream, const Core::ObjectPtr& buffer)
{
    // Streams outside the range are ignored.
    if (stream < 0 || stream >= StreamCount)
        return;
    // A local copy holds the previous buffer alive while it is unbound.
    const Core::ObjectPtr previous = vertexBuffers_[stream];
    if (previous)
        previous.GetAs<VertexBuffer>()->Unbind();
    // An object that is not a VertexBuffer is stored as empty, and nothing is bound.
    vertexBuffers_[stream] = dynamic_cast<VertexBuffer*>(buffer.Get());
    if (vertexBuffers_[stream])
        vertexBuffers_[stream].GetAs<VertexBuffer>()->Bind();
}

void OGLRenderer::SetIndexBuffer(const Core::ObjectPtr& buffer)
{
    // Same pattern as SetVertexBuffer: unbind the old buffer, then bind the new one if the cast
    // succeeds.
    const Core::ObjectPtr previous = indexBuffer_;
    if (previous)
        previous.GetAs<IndexBuffer>()->Unbind();
    indexBuffer_ = dynamic_cast<IndexBuffer*>(buffer.Get());
    if (indexBuffer_)
        indexBuffer_.GetAs<IndexBuffer>()->Bind();
}

void OGLRenderer::DrawRect(float x1, float y1, float x2, float y2)
{
    // The rectangle counts as a draw for the record and goes through the current matrices.
    bufferContents_.Draw();
    GL().Rectf(x1, y1, x2, y2);
}

void OGLRenderer::SetLineStipple(bool enabled)
{
    lineStipple_ = enabled;
    // The flag is cached for IsLineStipple.
    Switch(GL_LINE_STIPPLE, enabled);
}

bool OGLRenderer::IsLineStipple()
{
    return lineStipple_;
}

void OGLRenderer::SetLineStipplePattern(uint16_t pattern)
{
    lineStipplePattern_ = pattern;
    // glLineStipple takes factor and pattern together, so each setter resends both.
    GL().LineStipple(lineStippleFactor_, lineStipplePattern_);
}

uint16_t OGLRenderer::GetLineStipplePattern()
{
    return lineStipplePattern_;
}

void OGLRenderer::SetLineStippleFactor(int32_t factor)
{
    lineStippleFactor_ = factor;
    GL().LineStipple(lineStippleFactor_, lineStipplePattern_);
}

int32_t OGLRenderer::GetLineStippleFactor()
{
    return lineStippleFactor_;
}

// --- Blits and present ------------------------------------------------------------

void OGLRenderer::DrawSurface(const Core::ObjectPtr& surface, int32_t x, int32_t y, int32_t sourceX,
                              int32_t sourceY, int32_t width, int32_t height, bool horizontalFlip,
                              bool verticalFlip)
{
    // Nothing is drawn now; commands run in queue order at Present.
    rasterQueue_.emplace_back(CORE_NEW DrawSurfaceCommand(surface, x, y, sourceX, sourceY, width, height,
                                                          horizontalFlip, verticalFlip));
}

void OGLRenderer::Present()
{
    // Queued blits are drawn before the swap, so they appear in the frame being presented.
    RunRasterQueue();
    if (settings_.window && settings_.window->GetHandle())
        GL().SwapBuffers(settings_.window->GetHandle());
    // The next frame asks the window system for the drawable size again.
    drawableSizeAsked_ = false;
}

void OGLRenderer::RunRasterQueue()
{
    // With an empty queue the matrices and depth state are left untouched.
    if (rasterQueue_.empty())
        return;
    // Both matrices are pushed so the caller's world, view and projection come back after the
    // queue.
    GL().MatrixMode(GL_MODELVIEW);
    GL().PushMatrix();
    GL().LoadIdentity();
    GL().MatrixMode(GL_PROJECTION);
    GL().PushMatrix();
    GL().LoadIdentity();
    // An orthographic projection the size of the viewport maps one unit to one pixel, origin
    // bottom-left.
    GL().Ortho2D(0.0, static_cast<GLdouble>(viewport_.width), 0.0, static_cast<GLdouble>(viewport_.height));
    DepthBufferState saved;
    // The depth state is saved through the getter and turned off through the setter, so the held
    // record and the buffer-contents record change together.
    GetDepthBuffer(saved);
    DepthBufferState off;
    // Function code 1 is less; with test and writes off, queued blits neither test nor change
    // depth.
    off.function = 1;
    off.test = false;
    off.writes = false;
    SetDepthBuffer(off);
    for (const Core::ObjectPtr& command : rasterQueue_)
        command.GetAs<RasterCommand>()->Execute(*this);
    // The caller's depth state is restored before the matrices are popped.
    SetDepthBuffer(saved);
    GL().MatrixMode(GL_PROJECTION);
    GL().PopMatrix();
    // The projection is popped first, and the modelview stack is left current.
    GL().MatrixMode(GL_MODELVIEW);
    GL().PopMatrix();
    // Clearing the queue releases the commands.
    rasterQueue_.clear();
}

void OGLRenderer::BlitSurface(const Core::ObjectPtr& object, int32_t x, int32_t y, int32_t sourceX,
                              int32_t sourceY, int32_t width, int32_t height, bool horizontalFlip,
                              bool verticalFlip)
{
    // Objects that are not surfaces draw nothing.
    const Surface* surface = dynamic_cast<const Surface*>(object.Get());
    if (!surface)
        return;
    // Columns and rows left of or below the surface do not exist: they are
    // clipped like those outside the viewport.
    if (sourceX < 0) {
        // For example x 10, width 20 and sourceX -3 become x 13, width 17 and sourceX 0.
        x -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        y -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    // Limits the size to what the surface holds: with surface width 64, sourceX 50 and width 20,
    // the width becomes 14.
    width = std::min(width, surface->GetWidth() - sourceX);
    height = std::min(height, surface->GetHeight() - sourceY);
    const IntRect destination{x, y, x + width, y + height};
    // Clipped to the viewport's size, counted from the origin.
    const IntRect clipped = IntersectRects(destination, IntRect{0, 0, viewport_.width, viewport_.height});
    if (width <= 0 || height <= 0 || clipped.IsEmpty())
        return;
    // The source shifts by what clipping removed on the left and bottom; for example x -5 clipped
    // to left 0 adds 5 to sourceX.
    sourceX += clipped.left - x;
    sourceY += clipped.bottom - y;
    // A flipped axis starts at the far edge and draws with zoom -1. For example, left 10 and right
    // 30 flipped horizontally start at 30 and fill back to 10.
    const GLint rasterX = horizontalFlip ? clipped.right : clipped.left;
    const GLint rasterY = verticalFlip ? clipped.top : clipped.bottom;
    const GLfloat zoomX = horizontalFlip ? -1.0f : 1.0f;
    const GLfloat zoomY = verticalFlip ? -1.0f : 1.0f;

    // The caller's unpack state is saved here and restored after the draw.
    GLint alignment = 4, rowLength = 0, skipPixels = 0, skipRows = 0;
    GL().GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GL().GetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    GL().GetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    GL().GetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length is the full surface width, so the skip values count pixels and rows of the whole
    // surface.
    GL().PixelStorei(GL_UNPACK_ROW_LENGTH, surface->GetWidth());
    GL().PixelStorei(GL_UNPACK_SKIP_PIXELS, sourceX);
    GL().PixelStorei(GL_UNPACK_SKIP_ROWS, sourceY);
    GLfloat savedZoomX = 1.0f, savedZoomY = 1.0f;
    // The zoom is saved and restored like the unpack settings.
    GL().GetFloatv(GL_ZOOM_X, &savedZoomX);
    GL().GetFloatv(GL_ZOOM_Y, &savedZoomY);
    GL().PixelZoom(zoomX, zoomY);
    // The raster position goes through the current matrices; under RunRasterQueue's orthographic
    // projection it lands on the pixel given.
    GL().RasterPos2i(rasterX, rasterY);
    bufferContents_.Draw();
    // Pixels are read as four bytes each, RGBA, for the clipped size.
    GL().DrawPixels(clipped.GetWidth(), clipped.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, surface->GetPixels());
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    GL().PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    GL().PixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    GL().PixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    GL().PixelZoom(savedZoomX, savedZoomY);
    // The raster position is reset to the origin after the draw.
    GL().RasterPos2i(0, 0);
}

// --- Viewport, matrices and projection ---------------------------------------------

void OGLRenderer::SetViewport(const ViewportParameters& viewport)
{
    // The stored copy serves blits, the raster-queue projection and Project/Unproject.
    viewport_ = viewport;
    GL().Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The depth range maps window depth between the two stored values.
    GL().DepthRange(viewport.minimumDepth, viewport.maximumDepth);
}

ViewportParameters OGLRenderer::GetViewport()
{
    // Unlike the other getters, this one queries GL; the initial values are what it returns if the
    // queries write nothing.
    GLint values[4] = {0, 0, 0, 0};
    GLfloat depth[2] = {0.0f, 1.0f};
    GL().GetIntegerv(GL_VIEWPORT, values);
    GL().GetFloatv(GL_DEPTH_RANGE, depth);
    return ViewportParameters{values[0], values[1], values[2], values[3], depth[0], depth[1]};
}

void OGLRenderer::LoadWorldView()
{
    // The combined matrix is kept in worldViewMatrix_ for Project and Unproject, and loaded into
    // GL.
    viewMatrix_.Multiply(worldMatrix_, worldViewMatrix_);
    GL().MatrixMode(GL_MODELVIEW);
    // The matrix mode is left at GL_MODELVIEW.
    GL().LoadMatrixf(worldViewMatrix_.m);
}

void OGLRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix)
{
    worldMatrix_ = matrix;
    LoadWorldView();
}

Math::Matrix4x4 OGLRenderer::GetWorldMatrix()
{
    return worldMatrix_;
}

void OGLRenderer::SetViewMatrix(const Math::Matrix4x4& matrix)
{
    viewMatrix_ = matrix;
    LoadWorldView();
}

Math::Matrix4x4 OGLRenderer::GetViewMatrix()
{
    return viewMatrix_;
}

void OGLRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix)
{
    projectionMatrix_ = matrix;
    GL().MatrixMode(GL_PROJECTION);
    // The matrix mode is left at GL_PROJECTION.
    GL().LoadMatrixf(projectionMatrix_.m);
}

Math::Matrix4x4 OGLRenderer::GetProjectionMatrix()
{
    return projectionMatrix_;
}

void OGLRenderer::SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix)
{
    // Units outside the matrix count are ignored.
    if (unit < 0 || unit >= TextureMatrixCount)
        return;
    // Selecting the unit makes GL_TEXTURE refer to that unit's texture matrix; the matrix mode is
    // left at GL_TEXTURE.
    SelectUnit(unit);
    textureMatrices_[unit] = matrix;
    GL().MatrixMode(GL_TEXTURE);
    GL().LoadMatrixf(textureMatrices_[unit].m);
}

Math::Matrix4x4 OGLRenderer::GetTextureMatrix(int32_t unit)
{
    // Out-of-range units get a default-constructed matrix.
    if (unit < 0 || unit >= TextureMatrixCount)
        return Math::Matrix4x4();
    return textureMatrices_[unit];
}

namespace {

struct DoubleMatrix {
    // The GLU project and unproject calls take matrices as doubles.
    GLdouble m[16];
};

DoubleMatrix ToDoubles(const Math::Matrix4x4& matrix)
{
    DoubleMatrix result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = matrix.m[i];
    return result;
}

} // namespace

bool OGLRenderer::Project(Math::Vector3& windowPoint, const Math::Vector3& objectPoint)
{
    // Uses the cached matrices and viewport_, not GL queries, so the result follows the last Set*
    // calls.
    const DoubleMatrix modelview = ToDoubles(worldViewMatrix_), projection = ToDoubles(projectionMatrix_);
    const GLint viewport[4] = {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    // Anything but GL_TRUE returns false and leaves windowPoint unchanged.
    if (GL().Project(objectPoint.x, objectPoint.y, objectPoint.z, modelview.m, projection.m, viewport, &x, &y, &z)
        != GL_TRUE)
        return false;
    windowPoint = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

bool OGLRenderer::Unproject(Math::Vector3& objectPoint, const Math::Vector3& windowPoint)
{
    // Same inputs as Project, run the other way, from window coordinates back to object space.
    const DoubleMatrix modelview = ToDoubles(worldViewMatrix_), projection = ToDoubles(projectionMatrix_);
    const GLint viewport[4] = {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    // On failure objectPoint is left unchanged.
    if (GL().UnProject(windowPoint.x, windowPoint.y, windowPoint.z, modelview.m, projection.m, viewport, &x, &y,
                       &z)
        != GL_TRUE)
        return false;
    objectPoint = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// --- Clears and read-back -------------------------------------------------------------

void OGLRenderer::ClearColorBuffer(const Math::Color& color)
{
    // The record covers only depth and stencil, so colour clears are never skipped.
    GL().ClearColor(color.r, color.g, color.b, color.a);
    GL().Clear(GL_COLOR_BUFFER_BIT);
}

bool OGLRenderer::DepthHolds(float depth) const
{
    float held = 0.0f;
    // Skipping is allowed only on the Fast route. The requested value is clamped as glClearDepth
    // clamps it, so depth 1.5 counts as held when the buffer is known to hold 1.0.
    return route_ == DrawRoute::Fast && bufferContents_.IsDepthUniform(held) && held == std::clamp(depth, 0.0f, 1.0f);
}

bool OGLRenderer::StencilHolds(int32_t stencil) const
{
    int32_t held = 0;
    // Stencil values must match exactly.
    return route_ == DrawRoute::Fast && bufferContents_.IsStencilUniform(held) && held == stencil;
}

void OGLRenderer::ClearDepthBuffer(float depth)
{
    // The clear is skipped when the buffer is already known to hold this value.
    if (DepthHolds(depth))
        return;
    GL().ClearDepth(depth);
    GL().Clear(GL_DEPTH_BUFFER_BIT);
    // The record is updated only after the GL clear is issued.
    bufferContents_.ClearDepth(depth);
}

void OGLRenderer::ClearStencilBuffer(int32_t value)
{
    if (StencilHolds(value))
        return;
    GL().ClearStencil(value);
    GL().Clear(GL_STENCIL_BUFFER_BIT);
    bufferContents_.ClearStencil(value);
}

void OGLRenderer::ClearBuffers(const Math::Color& color, float depth, int32_t stencil)
{
    // The size check runs first, so a resize's forgotten record is seen before deciding to skip.
    FollowDrawableSize();
    const bool clearDepth = !DepthHolds(depth);
    const bool clearStencil = !StencilHolds(stencil);
    GL().ClearColor(color.r, color.g, color.b, color.a);
    if (clearDepth)
        GL().ClearDepth(depth);
    if (clearStencil)
        GL().ClearStencil(stencil);
    // Colour is always cleared; depth and stencil join the single clear only when needed.
    GL().Clear(GL_COLOR_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0u)
               | (clearStencil ? GL_STENCIL_BUFFER_BIT : 0u));
    if (clearDepth)
        bufferContents_.ClearDepth(depth);
    if (clearStencil)
        bufferContents_.ClearStencil(stencil);
}

void OGLRenderer::ReadPixels(std::vector<uint8_t>& pixels)
{
    // An empty buffer or a non-positive settings size reads nothing.
    if (pixels.empty() || settings_.width <= 0 || settings_.height <= 0)
        return;
    // Rows of width x 3 bytes, each padded to a multiple of 4 bytes.
    const size_t row = (static_cast<size_t>(settings_.width) * 3 + 3) / 4 * 4;
    // A buffer smaller than rows times height is left untouched.
    if (pixels.size() < row * static_cast<size_t>(settings_.height))
        return;
    // Reads the back buffer at the settings' size, not the drawable size.
    GL().ReadBuffer(GL_BACK);
    GL().ReadPixels(0, 0, settings_.width, settings_.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

// --- Settings, full screen and vertical sync -------------------------------------------

void OGLRenderer::SetSettings(const RendererSettings& settings)
{
    // The settings are replaced without applying full screen or vertical sync; only the record's
    // window size follows.
    settings_ = settings;
    bufferContents_.SetWindowSize(settings_.width, settings_.height);
}

RendererSettings OGLRenderer::GetSettings()
{
    return settings_;
}

void OGLRenderer::ToggleFullScreen()
{
    // The switch may make the window's buffers anew.
    bufferContents_.Forget();
    if (settings_.fullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
    // The interval is applied again after the switch; its result is not checked.
    ApplyVSync();
}

bool OGLRenderer::EnterFullScreen()
{
    const Core::ObjectPtr holder = GetAdapter();
    Adapter* adapter = holder.GetAs<Adapter>();
    PAL::Window* window = settings_.window;
    // Without an adapter or window, nothing changes and the result is false.
    if (!adapter || !window)
        return false;
    adapter->SetFullScreenMode(
        DisplayMode{settings_.width, settings_.height, settings_.colorBits, settings_.refreshRate});
    // An untested mode returns before any GL or window change.
    if (!adapter->TestFullScreenMode())
        return false;
    // Pending GL work finishes before the display changes.
    GL().Finish();
    int x = 0, y = 0;
    // The position is read before the switch but stored only after it succeeds, so a failed switch
    // keeps the old saved position.
    window->GetPosition(x, y);
    // The window stays shown while the display switches, so that a switch
    // the display refuses is seen at once and leaves the window as it was.
    if (!adapter->SetFullScreen(true, window->GetHandle()))
        return false;
    savedWindowX_ = x;
    savedWindowY_ = y;
    // The window becomes borderless, placed at the origin and sized to the mode.
    window->SetBorder(false);
    window->SetPosition(0, 0);
    window->SetClientSize(settings_.width, settings_.height);
    window->SetVisible(true);
    window->SetTopMost(true);
    settings_.fullScreen = true;
    return true;
}

bool OGLRenderer::LeaveFullScreen()
{
    const Core::ObjectPtr holder = GetAdapter();
    Adapter* adapter = holder.GetAs<Adapter>();
    PAL::Window* window = settings_.window;
    if (!adapter || !window)
        return false;
    // GL work finishes before the display is restored.
    GL().Finish();
    if (!adapter->SetFullScreen(false, window->GetHandle()))
        return false;
    window->SetBorder(true);
    window->SetClientSize(settings_.width, settings_.height);
    // The position recorded by EnterFullScreen is restored.
    window->SetPosition(savedWindowX_, savedWindowY_);
    window->SetVisible(true);
    window->SetTopMost(false);
    settings_.fullScreen = false;
    return true;
}

void OGLRenderer::SetVSync(bool enabled)
{
    // If the driver refuses, the previous setting is kept, so IsVSync matches the interval
    // actually in force.
    const bool previous = settings_.verticalSync;
    settings_.verticalSync = enabled;
    if (!ApplyVSync())
        settings_.verticalSync = previous;
}

bool OGLRenderer::IsVSync()
{
    return settings_.verticalSync;
}

bool OGLRenderer::ApplyVSync()
{
    // Without swap control this reports success and makes no call.
    if (!swapControlSupported_)
        return true;
    // An interval of 1 waits for vertical sync; 0 does not.
    return GL().SwapInterval(settings_.verticalSync ? 1 : 0) == 0;
}

Core::ObjectPtr CreateRenderer(const RendererSettings& settings)
{
    OGLRenderer* renderer = CORE_NEW OGLRenderer(settings);
    // The renderer becomes current, and IsGLExtensionSupported later finds it through GetRenderer.
    SetCurrentRenderer(renderer);
    return Core::ObjectPtr(renderer);
}

bool IsGLExtensionSupported(const char* name)
{
    const Core::ObjectPtr current = GetRenderer();
    // No current renderer, or one that is not an OGLRenderer, yields false.
    const OGLRenderer* renderer = dynamic_cast<const OGLRenderer*>(current.Get());
    return renderer && renderer->HasGLExtension(name);
}

} // namespace Renderer
