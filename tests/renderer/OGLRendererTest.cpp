/*
 * Checks the OpenGL renderer by running its setters and getters on a TestRenderer and comparing
 * the OpenGL calls a GLRecorder captured with expected Call lists. The fixture's Record clears the
 * recorder, runs one action and returns only that action's calls, so each expectation covers a
 * single step. The tests cover the order of calls each state setter sends, the tables that turn
 * integer codes into GL enums and their fallbacks for codes out of range, and copying of state
 * into and out of the renderer. They also cover texture units with and without multitexture, the
 * three light kinds, the current-renderer registry and the GL function tables.
 */
#include "GLRecorder.h"
#include "Internal_GLCodes.h"
#include "Renderer_GLFunctions.h"
#include "TestRenderer.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DirectionalLight.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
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
#include "Renderer_TextureUnit2State.h"
#include "Renderer_TextureUnit3State.h"
#include "Renderer_TextureUnit5State.h"
#include "Renderer_TriangleOffsetState.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using Calls = std::vector<std::string>;

namespace {

class OGLRendererTest : public ::testing::Test {
protected:
    // holder_ owns the renderer and renderer_ is a reference into it; this works because holder_
    // is declared, and so initialised, before renderer_.
    OGLRendererTest()
        : holder_(new TestRenderer())
        , renderer_(*holder_.GetAs<TestRenderer>())
    {
    }

    // Runs an action and returns the OpenGL calls it made.
    Calls Record(const std::function<void()>& action)
    {
        // Clearing first drops calls made by earlier steps of the test, such as setting a texture,
        // so the result holds only what the action sent.
        recorder_.Clear();
        action();
        return recorder_.Calls();
    }

    // The handle is what glBindTexture later receives, as 42 and 9 show in the texture tests;
    // mipmaps decides between the mipmapped and plain minifying filters.
    Core::ObjectPtr NewTexture(uint32_t handle, bool mipmaps)
    {
        return Core::ObjectPtr(new FakeTexture(handle, mipmaps));
    }

