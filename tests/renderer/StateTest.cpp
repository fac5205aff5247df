/*
 * Checks the State kinds the renderer uses. Reset puts back values that differ per kind, Create
 * clones a state with its values, and Apply and Capture move values to and from a TestRenderer.
 * IsTextureUnit is true only for texture unit kinds. Each test builds its own states, and the
 * Apply and Capture test holds its renderer through an ObjectPtr.
 */
#include "TestRenderer.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_FogState.h"
#include "Renderer_Material.h"
#include "Renderer_ScissorState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TextureUnit3State.h"
#include "Renderer_TextureUnit6State.h"

#include <gtest/gtest.h>

TEST(State, ResetRestoresTheKindsResetValues)
{
    Renderer::ScissorState scissor;
    scissor.x = 5;
    scissor.width = 1;
    scissor.enabled = true;
    // Reset values are not all zero: the scissor goes back to 640 x 480 at x 0, switched off.
    scissor.Reset();
    EXPECT_EQ(scissor.x, 0);
    EXPECT_EQ(scissor.width, 640);
    EXPECT_EQ(scissor.height, 480);
    EXPECT_FALSE(scissor.enabled);

    Renderer::StencilBufferState stencil;
    stencil.compareMask = 1;
    stencil.function = 3;
    // Stencil reset sets both masks to all ones and the function to 7, whatever was set before.
    stencil.Reset();
    EXPECT_EQ(stencil.compareMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.writeMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.function, 7);

    Renderer::Material material(Math::Color(1, 1, 1, 1), Math::Color(1, 1, 1, 1), Math::Color(1, 1, 1, 1),
                                Math::Color(1, 1, 1, 1), 50.0f);
    // Every field given as 1 or 50 to the constructor is replaced: ambient red 0.2, diffuse red 0
    // with alpha 1, no emission green, shininess 0.
    material.Reset();
    EXPECT_EQ(material.ambient.r, 0.2f);
    EXPECT_EQ(material.diffuse.r, 0.0f);
    EXPECT_EQ(material.diffuse.a, 1.0f);
    EXPECT_EQ(material.emission.g, 0.0f);
    EXPECT_EQ(material.shininess, 0.0f);
}

TEST(State, ResetKeepsGenerationDimensionAndFogColour)
{
    Renderer::TextureUnit6State unit;
    unit.environmentMode = 0;
    unit.filter = 1;
    unit.wrapS = 2;
    unit.wrapT = 3;
    unit.reserved = 4;
    unit.enabled = true;
    unit.generation = true;
    unit.oneDimensional = true;
    // Reset clears the sampling fields and enabled but leaves generation and oneDimensional as
    // they were; environmentMode goes to 1, not 0.
    unit.Reset();
    EXPECT_EQ(unit.environmentMode, 1);
    EXPECT_EQ(unit.filter, 0);
    EXPECT_EQ(unit.wrapS, 0);
    EXPECT_EQ(unit.wrapT, 0);
    EXPECT_EQ(unit.reserved, 0);
    EXPECT_FALSE(unit.enabled);
    EXPECT_TRUE(unit.generation);
    EXPECT_TRUE(unit.oneDimensional);

    Renderer::FogState fog(1, Math::Color(0.5f, 0.5f, 0.5f, 1.0f), 3.0f, 4.0f, 0.5f, true);
    // Fog reset restores mode, the range 0 to 100, density and enabled, but keeps the colour at
    // 0.5.
    fog.Reset();
    EXPECT_EQ(fog.mode, 0);
    EXPECT_EQ(fog.start, 0.0f);
    EXPECT_EQ(fog.end, 100.0f);
    EXPECT_EQ(fog.density, 0.0f);
    EXPECT_FALSE(fog.enabled);
    EXPECT_EQ(fog.color.r, 0.5f);
}

TEST(State, CreateCopiesClassAndValuesWithAFreshCount)
{
    Core::ObjectPtr original(new Renderer::TextureUnit3State());
    auto& unit = *original.GetAs<Renderer::TextureUnit3State>();
    unit.filter = 1;
    unit.generation = true;
    // Create makes a new object of the same dynamic type with the same field values; its count is
    // 1 because only copy holds it.
    const Core::ObjectPtr copy(unit.Create());
    ASSERT_EQ(typeid(*copy.Get()), typeid(Renderer::TextureUnit3State));
    const auto& copied = *copy.GetAs<Renderer::TextureUnit3State>();
    EXPECT_EQ(copied.filter, 1);
    EXPECT_TRUE(copied.generation);
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_NE(copy, original);
}

TEST(State, CaptureAfterApplyYieldsTheAppliedValues)
{
    Core::ObjectPtr holder(new TestRenderer());
    auto& renderer = *holder.GetAs<TestRenderer>();
    Renderer::DepthBufferState applied;
    applied.function = 5;
    applied.writes = false;
    Renderer::DepthBufferState other;
    other.function = 2;
    // other is applied first, so the capture must reflect the later Apply rather than the first.
    other.Apply(renderer);
    applied.Apply(renderer);
    Renderer::DepthBufferState captured;
    // captured starts with values unlike the applied ones, so passing checks show Capture
    // overwrote them; test comes back true from the renderer.
    captured.function = 0;
    captured.test = false;
    captured.Capture(renderer);
    EXPECT_EQ(captured.function, 5);
    EXPECT_TRUE(captured.test);
    EXPECT_FALSE(captured.writes);

    // The base state does nothing either way.
    Renderer::State plain;
    plain.Apply(renderer);
    plain.Capture(renderer);
    Renderer::AlphaBlendingState blending;
    // Blending is still off, so the base Apply changed nothing that this check can see.
    renderer.GetAlphaBlending(blending);
    EXPECT_FALSE(blending.enabled);
}

TEST(State, OnlyTextureUnitKindsSayTheyAreTextureUnits)
{
    const struct {
        Core::ObjectPtr state;
        bool textureUnit;
    } cases[] = {
        {Core::ObjectPtr(new Renderer::TextureUnit3State()), true},
        {Core::ObjectPtr(new Renderer::TextureUnit6State()), true},
        {Core::ObjectPtr(new Renderer::ScissorState()), false},
        {Core::ObjectPtr(new Renderer::AlphaBlendingState()), false},
        {Core::ObjectPtr(new Renderer::DepthBufferState()), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state.GetAs<Renderer::State>()->IsTextureUnit(), c.textureUnit) << typeid(*c.state.Get()).name();
}
