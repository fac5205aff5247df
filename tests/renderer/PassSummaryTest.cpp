/*
 * Tests PassSummary, which describes what a render pass does to a fragment from its alpha test,
 * blending, texture, depth and stencil settings. Each case builds a predefined effect, takes its
 * first pass and summarises it against a TestRenderer. The tests check three things: the
 * compare-function codes, the predicates reported for each predefined effect, and that a kind of
 * state missing from the pass is read from what the renderer has recorded.
 */
#include "TestRenderer.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_Pass.h"
#include "Renderer_PassSummary.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureUnit2State.h"

#include <gtest/gtest.h>

namespace {

using Summary = Renderer::PassSummary;

// Takes technique 0 and its pass 0, so the effect must hold at least one technique with at least
// one pass.
Summary SummaryOfEffect(const Core::ObjectPtr& effect, Renderer::IRenderer& renderer)
{
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    return Summary::Of(*pass.GetAs<Renderer::Pass>(), renderer);
}

} // namespace

TEST(PassSummary, ComparesAsTheCompareFunctionCodesSay)
{
    // Each row gives a compare code and the expected results for 0 against 0 and for 1 against 0.
    // For example, CompareGreater gives false and true.
    const struct {
        int function;
        bool zeroAgainstZero;
        bool oneAgainstZero;
    } cases[] = {
        {Summary::CompareNever, false, false},  {Summary::CompareLess, false, false},
        {Summary::CompareEqual, true, false},   {Summary::CompareLessOrEqual, true, false},
        {Summary::CompareGreater, false, true}, {Summary::CompareGreaterOrEqual, true, true},
        {Summary::CompareNotEqual, false, true}, {Summary::CompareAlways, true, true},
        {8, false, false},                       {-1, false, false},
    };
    // The first value is compared with the second, the reference, which is why 1 against 0 passes
    // Greater. Streaming the code names the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(Summary::Compares(c.function, 0.0f, 0.0f), c.zeroAgainstZero) << c.function;
        EXPECT_EQ(Summary::Compares(c.function, 1.0f, 0.0f), c.oneAgainstZero) << c.function;
    }
}

TEST(PassSummary, WhatEachPredefinedEffectDoesToAFragment)
{
    // The renderer reference is taken through holder, which stays in scope for the whole test.
    Core::ObjectPtr holder(new TestRenderer());
    Renderer::IRenderer& renderer = *holder.GetAs<TestRenderer>();
    // Each row pairs an effect builder with the four predicates its pass summary is expected to
    // report.
    const struct {
        const char* name;
        Core::ObjectPtr (*build)();
        bool discardsTransparent;
        bool alphaOneUnblended;
        bool opaqueTexture;
        bool depthWithoutWrites;
    } cases[] = {
        // The sprite and tile-map effects modulate a texture by the colour,
        // blend by source alpha, test for alpha not 0 and cull nothing.
        {"sprite", &Renderer::CreateSpriteEffect, true, true, true, true},
        {"tile map", &Renderer::CreateTileMapEffect, true, true, true, true},
        {"particle", &Renderer::CreateParticleEffect, true, true, true, true},
        {"text", &Renderer::CreateTextEffect, true, true, true, true},
        // The clamped text effect holds no culling state: culling is unknown.
        {"text clamp", &Renderer::CreateTextClampEffect, true, true, false, true},
        // The text item effect replaces alpha by the texture's and holds no
        // blending or alpha test.
        {"text item", &Renderer::CreateTextItemEffect, false, false, false, true},
        // The line and colour effects hold no texture unit.
        {"line", &Renderer::CreateLineEffect, false, true, false, true},
        {"colour", &Renderer::CreateColorEffect, false, true, false, true},
        {"default", &Renderer::CreateDefaultEffect, false, false, false, true},
    };
    // Every effect is summarised against the same renderer with nothing recorded on it, so the
    // expectations come from each effect's own pass states.
    for (const auto& c : cases) {
        const Summary summary = SummaryOfEffect(c.build(), renderer);
        EXPECT_EQ(summary.DiscardsTransparentColor(), c.discardsTransparent) << c.name;
        EXPECT_EQ(summary.DrawsAlphaOneAsWithoutBlending(), c.alphaOneUnblended) << c.name;
        EXPECT_EQ(summary.WritesOpaqueTexture(), c.opaqueTexture) << c.name;
        EXPECT_EQ(summary.TestsDepthWithoutWrites(), c.depthWithoutWrites) << c.name;
        // All nine predefined effects are expected to write colour only.
        EXPECT_TRUE(summary.WritesColorOnly()) << c.name;
    }
}

TEST(PassSummary, KindsThePassLacksAreReadFromTheRenderersRecord)
{
    Core::ObjectPtr holder(new TestRenderer());
    Renderer::IRenderer& renderer = *holder.GetAs<TestRenderer>();
    Core::ObjectPtr effect = Renderer::CreateTextItemEffect();
    // With nothing recorded yet, the text item effect has no alpha test, since its pass holds
    // none.
    EXPECT_FALSE(SummaryOfEffect(effect, renderer).alphaTest);

    // A recorded alpha test, stencil test and texture unit 2.
    Renderer::AlphaTestingState alphaTest;
    // The recorded test is Greater with reference 0.5, values the summary should copy exactly.
    alphaTest.enabled = true;
    alphaTest.function = Summary::CompareGreater;
    alphaTest.reference = 0.5f;
    renderer.SetAlphaTesting(alphaTest);
    Renderer::StencilBufferState stencil;
    stencil.enabled = true;
    // This pass operation makes the summary report stencil writes.
    stencil.passOperation = 2;
    renderer.SetStencilBuffer(stencil);
    Renderer::TextureUnit2State unit2;
    unit2.enabled = true;
    renderer.SetTextureUnit2(unit2);
    // The summary is taken again after recording, so kinds the text item pass lacks now come from
    // the renderer's record.
    const Summary summary = SummaryOfEffect(effect, renderer);
    EXPECT_TRUE(summary.alphaTest);
    EXPECT_EQ(summary.alphaFunction, Summary::CompareGreater);
    EXPECT_EQ(summary.alphaReference, 0.5f);
    EXPECT_TRUE(summary.stencilWrites);
    // Stencil writes alone are enough to make WritesColorOnly false.
    EXPECT_FALSE(summary.WritesColorOnly());
    EXPECT_TRUE(summary.otherUnits);

    // The sprite effect's own alpha test and blending win over the record.
    const Summary sprite = SummaryOfEffect(Renderer::CreateSpriteEffect(), renderer);
    // The recorded function is Greater, so NotEqual shows that the pass's own setting is used.
    EXPECT_EQ(sprite.alphaFunction, Summary::CompareNotEqual);
    EXPECT_TRUE(sprite.blending);
    EXPECT_FALSE(sprite.DiscardsTransparentColor()) << "unit 2 may change alpha";
}