    // Declared first, so it is constructed before the renderer and destroyed after it.
    GLRecorder recorder_;
    Core::ObjectPtr holder_;
    TestRenderer& renderer_;
};

// The four calls a two-dimensional unit ends with when coordinate generation is off.
const Calls kGenerationOff2D
    = {Call("glDisable", E{GL_TEXTURE_GEN_S}), Call("glDisable", E{GL_TEXTURE_GEN_T}),
       Call("glDisable", E{GL_TEXTURE_GEN_R}), Call("glDisable", E{GL_TEXTURE_GEN_Q})};

// a is taken by value so the caller's list is left alone; used to build expected lists from
// pieces.
Calls Join(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Construction and the getters must send nothing, and each getter has to overwrite the fields it
// is handed with the renderer's defaults.
TEST_F(OGLRendererTest, ConstructionSendsNothingAndRecordsDefaults)
{
    // Created before the renderer so that construction falls inside what it records.
    GLRecorder recorder;
    Core::ObjectPtr fresh(new TestRenderer());
    EXPECT_TRUE(recorder.Calls().empty());

    auto& renderer = *fresh.GetAs<TestRenderer>();
    Renderer::DepthBufferState depth;
    // The field is first set against the expected default, so the assertion can only pass if
    // GetDepthBuffer wrote it.
    depth.test = false;
    renderer.GetDepthBuffer(depth);
    EXPECT_TRUE(depth.test);
    EXPECT_TRUE(depth.writes);
    EXPECT_EQ(depth.function, 1);
    Renderer::CullingState culling;
    culling.enabled = false;
    renderer.GetCulling(culling);
    EXPECT_TRUE(culling.enabled);
    EXPECT_EQ(culling.mode, 0);
    // Every colour and the shininess start out different from the defaults checked below, for the
    // same reason.
    Renderer::Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 5.0f);
    renderer.GetMaterial(material);
    EXPECT_FLOAT_EQ(material.diffuse.r, 0.8f);
    EXPECT_FLOAT_EQ(material.ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(material.shininess, 0.0f);
    Renderer::FogState fog(2, Math::Color(), 1.0f, 2.0f, 3.0f, true);
    renderer.GetFog(fog);
    EXPECT_EQ(fog.mode, 0);
    EXPECT_FLOAT_EQ(fog.color.r, 1.0f);
    EXPECT_FLOAT_EQ(fog.end, 100.0f);
    EXPECT_FALSE(fog.enabled);
    const Math::Color color = renderer.GetCurrentColor();
    EXPECT_EQ(color.r, 0.0f);
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(OGLRendererTest, EachSetterIssuesItsCallsInOrder)
{
    struct Case {
        const char* kind;
        std::function<void(Renderer::IRenderer&)> set;
        Calls expected;
    };
    // Each case pairs one setter call with the exact list it must send. Codes go through the
    // tables tested in GLCodes: for example, stencil function 2 becomes GL_EQUAL and operations 1,
    // 2, 3 become GL_ZERO, GL_REPLACE, GL_INCR.
    const Case cases[] = {
        {"Material",
         [](Renderer::IRenderer& r) {
             // Material sends five glMaterialfv calls for both faces, in the order ambient,
             // diffuse, specular, emission, shininess.
             r.SetMaterial(Renderer::Material(Math::Color(0.1f, 0.2f, 0.3f, 0.4f),
                                              Math::Color(0.5f, 0.6f, 0.7f, 0.8f), Math::Color(1, 0, 0, 1),
                                              Math::Color(0, 1, 0, 1), 12.0f));
         },
         {Call("glMaterialfv", E{GL_FRONT_AND_BACK}, E{GL_AMBIENT}, Floats{0.1f, 0.2f, 0.3f, 0.4f}),
          Call("glMaterialfv", E{GL_FRONT_AND_BACK}, E{GL_DIFFUSE}, Floats{0.5f, 0.6f, 0.7f, 0.8f}),
          Call("glMaterialfv", E{GL_FRONT_AND_BACK}, E{GL_SPECULAR}, Floats{1, 0, 0, 1}),
          Call("glMaterialfv", E{GL_FRONT_AND_BACK}, E{GL_EMISSION}, Floats{0, 1, 0, 1}),
          Call("glMaterialfv", E{GL_FRONT_AND_BACK}, E{GL_SHININESS}, Floats{12.0f})}},
        {"NormalizeNormals",
         [](Renderer::IRenderer& r) {
             Renderer::NormalizeNormalsState s;
             s.enabled = true;
             r.SetNormalizeNormals(s);
         },
         {Call("glEnable", E{GL_NORMALIZE})}},
        {"Lighting",
         [](Renderer::IRenderer& r) {
             // Lighting sends the switch first, then local viewer as 0 for false, then the ambient
             // colour.
             Renderer::LightingState s;
             s.ambient = Math::Color(0.1f, 0.2f, 0.3f, 0.4f);
             s.localViewer = false;
             s.enabled = true;
             r.SetLighting(s);
         },
         {Call("glEnable", E{GL_LIGHTING}), Call("glLightModelf", E{GL_LIGHT_MODEL_LOCAL_VIEWER}, 0.0),
          Call("glLightModelfv", E{GL_LIGHT_MODEL_AMBIENT}, Floats{0.1f, 0.2f, 0.3f, 0.4f})}},
        {"Line",
         [](Renderer::IRenderer& r) {
             Renderer::LineState s;
             s.width = 2.5f;
             r.SetLine(s);
         },
         {Call("glLineWidth", 2.5)}},
        {"Point",
         [](Renderer::IRenderer& r) {
             Renderer::PointState s;
             s.size = 4.0f;
             r.SetPoint(s);
         },
         {Call("glPointSize", 4.0)}},
        {"Dithering",
         [](Renderer::IRenderer& r) {
             Renderer::DitheringState s;
             s.enabled = false;
             r.SetDithering(s);
         },
         {Call("glDisable", E{GL_DITHER})}},
        {"TriangleOffset",
         [](Renderer::IRenderer& r) {
             Renderer::TriangleOffsetState s;
             s.factor = 1.5f;
             s.units = 2.0f;
             s.enabled = true;
             r.SetTriangleOffset(s);
         },
         {Call("glEnable", E{GL_POLYGON_OFFSET_FILL}), Call("glPolygonOffset", 1.5, 2.0)}},
        {"StencilBuffer",
         [](Renderer::IRenderer& r) {
             Renderer::StencilBufferState s;
             s.function = 2;
             s.failOperation = 1;
             s.depthFailOperation = 2;
             s.passOperation = 3;
             s.reference = 5;
             s.compareMask = 0xFF;
             // The write mask goes out before glStencilFunc, which carries the reference and the
             // compare mask.
             s.writeMask = 0x0F;
             s.enabled = true;
             r.SetStencilBuffer(s);
         },
         {Call("glEnable", E{GL_STENCIL_TEST}), Call("glStencilMask", U{0x0F}),
          Call("glStencilFunc", E{GL_EQUAL}, 5, U{0xFF}),
          Call("glStencilOp", E{GL_ZERO}, E{GL_REPLACE}, E{GL_INCR})}},
        {"DepthBuffer, test off and writes on",
         [](Renderer::IRenderer& r) {
             Renderer::DepthBufferState s;
             s.function = 3;
             // With the test off, the write mask and the compare function are still sent; function
             // 3 becomes GL_LEQUAL.
             s.test = false;
             s.writes = true;
             r.SetDepthBuffer(s);
         },
         {Call("glDisable", E{GL_DEPTH_TEST}), Call("glDepthMask", B{true}),
          Call("glDepthFunc", E{GL_LEQUAL})}},
        {"Shading",
         [](Renderer::IRenderer& r) {
             Renderer::ShadingState s;
             s.mode = 0;
             r.SetShading(s);
         },
         {Call("glShadeModel", E{GL_FLAT})}},
        {"Filling",
         [](Renderer::IRenderer& r) {
             Renderer::FillingState s;
             s.mode = 1;
             r.SetFilling(s);
         },
         {Call("glPolygonMode", E{GL_FRONT_AND_BACK}, E{GL_LINE})}},
        {"Fog",
         [](Renderer::IRenderer& r) {
             // Fog mode 1 becomes GL_EXP; after the colour, density, start and end follow as
             // separate glFogf calls.
             r.SetFog(
                 Renderer::FogState(1, Math::Color(0.5f, 0.25f, 0.125f, 1.0f), 10.0f, 20.0f, 0.75f, true));
         },
         {Call("glEnable", E{GL_FOG}), Call("glFogi", E{GL_FOG_MODE}, E{GL_EXP}),
          Call("glFogfv", E{GL_FOG_COLOR}, Floats{0.5f, 0.25f, 0.125f, 1.0f}),
          Call("glFogf", E{GL_FOG_DENSITY}, 0.75), Call("glFogf", E{GL_FOG_START}, 10.0),
          Call("glFogf", E{GL_FOG_END}, 20.0)}},
        {"Culling",
         [](Renderer::IRenderer& r) {
             Renderer::CullingState s;
             // Only the mode is set and the list starts with glEnable, so CullingState is enabled
             // unless told otherwise.
             s.mode = 1;
             r.SetCulling(s);
         },
         {Call("glEnable", E{GL_CULL_FACE}), Call("glCullFace", E{GL_FRONT})}},
        {"AlphaTesting",
         [](Renderer::IRenderer& r) {
             Renderer::AlphaTestingState s;
             s.function = 6;
             s.reference = 0.5f;
             s.enabled = true;
             r.SetAlphaTesting(s);
         },
         {Call("glEnable", E{GL_ALPHA_TEST}), Call("glAlphaFunc", E{GL_NOTEQUAL}, 0.5)}},
        {"AlphaBlending",
         [](Renderer::IRenderer& r) {
             Renderer::AlphaBlendingState s;
             // The default factors come out as GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
             s.enabled = true;
             r.SetAlphaBlending(s);
         },
         {Call("glEnable", E{GL_BLEND}), Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE_MINUS_SRC_ALPHA})}},
        {"Scissor",
         [](Renderer::IRenderer& r) {
             Renderer::ScissorState s;
             // The scissor test stays off by default, yet the rectangle is still sent.
             s.x = 1;
             s.y = 2;
             s.width = 30;
             s.height = 40;
             r.SetScissor(s);
         },
         {Call("glDisable", E{GL_SCISSOR_TEST}), Call("glScissor", 1, 2, 30, 40)}},
        {"ColorMask",
         [](Renderer::IRenderer& r) {
             Renderer::ColorMaskState s;
             // The fields left alone default to true, giving true, false, true, false.
             s.green = false;
             s.alpha = false;
             r.SetColorMask(s);
         },
         {Call("glColorMask", B{true}, B{false}, B{true}, B{false})}},
        {"CurrentColor",
         [](Renderer::IRenderer& r) { r.SetCurrentColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f)); },
         {Call("glColor4f", 0.25, 0.5, 0.75, 1.0)}},
    };
    // The case name is streamed with any failure so it shows which setter differed.
    for (const Case& c : cases)
        EXPECT_EQ(Record([&] { c.set(renderer_); }), c.expected) << c.kind;
}

// Nothing is skipped when a state is unchanged: the second identical call sends both calls again.
TEST_F(OGLRendererTest, SettersRepeatEveryCallEachTime)
{
    Renderer::AlphaBlendingState blending;
    renderer_.SetAlphaBlending(blending);
    const Calls second = Record([&] { renderer_.SetAlphaBlending(blending); });
    EXPECT_EQ(second,
              (Calls{Call("glDisable", E{GL_BLEND}),
                     Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE_MINUS_SRC_ALPHA})}));
}

TEST_F(OGLRendererTest, OutOfRangeCodesFallBack)
{
    Renderer::AlphaBlendingState blending;
    // The blend table has entries 0 to 10, so 11 is one past the end; both it and -1 fall back to
    // GL_ZERO, the first entry.
    blending.sourceFactor = 11;
    blending.destinationFactor = -1;
    EXPECT_EQ(Record([&] { renderer_.SetAlphaBlending(blending); }).back(),
              Call("glBlendFunc", E{GL_ZERO}, E{GL_ZERO}));

    Renderer::DepthBufferState depth;
    // 0 is the in-range code for GL_NEVER; 8 and -3 must give the same value.
    for (int code : {0, 8, -3}) {
        depth.function = code;
        EXPECT_EQ(Record([&] { renderer_.SetDepthBuffer(depth); }).back(), Call("glDepthFunc", E{GL_NEVER}))
            << code;
    }

    Renderer::StencilBufferState stencil;
    stencil.failOperation = 0;
    // 6 is one past the six stencil operations; 0 is included to show that the fallback GL_KEEP is
    // also entry 0.
    stencil.depthFailOperation = 6;
    stencil.passOperation = -1;
    EXPECT_EQ(Record([&] { renderer_.SetStencilBuffer(stencil); }).back(),
              Call("glStencilOp", E{GL_KEEP}, E{GL_KEEP}, E{GL_KEEP}));

    Renderer::FogState fog(7, Math::Color(), 0, 1, 0, false);
    // Index 1, because the glEnable or glDisable for GL_FOG comes first. Mode 7 falls back to
    // GL_EXP2, the last entry, unlike the tables that fall back to their first.
    EXPECT_EQ(Record([&] { renderer_.SetFog(fog); })[1], Call("glFogi", E{GL_FOG_MODE}, E{GL_EXP2}));

    Renderer::FillingState filling;
    filling.mode = -1;
    EXPECT_EQ(Record([&] { renderer_.SetFilling(filling); }).back(),
              Call("glPolygonMode", E{GL_FRONT_AND_BACK}, E{GL_FILL}));
}

TEST(GLCodes, TablesAndFallbacks)
{
    const GLenum compare[]
        = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
    // Index i of each array is the enum for code i, so the order here is the order of the codes.
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(Renderer::CompareFunctionToGL(code), compare[code]) << code;
    const GLenum blend[] = {GL_ZERO,
                            GL_ONE,
                            GL_SRC_COLOR,
                            GL_ONE_MINUS_SRC_COLOR,
                            GL_DST_COLOR,
                            GL_ONE_MINUS_DST_COLOR,
                            GL_SRC_ALPHA,
                            GL_ONE_MINUS_SRC_ALPHA,
                            GL_DST_ALPHA,
                            GL_ONE_MINUS_DST_ALPHA,
                            GL_SRC_ALPHA_SATURATE};
    for (int code = 0; code < 11; ++code)
        EXPECT_EQ(Renderer::BlendFactorToGL(code), blend[code]) << code;
    const GLenum stencil[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    for (int code = 0; code < 6; ++code)
        EXPECT_EQ(Renderer::StencilOperationToGL(code), stencil[code]) << code;

    struct Case {
        const char* table;
        GLenum (*translate)(int);
        std::vector<std::pair<int, GLenum>> codes;
    };
    // Fallbacks differ per table. Compare, blend and stencil return their first entry, while fog,
    // filling and environment return their last, and wrap gives GL_CLAMP for 4 and -1. Shading,
    // culling and magnification treat every code but one as the other value, so shading 2 is
    // GL_FLAT and culling -1 is GL_FRONT.
    const Case cases[] = {
        {"compare", Renderer::CompareFunctionToGL, {{8, GL_NEVER}, {-1, GL_NEVER}}},
        {"blend", Renderer::BlendFactorToGL, {{11, GL_ZERO}, {-1, GL_ZERO}}},
        {"stencil", Renderer::StencilOperationToGL, {{6, GL_KEEP}, {-1, GL_KEEP}}},
        {"fog", Renderer::FogModeToGL, {{0, GL_LINEAR}, {1, GL_EXP}, {2, GL_EXP2}, {-1, GL_EXP2}}},
        {"filling", Renderer::FillingModeToGL, {{0, GL_POINT}, {1, GL_LINE}, {2, GL_FILL}, {9, GL_FILL}}},
        {"shading", Renderer::ShadingModeToGL, {{1, GL_SMOOTH}, {0, GL_FLAT}, {2, GL_FLAT}}},
        {"culling", Renderer::CullingModeToGL, {{0, GL_BACK}, {1, GL_FRONT}, {-1, GL_FRONT}}},
        {"environment",
         Renderer::TextureEnvironmentModeToGL,
         {{0, GL_REPLACE}, {1, GL_DECAL}, {2, GL_MODULATE}, {3, GL_BLEND}, {-1, GL_BLEND}}},
        {"wrap",
         Renderer::TextureWrapModeToGL,
         {{0, GL_REPEAT},
          {1, GL_CLAMP},
          {2, GL_CLAMP_TO_EDGE},
          {3, GL_CLAMP_TO_BORDER},
          {4, GL_CLAMP},
          {-1, GL_CLAMP}}},
        {"magnification",
         Renderer::MagnificationFilterToGL,
         {{0, GL_NEAREST}, {1, GL_LINEAR}, {2, GL_NEAREST}}},
    };
    for (const Case& c : cases)
        for (const auto& [code, value] : c.codes)
            EXPECT_EQ(c.translate(code), value) << c.table << " " << code;

    // The second argument says whether the texture has mipmaps; code 2 gives GL_NEAREST either
    // way.
    EXPECT_EQ(Renderer::MinificationFilterToGL(0, true), GLenum(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_EQ(Renderer::MinificationFilterToGL(0, false), GLenum(GL_NEAREST));
    EXPECT_EQ(Renderer::MinificationFilterToGL(1, true), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(Renderer::MinificationFilterToGL(1, false), GLenum(GL_LINEAR));
    EXPECT_EQ(Renderer::MinificationFilterToGL(2, true), GLenum(GL_NEAREST));
}

TEST_F(OGLRendererTest, SettersCopyAndGettersReturnTheRecordedValues)
{
    Renderer::StencilBufferState stencil;
    stencil.function = 4;
    stencil.reference = 9;
    stencil.writeMask = 0x3;
    stencil.enabled = true;
    renderer_.SetStencilBuffer(stencil);
    stencil.reference = 100; // the caller's object is not kept

    Renderer::StencilBufferState read;
    renderer_.GetStencilBuffer(read);
    EXPECT_EQ(read.function, 4);
    EXPECT_EQ(read.reference, 9);
    EXPECT_EQ(read.writeMask, 0x3u);
    // compareMask was never set, so the default all-ones mask comes back.
    EXPECT_EQ(read.compareMask, 0xFFFFFFFFu);
    EXPECT_TRUE(read.enabled);

    Renderer::TextureUnit3State unit;
    unit.environmentMode = 3;
    // reserved is never sent to OpenGL but still survives the round trip.
    unit.reserved = 77;
    unit.generation = true;
    unit.oneDimensional = true;
    renderer_.SetTextureUnit3(unit);
    Renderer::TextureUnit3State readUnit;
    renderer_.GetTextureUnit3(readUnit);
    EXPECT_EQ(readUnit.environmentMode, 3);
    EXPECT_EQ(readUnit.reserved, 77);
    EXPECT_TRUE(readUnit.generation);
    EXPECT_TRUE(readUnit.oneDimensional);
    // Unit 0 was never set and keeps environmentMode 1, so each unit has a slot of its own.
    Renderer::TextureUnit0State otherUnit;
    renderer_.GetTextureUnit0(otherUnit);
    EXPECT_EQ(otherUnit.environmentMode, 1);
}

TEST_F(OGLRendererTest, TextureUnitWithoutBoundTextureIsOnlyRecorded)
{
    // Without a texture in the unit's slot the state is only stored; with multitexture the unit is
    // still selected first, but nothing follows.
    Renderer::TextureUnit0State unit;
    unit.enabled = true;
    EXPECT_TRUE(Record([&] { renderer_.SetTextureUnit0(unit); }).empty());

    // Declares four units, which the later tests treat as the driver's count.
    renderer_.EnableMultitexture(4);
    EXPECT_EQ(Record([&] { renderer_.SetTextureUnit0(unit); }),
              Calls{Call("glActiveTextureARB", E{GL_TEXTURE0_ARB})});
}

TEST_F(OGLRendererTest, TextureUnitAppliesFiltersEnvironmentWrapsAndGeneration)
{
    struct Case {
        const char* what;
        bool mipmaps;
        int filter;
        GLenum magnification, minification;
    };
    // A texture with mipmaps takes the mipmapped minifying filter; an unknown filter code gives
    // GL_NEAREST for both filters, even with mipmaps.
    const Case cases[] = {
        {"linear with mipmaps", true, 1, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {"linear without mipmaps", false, 1, GL_LINEAR, GL_LINEAR},
        {"nearest with mipmaps", true, 0, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {"nearest without mipmaps", false, 0, GL_NEAREST, GL_NEAREST},
        {"unknown filter", true, 5, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases) {
        // A new texture for each case, so its mipmaps flag decides the minifying filter.
        renderer_.SetTexture(0, NewTexture(7, c.mipmaps));
        Renderer::TextureUnit0State unit;
        unit.filter = c.filter;
        // Environment 2 is GL_MODULATE, wrapS 2 is GL_CLAMP_TO_EDGE and wrapT 1 is GL_CLAMP.
        unit.environmentMode = 2;
        unit.wrapS = 2;
        unit.wrapT = 1;
        unit.enabled = true;
        // The order is switch, magnifying filter, minifying filter, environment, the two wraps,
        // then the generation switches.
        const Calls expected
            = Join({Call("glEnable", E{GL_TEXTURE_2D}),
                    Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MAG_FILTER}, E{c.magnification}),
                    Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MIN_FILTER}, E{c.minification}),
                    Call("glTexEnvi", E{GL_TEXTURE_ENV}, E{GL_TEXTURE_ENV_MODE}, E{GL_MODULATE}),
                    Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_WRAP_S}, E{GL_CLAMP_TO_EDGE}),
                    Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_WRAP_T}, E{GL_CLAMP})},
                   kGenerationOff2D);
        EXPECT_EQ(Record([&] { renderer_.SetTextureUnit0(unit); }), expected) << c.what;
    }
}

TEST_F(OGLRendererTest, WithMipmappingOffUnitsSampleLevelZeroAlone)
{
    // The switch sends nothing; the unit states applied while it is off
    // choose the minifying filter as for a texture without mipmaps.
    renderer_.SetTexture(0, NewTexture(7, true));
    // Mipmapping starts on.
    EXPECT_TRUE(renderer_.IsMipmapping());
    EXPECT_TRUE(Record([&] { renderer_.SetMipmapping(false); }).empty());
    EXPECT_FALSE(renderer_.IsMipmapping());
    const struct {
        int filter;
        bool mipmapping;
        GLenum minification;
    } cases[] = {
        {1, false, GL_LINEAR},
        {0, false, GL_NEAREST},
        {1, true, GL_LINEAR_MIPMAP_LINEAR},
        {0, true, GL_NEAREST_MIPMAP_NEAREST},
    };
    for (const auto& c : cases) {
        // With mipmapping off, filter 1 on this mipmapped texture gives GL_LINEAR rather than
        // GL_LINEAR_MIPMAP_LINEAR.
        renderer_.SetMipmapping(c.mipmapping);
        Renderer::TextureUnit0State unit;
        unit.filter = c.filter;
        unit.enabled = true;
        const Calls calls = Record([&] { renderer_.SetTextureUnit0(unit); });
        // Checked first so that calls[2], the minifying filter after the switch and the magnifying
        // filter, is in range.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[2], Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MIN_FILTER}, E{c.minification}))
            << c.filter << c.mipmapping;
    }
}

TEST_F(OGLRendererTest, CoordinateGenerationOnTwoAndOneDimensionalUnits)
{
    renderer_.SetTexture(0, NewTexture(3, false));
    Renderer::TextureUnit0State unit;
    unit.generation = true;
    const Calls twoD = Record([&] { renderer_.SetTextureUnit0(unit); });
    const Calls expected2D = {Call("glEnable", E{GL_TEXTURE_GEN_S}),
                              Call("glEnable", E{GL_TEXTURE_GEN_T}),
                              Call("glEnable", E{GL_TEXTURE_GEN_R}),
                              Call("glEnable", E{GL_TEXTURE_GEN_Q}),
                              Call("glTexGenfv", E{GL_S}, E{GL_EYE_PLANE}, Floats{1, 0, 0, 0}),
                              Call("glTexGenfv", E{GL_T}, E{GL_EYE_PLANE}, Floats{0, 1, 0, 0}),
                              Call("glTexGenfv", E{GL_R}, E{GL_EYE_PLANE}, Floats{0, 0, 1, 0}),
                              Call("glTexGenfv", E{GL_Q}, E{GL_EYE_PLANE}, Floats{0, 0, 0, 1}),
                              Call("glTexGeni", E{GL_S}, E{GL_TEXTURE_GEN_MODE}, E{GL_EYE_LINEAR}),
                              Call("glTexGeni", E{GL_T}, E{GL_TEXTURE_GEN_MODE}, E{GL_EYE_LINEAR}),
                              Call("glTexGeni", E{GL_R}, E{GL_TEXTURE_GEN_MODE}, E{GL_EYE_LINEAR}),
                              Call("glTexGeni", E{GL_Q}, E{GL_TEXTURE_GEN_MODE}, E{GL_EYE_LINEAR})};
    // The first six calls are the switch, the two filters, the environment and the two wraps. The
    // generation calls follow: all four coordinates switched on, identity eye planes, then
    // eye-linear mode for each.
    ASSERT_EQ(twoD.size(), 6 + expected2D.size());
    EXPECT_EQ(Calls(twoD.begin() + 6, twoD.end()), expected2D);

    // One-dimensional: no T wrap; object-linear S with the stored plane,
    // which itself makes no call.
    EXPECT_TRUE(Record([&] { renderer_.SetTextureGenerationPlane(1, 2, 3, 4); }).empty());
    // One-dimensional units use GL_TEXTURE_1D, send no T wrap and generate S only, from the plane
    // stored just before. The default filter gives GL_NEAREST and wrapS 3 gives
    // GL_CLAMP_TO_BORDER.
    unit.oneDimensional = true;
    unit.wrapS = 3;
    const Calls expected1D
        = {Call("glDisable", E{GL_TEXTURE_1D}),
           Call("glTexParameteri", E{GL_TEXTURE_1D}, E{GL_TEXTURE_MAG_FILTER}, E{GL_NEAREST}),
           Call("glTexParameteri", E{GL_TEXTURE_1D}, E{GL_TEXTURE_MIN_FILTER}, E{GL_NEAREST}),
           Call("glTexEnvi", E{GL_TEXTURE_ENV}, E{GL_TEXTURE_ENV_MODE}, E{GL_DECAL}),
           Call("glTexParameteri", E{GL_TEXTURE_1D}, E{GL_TEXTURE_WRAP_S}, E{GL_CLAMP_TO_BORDER}),
           Call("glEnable", E{GL_TEXTURE_GEN_S}),
           Call("glTexGenfv", E{GL_S}, E{GL_OBJECT_PLANE}, Floats{1, 2, 3, 4}),
           Call("glTexGeni", E{GL_S}, E{GL_TEXTURE_GEN_MODE}, E{GL_OBJECT_LINEAR})};
    EXPECT_EQ(Record([&] { renderer_.SetTextureUnit0(unit); }), expected1D);

    unit.generation = false;
    // With generation off, a one-dimensional unit ends by switching off S alone, instead of the
    // four calls of kGenerationOff2D.
    EXPECT_EQ(Record([&] { renderer_.SetTextureUnit0(unit); }).back(),
              Call("glDisable", E{GL_TEXTURE_GEN_S}));
}

TEST_F(OGLRendererTest, WithoutMultitextureEveryUnitActsOnUnitZero)
{
    const Core::ObjectPtr texture = NewTexture(42, false);
    // Without multitexture no unit is selected: the bind goes to unit 0, yet the texture is stored
    // in slot 3.
    EXPECT_EQ(Record([&] { renderer_.SetTexture(3, texture); }),
              Calls{Call("glBindTexture", E{GL_TEXTURE_2D}, U{42})});
    EXPECT_EQ(renderer_.GetActiveUnit(), 0);
    EXPECT_EQ(renderer_.GetTexture(3), texture);
    EXPECT_FALSE(renderer_.GetTexture(0));

    // Unit 3's state acts on unit 0, whose slot is empty: recorded only.
    Renderer::TextureUnit3State unit;
    EXPECT_TRUE(Record([&] { renderer_.SetTextureUnit3(unit); }).empty());
    renderer_.SetTexture(0, texture);
    // With a texture in slot 0 the same state now sends calls, and the active unit stays 0.
    EXPECT_FALSE(Record([&] { renderer_.SetTextureUnit3(unit); }).empty());
    EXPECT_EQ(renderer_.GetActiveUnit(), 0);
}

TEST_F(OGLRendererTest, WithMultitextureUnitsAreSelected)
{
    renderer_.EnableMultitexture(4);
    const Core::ObjectPtr texture = NewTexture(9, true);
    // With multitexture the unit is selected before the bind and stays active afterwards.
    EXPECT_EQ(Record([&] { renderer_.SetTexture(2, texture); }),
              (Calls{Call("glActiveTextureARB", E{GL_TEXTURE2_ARB}),
                     Call("glBindTexture", E{GL_TEXTURE_2D}, U{9})}));
    EXPECT_EQ(renderer_.GetActiveUnit(), 2);

    Renderer::TextureUnit2State unit;
    // A default unit state is disabled, so after selecting unit 2 it switches GL_TEXTURE_2D off.
    const Calls calls = Record([&] { renderer_.SetTextureUnit2(unit); });
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], Call("glActiveTextureARB", E{GL_TEXTURE2_ARB}));
    EXPECT_EQ(calls[1], Call("glDisable", E{GL_TEXTURE_2D}));

    // Unit 5 is beyond the driver's 4 units: unit 0 is active, none selected.
    Renderer::TextureUnit5State beyond;
    EXPECT_TRUE(Record([&] { renderer_.SetTextureUnit5(beyond); }).empty());
    EXPECT_EQ(renderer_.GetActiveUnit(), 0);
}

TEST_F(OGLRendererTest, EmptyTextureUnbindsBothTargets)
{
    renderer_.SetTexture(0, NewTexture(5, false));
    // Clearing a slot binds texture 0 on both the 1D and 2D targets and empties the slot.
    EXPECT_EQ(Record([&] { renderer_.SetTexture(0, Core::ObjectPtr()); }),
              (Calls{Call("glBindTexture", E{GL_TEXTURE_1D}, U{0}),
                     Call("glBindTexture", E{GL_TEXTURE_2D}, U{0})}));
    EXPECT_FALSE(renderer_.GetTexture(0));
}

TEST_F(OGLRendererTest, LightsOfEachKind)
{
    // Builds the three colour calls every light kind sends after its switch.
    auto colours = [](GLenum light, Floats ambient, Floats diffuse, Floats specular) {
        return Calls{Call("glLightfv", E{light}, E{GL_AMBIENT}, ambient),
                     Call("glLightfv", E{light}, E{GL_DIFFUSE}, diffuse),
                     Call("glLightfv", E{light}, E{GL_SPECULAR}, specular)};
    };
    // Attenuations go through glLightfv with one-element arrays, in the order constant, linear,
    // quadratic.
    auto attenuations = [](GLenum light, float c, float l, float q) {
        return Calls{Call("glLightfv", E{light}, E{GL_CONSTANT_ATTENUATION}, Floats{c}),
                     Call("glLightfv", E{light}, E{GL_LINEAR_ATTENUATION}, Floats{l}),
                     Call("glLightfv", E{light}, E{GL_QUADRATIC_ATTENUATION}, Floats{q})};
    };

    auto* directional = new Renderer::DirectionalLight();
    directional->enabled = true;
    directional->ambient = Math::Color(0.1f, 0.1f, 0.1f, 1.0f);
    // The ObjectPtr takes over the raw pointer made above; the test keeps it to compare with
    // GetLight.
    const Core::ObjectPtr directionalPtr(directional);
    // A directional light sends its switch, its colours and a position with w 0, and no cutoff or
    // attenuation.
    EXPECT_EQ(Record([&] { renderer_.SetLight(0, directionalPtr); }),
              Join(Join({Call("glEnable", E{GL_LIGHT0})},
                        colours(GL_LIGHT0, {0.1f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1})),
                   {Call("glLightfv", E{GL_LIGHT0}, E{GL_POSITION}, Floats{0, 0, 1, 0})}));
    EXPECT_EQ(renderer_.GetLight(0), directionalPtr);

    auto* point = new Renderer::PointLight();
    point->position = Math::Vector3(1, 2, 3);
    point->linearAttenuation = 0.5f;
    // A point light that is not enabled is still fully sent after glDisable: a position with w 1,
    // cutoff 180 and the default constant attenuation of 1.
    EXPECT_EQ(Record([&] { renderer_.SetLight(1, Core::ObjectPtr(point)); }),
              Join(Join(Join({Call("glDisable", E{GL_LIGHT1})},
                             colours(GL_LIGHT1, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1})),
                        {Call("glLightfv", E{GL_LIGHT1}, E{GL_POSITION}, Floats{1, 2, 3, 1}),
                         Call("glLightf", E{GL_LIGHT1}, E{GL_SPOT_CUTOFF}, 180.0)}),
                   attenuations(GL_LIGHT1, 1, 0.5f, 0)));

    auto* spot = new Renderer::SpotLight();
    spot->enabled = true;
    spot->position = Math::Vector3(4, 5, 6);
    spot->direction = Math::Vector3(0, -1, 0);
    spot->exponent = 2;
    spot->cutoff = 30;
    spot->quadraticAttenuation = 0.25f;
    // A spot light adds its direction and exponent after the cutoff; slot 7 maps to GL_LIGHT7.
    EXPECT_EQ(Record([&] { renderer_.SetLight(7, Core::ObjectPtr(spot)); }),
              Join(Join(Join({Call("glEnable", E{GL_LIGHT7})},
                             colours(GL_LIGHT7, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1})),
                        {Call("glLightfv", E{GL_LIGHT7}, E{GL_POSITION}, Floats{4, 5, 6, 1}),
                         Call("glLightf", E{GL_LIGHT7}, E{GL_SPOT_CUTOFF}, 30.0),
                         Call("glLightfv", E{GL_LIGHT7}, E{GL_SPOT_DIRECTION}, Floats{0, -1, 0}),
                         Call("glLightfv", E{GL_LIGHT7}, E{GL_SPOT_EXPONENT}, Floats{2})}),
                   attenuations(GL_LIGHT7, 1, 0, 0.25f)));
}

TEST_F(OGLRendererTest, RemovingALightSwitchesItOffWithDefaults)
{
    renderer_.SetLight(2, Core::ObjectPtr(new Renderer::PointLight()));
    const Calls expected = {Call("glDisable", E{GL_LIGHT2}),
                            Call("glLightfv", E{GL_LIGHT2}, E{GL_AMBIENT}, Floats{0, 0, 0, 1}),
                            Call("glLightfv", E{GL_LIGHT2}, E{GL_DIFFUSE}, Floats{1, 1, 1, 1}),
                            Call("glLightfv", E{GL_LIGHT2}, E{GL_SPECULAR}, Floats{1, 1, 1, 1}),
                            Call("glLightfv", E{GL_LIGHT2}, E{GL_POSITION}, Floats{0, 0, 1, 0})};
    // Removing a light sends the switch-off, the default colours and the position (0, 0, 1, 0),
    // with none of the point light's cutoff or attenuation calls.
    EXPECT_EQ(Record([&] { renderer_.SetLight(2, Core::ObjectPtr()); }), expected);
    EXPECT_FALSE(renderer_.GetLight(2));
}

TEST_F(OGLRendererTest, ALightOfAnotherClassIsStoredButNotApplied)
{
    const Core::ObjectPtr plain(new Renderer::Light());
    // The slot keeps a plain Light, but no call is sent for it.
    EXPECT_TRUE(Record([&] { renderer_.SetLight(3, plain); }).empty());
    EXPECT_EQ(renderer_.GetLight(3), plain);
}

TEST_F(OGLRendererTest, CurrentColourStateAppliesAndCapturesThroughTheColour)
{
    Renderer::CurrentColorState white;
    // A default CurrentColorState is opaque white, and Apply sends it.
    EXPECT_EQ(Record([&] { white.Apply(renderer_); }), Calls{Call("glColor4f", 1.0, 1.0, 1.0, 1.0)});
    renderer_.SetCurrentColor(Math::Color(0.5f, 0.25f, 0.0f, 1.0f));
    // Capture reads the renderer's current colour back into the state.
    white.Capture(renderer_);
    EXPECT_EQ(white.color.r, 0.5f);
    EXPECT_EQ(white.color.g, 0.25f);
}

TEST_F(OGLRendererTest, InformationIsConstant)
{
    // These values do not depend on any earlier call.
    const Renderer::RendererInfo info = renderer_.GetRendererInfo();
    EXPECT_FALSE(info.first);
    EXPECT_EQ(info.count, 1);
    EXPECT_FALSE(info.second);
}

TEST(CurrentRenderer, NamesTheRecordedRendererUntilItIsDestroyed)
{
    // No renderer is current before one is set.
    EXPECT_FALSE(Renderer::GetRenderer());
    {
        Core::ObjectPtr renderer(new TestRenderer());
        Renderer::SetCurrentRenderer(renderer.GetAs<Renderer::IRenderer>());
        EXPECT_EQ(Renderer::GetRenderer(), renderer);
        // The count stays 1, so making a renderer current holds no reference to it; once the last
        // ObjectPtr goes, GetRenderer is empty again.
        EXPECT_EQ(renderer->GetReferenceCount(), 1);
    }
    EXPECT_FALSE(Renderer::GetRenderer());
}

namespace {

// Treats the table as an array of function-pointer slots; the static_assert requires its size to
// be a whole number of them.
constexpr size_t kEntryCount = sizeof(Renderer::GLFunctions) / sizeof(void (*)());
static_assert(kEntryCount * sizeof(void (*)()) == sizeof(Renderer::GLFunctions));

size_t CountEmptyEntries(const Renderer::GLFunctions& table)
{
    uintptr_t entries[kEntryCount];
    // Copying the bytes lets every slot be checked for zero without naming each member.
    std::memcpy(entries, &table, sizeof entries);
    return static_cast<size_t>(std::count(entries, entries + kEntryCount, uintptr_t{0}));
}

// The entry points loaded from a current context.
size_t CountEmptyExtensionEntries(const Renderer::GLFunctions& gl)
{
    const void* entries[] = {
        reinterpret_cast<const void*>(gl.ActiveTextureARB),  reinterpret_cast<const void*>(gl.ClientActiveTextureARB),
        reinterpret_cast<const void*>(gl.SecondaryColorPointer), reinterpret_cast<const void*>(gl.FogCoordPointer),
        reinterpret_cast<const void*>(gl.SecondaryColorPointerEXT), reinterpret_cast<const void*>(gl.BindBufferARB),
        reinterpret_cast<const void*>(gl.BufferDataARB),     reinterpret_cast<const void*>(gl.BufferSubDataARB),
        reinterpret_cast<const void*>(gl.DeleteBuffersARB),  reinterpret_cast<const void*>(gl.GenBuffersARB),
        reinterpret_cast<const void*>(gl.MapBufferARB),      reinterpret_cast<const void*>(gl.UnmapBufferARB),
        reinterpret_cast<const void*>(gl.GenFramebuffers),   reinterpret_cast<const void*>(gl.DeleteFramebuffers),
        reinterpret_cast<const void*>(gl.BindFramebuffer),   reinterpret_cast<const void*>(gl.FramebufferRenderbuffer),
        reinterpret_cast<const void*>(gl.CheckFramebufferStatus), reinterpret_cast<const void*>(gl.GenRenderbuffers),
        reinterpret_cast<const void*>(gl.DeleteRenderbuffers), reinterpret_cast<const void*>(gl.BindRenderbuffer),
        reinterpret_cast<const void*>(gl.RenderbufferStorage), reinterpret_cast<const void*>(gl.BlitFramebuffer)};
    // Counts the null ones among the named extension entry points.
    return static_cast<size_t>(std::count(std::begin(entries), std::end(entries), nullptr));
}

} // namespace

TEST(GLFunctions, DefaultTableHoldsEveryDriverEntryPoint)
{
    // Only the extension entry points, loaded from a current context, may
    // be empty.
    const Renderer::GLFunctions& gl = Renderer::GetDefaultGLFunctions();
    // The extension entries are part of all the entries, so equal counts mean that no slot outside
    // them is empty.
    EXPECT_EQ(CountEmptyEntries(gl), CountEmptyExtensionEntries(gl));
}

TEST(GLFunctions, NoOpTableHasEveryEntry)
{
    // The no-op table must have no empty slot at all.
    EXPECT_EQ(CountEmptyEntries(Renderer::MakeNoOpGLFunctions()), 0u);
}
