/*
 * Checks how render passes, techniques and effects hold, copy and apply OpenGL state objects, and
 * what each predefined effect builder produces. Helper functions reduce a pass, or a technique's
 * saved states, to lists of dynamic type_index values. StateOf finds a pass's state of a given
 * type so tests can check its fields. The EffectTest fixture installs a GLRecorder, then builds a
 * TestRenderer and makes it current. Every GL call made while capturing, applying or restoring
 * states therefore lands in a log of formatted strings, which tests compare against expectations
 * built with Call. Plain TEST cases examine only object structure and field values.
 */
#include "GLRecorder.h"
#include "TestRenderer.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_FogState.h"
#include "Renderer_LightingState.h"
#include "Renderer_ParticleEffect.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureUnit0State.h"
#include "Renderer_TextureUnit1State.h"
#include "Renderer_TextureUnit3State.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>

using Calls = std::vector<std::string>;
using Kinds = std::vector<std::type_index>;

namespace {

// Gives the static type T as a type_index, so it compares directly with the dynamic types that
// KindsOf and SavedKindsOf collect.
template <class T> std::type_index Kind()
{
    return std::type_index(typeid(T));
}

Kinds KindsOf(const Renderer::Pass& pass)
{
    Kinds kinds;
    // typeid on the dereferenced state yields its dynamic type, so a TextureUnit3State held
    // through a base State pointer is listed as TextureUnit3State; the list follows the pass's
    // index order.
    for (int32_t i = 0; i < pass.GetStateCount(); ++i)
        kinds.emplace_back(typeid(*pass.GetState(i).Get()));
    return kinds;
}

Kinds SavedKindsOf(const Renderer::Technique& technique)
{
    Kinds kinds;
    // The technique counts saved states with an unsigned type, unlike the pass's signed count, so
    // the loop index matches each.
    for (uint32_t i = 0; i < technique.GetSavedStateCount(); ++i)
        kinds.emplace_back(typeid(*technique.GetSavedState(i).Get()));
    return kinds;
}

// type_index ordering is implementation-defined but consistent within a run, so sorting both sides
// compares kinds as multisets whatever order they were built in.
Kinds Sorted(Kinds kinds)
{
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

Renderer::Technique& TechniqueOf(const Core::ObjectPtr& effect)
{
    // Reads technique 0 only, so the effect must hold at least one technique; the table test
    // asserts that every predefined builder makes exactly one.
    return *effect.GetAs<Renderer::Effect>()->GetTechnique(0).GetAs<Renderer::Technique>();
}

Renderer::Pass& PassOf(const Core::ObjectPtr& effect)
{
    return *TechniqueOf(effect).GetPass(0).GetAs<Renderer::Pass>();
}

// The pass's state of kind T, or null.
template <class T> T* StateOf(const Renderer::Pass& pass)
{
    // Returns the first state that casts to T; SetState keeps one state per kind, so for the
    // concrete state types tested here there is at most one match.
    for (int32_t i = 0; i < pass.GetStateCount(); ++i)
        if (auto* state = dynamic_cast<T*>(pass.GetState(i).Get()))
            return state;
    return nullptr;
}

// The renderer is the current one for the whole test, with OpenGL recorded.
class EffectTest : public ::testing::Test {
protected:
    // holder_ is declared before renderer_, so it is initialised first and the reference is bound
    // to the object holder_ already owns.
    EffectTest()
        : holder_(new TestRenderer())
        , renderer_(*holder_.GetAs<TestRenderer>())
    {
        // The renderer becomes current only after recorder_ has installed the recording table, so
        // its later GL calls are logged.
        Renderer::SetCurrentRenderer(&renderer_);
    }
    // The destructor body runs before the members are destroyed, so the current renderer is
    // cleared before holder_ releases the object it points to.
    ~EffectTest() override { Renderer::SetCurrentRenderer(nullptr); }

    // Declared first, so it is built before the renderer and its construction already goes through
    // the recording table; it is destroyed last, after holder_ has let go of the renderer.
    GLRecorder recorder_;
    Core::ObjectPtr holder_;
    TestRenderer& renderer_;
};

} // namespace

TEST(Pass, SetStateReplacesTheSameKindAndAppendsOthers)
{
    Core::ObjectPtr pass(new Renderer::Pass());
    auto& p = *pass.GetAs<Renderer::Pass>();
    auto* first = new Renderer::DepthBufferState();
    auto* second = new Renderer::DepthBufferState();
    // SetState returns the index the state ends up at; a second DepthBufferState takes over index
    // 0 instead of appending, so the count stays 1.
    EXPECT_EQ(p.SetState(first), 0);
    EXPECT_EQ(p.SetState(second), 0);
    EXPECT_EQ(p.GetStateCount(), 1);
    EXPECT_EQ(p.GetState(0).Get(), second);
    // A new kind appends: blending lands at index 1, then units 0 and 1 at 2 and 3, because each
    // texture unit state is its own type.
    EXPECT_EQ(p.SetState(new Renderer::AlphaBlendingState()), 1);
    // Texture units are distinct kinds; a copy of a unit state is its kind.
    EXPECT_EQ(p.SetState(new Renderer::TextureUnit0State()), 2);
    EXPECT_EQ(p.SetState(new Renderer::TextureUnit1State()), 3);
    Renderer::TextureUnit3State unit3;
    unit3.filter = 1;
    // Create returns a new object with the source's dynamic type and field values, so the filter
    // of 1 survives the copy.
    Renderer::State* copy = unit3.Create();
    EXPECT_EQ(typeid(*copy), typeid(Renderer::TextureUnit3State));
    EXPECT_EQ(static_cast<Renderer::TextureUnit3State*>(copy)->filter, 1);
    EXPECT_EQ(p.SetState(copy), 4);
    // A second copy of unit 3 replaces the first at index 4, so the pass holds five states,
    // indices 0 to 4.
    EXPECT_EQ(p.SetState(unit3.Create()), 4);
    EXPECT_EQ(p.GetStateCount(), 5);
    // An index past the end yields an empty pointer rather than failing.
    EXPECT_FALSE(p.GetState(5));
}

TEST(Technique, SavedStatesHoldOneResetCopyPerKind)
{
    Core::ObjectPtr technique(new Renderer::Technique());
    auto& t = *technique.GetAs<Renderer::Technique>();
    auto* pass1 = new Renderer::Pass();
    auto* depth = new Renderer::DepthBufferState();
    depth->writes = false;
    pass1->SetState(depth);
    pass1->SetState(new Renderer::AlphaBlendingState());
    pass1->SetState(new Renderer::CullingState());
    t.AddPass(pass1);
    // Gathers one saved state per kind across all passes: three kinds from pass1 here.
    t.BuildSavedStates();
    EXPECT_EQ(Sorted(SavedKindsOf(t)),
              Sorted({Kind<Renderer::DepthBufferState>(), Kind<Renderer::AlphaBlendingState>(),
                      Kind<Renderer::CullingState>()}));
    // The saved list is expected to already be in type_index order, so the unsorted list must
    // equal its sorted form.
    EXPECT_EQ(SavedKindsOf(t), Sorted(SavedKindsOf(t)));

    auto* pass2 = new Renderer::Pass();
    pass2->SetState(new Renderer::DepthBufferState());
    pass2->SetState(new Renderer::LightingState());
    t.AddPass(pass2);
    t.BuildSavedStates();
    // A repeated build must not duplicate kinds: DepthBufferState, present in both passes, still
    // appears once, and pass2's LightingState adds a fourth kind.
    t.BuildSavedStates();
    EXPECT_EQ(Sorted(SavedKindsOf(t)),
              Sorted({Kind<Renderer::DepthBufferState>(), Kind<Renderer::AlphaBlendingState>(),
                      Kind<Renderer::CullingState>(), Kind<Renderer::LightingState>()}));

    // Saved states are reset copies, never the pass's own objects.
    for (uint32_t i = 0; i < t.GetSavedStateCount(); ++i) {
        const Core::ObjectPtr saved = t.GetSavedState(i);
        EXPECT_NE(saved.Get(), depth);
        if (auto* savedDepth = dynamic_cast<Renderer::DepthBufferState*>(saved.Get())) {
            // pass1's depth state had writes set to false, yet the saved copy reads true, so the
            // copy carries default values rather than the pass's values.
            EXPECT_TRUE(savedDepth->writes);
        }
    }
}

TEST_F(EffectTest, CaptureApplyRestoreLeavesTheRecordedStateUnchanged)
{
    // The renderer holds blending as set by the caller and depth as only
    // recorded at construction (never sent); fog is not in the pass.
    Renderer::AlphaBlendingState blending;
    // These are the caller's blending values that the restore must bring back; the test expects
    // them to reach glBlendFunc as GL_SRC_COLOR and GL_ONE_MINUS_DST_ALPHA.
    blending.sourceFactor = 2;
    blending.destinationFactor = 9;
    blending.enabled = true;
    renderer_.SetAlphaBlending(blending);
    // Fog is set on the renderer, but the sprite pass has no fog state, so neither capture nor
    // restore should send any fog call.
    renderer_.SetFog(Renderer::FogState(1, Math::Color(1, 0, 0, 1), 5, 6, 0.5f, true));

    const Core::ObjectPtr effect = Renderer::CreateSpriteEffect();
    Renderer::Technique& technique = TechniqueOf(effect);
    // Clearing the log here keeps the effect's construction out of the checks, so only the
    // capture, apply and restore calls are counted.
    recorder_.Clear();
    technique.CaptureStates();
    // Capture only reads the renderer's held values and sends nothing to GL.
    EXPECT_TRUE(recorder_.Calls().empty());
    PassOf(effect).Apply();
    technique.RestoreStates();

    Renderer::AlphaBlendingState blendingAfter;
    renderer_.GetAlphaBlending(blendingAfter);
    EXPECT_EQ(blendingAfter.sourceFactor, 2);
    EXPECT_EQ(blendingAfter.destinationFactor, 9);
    EXPECT_TRUE(blendingAfter.enabled);
    Renderer::DepthBufferState depthAfter;
    renderer_.GetDepthBuffer(depthAfter);
    // The sprite pass turns depth writes off, so true here shows the restore brought back the
    // renderer's earlier values.
    EXPECT_TRUE(depthAfter.test);
    EXPECT_TRUE(depthAfter.writes);
    Renderer::LightingState lightingAfter;
    renderer_.GetLighting(lightingAfter);
    EXPECT_FALSE(lightingAfter.enabled);
    // The sprite pass sets a white current colour; red back at 0 shows the renderer's earlier
    // colour returned.
    EXPECT_EQ(renderer_.GetCurrentColor().r, 0.0f);
    EXPECT_EQ(renderer_.GetCurrentColor().a, 1.0f);

    // The restore sent the recorded values: depth writes back on, the
    // caller's blending; nothing touched fog.
    const Calls& calls = recorder_.Calls();
    // This finds the apply's glDepthMask(false) and then searches only after it for
    // glDepthMask(true), so the restore's call must follow the apply's.
    const auto applied = std::find(calls.begin(), calls.end(), Call("glDepthMask", B{false}));
    EXPECT_NE(applied, calls.end());
    EXPECT_NE(std::find(applied, calls.end(), Call("glDepthMask", B{true})), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        Call("glBlendFunc", E{GL_SRC_COLOR}, E{GL_ONE_MINUS_DST_ALPHA})),
              calls.end());
    // This is a substring match over each whole recorded call, so any call whose text contains Fog
    // counts.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.find("Fog") != std::string::npos; }),
              0);
    EXPECT_EQ(std::find(calls.begin(), calls.end(), Call("glEnable", E{GL_FOG})), calls.end());
}

TEST_F(EffectTest, TextureUnitStatesAloneMoveToANewTexture)
{
    // The texture unit's part of a pass and of a restore: the calls the
    // whole pass makes for it, and nothing of the other states.
    const Core::ObjectPtr effect = Renderer::CreateSpriteEffect();
    Renderer::Technique& technique = TechniqueOf(effect);
    // Unit 0 is given a texture before the capture, so the unit holds one when its state is saved.
    renderer_.SetTexture(0, Core::ObjectPtr(new FakeTexture(1, false)));
    technique.CaptureStates();
    recorder_.Clear();
    PassOf(effect).Apply();
    const Calls whole = recorder_.Calls();
    recorder_.Clear();
    // Only the texturing states are applied here; std::search below requires their calls to form
    // one contiguous run inside the whole pass's log.
    PassOf(effect).ApplyTexturingStates();
    const Calls unit = recorder_.Calls();
    recorder_.Clear();
    technique.RestoreTexturingStates();
    const Calls restored = recorder_.Calls();

    // Any recorded call mentioning blending, depth, colour or alpha testing means a state outside
    // texturing leaked in.
    auto touchesOtherStates = [](const Calls& calls) {
        return std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find("Blend") != std::string::npos || call.find("Depth") != std::string::npos
                   || call.find("Color4f") != std::string::npos || call.find("Alpha") != std::string::npos;
        });
    };
    // This must be ASSERT: an empty log would make the search succeed trivially and the leak check
    // pass vacuously.
    ASSERT_FALSE(unit.empty());
    EXPECT_NE(std::search(whole.begin(), whole.end(), unit.begin(), unit.end()), whole.end());
    EXPECT_FALSE(touchesOtherStates(unit));
    ASSERT_FALSE(restored.empty());
    EXPECT_FALSE(touchesOtherStates(restored));
    // The pass's blending stays applied.
    Renderer::AlphaBlendingState blending;
    renderer_.GetAlphaBlending(blending);
    // RestoreTexturingStates undoes only texturing, so the blending that Apply enabled is still in
    // effect.
    EXPECT_TRUE(blending.enabled);
}

TEST_F(EffectTest, PassAppliesItsStatesInOrder)
{
    // The line effect's states run white, lighting, depth, blending, alpha, so the expected log
    // comes in that order: one colour call, three lighting, three depth, two blending and two
    // alpha test calls.
    const Core::ObjectPtr effect = Renderer::CreateLineEffect();
    recorder_.Clear();
    PassOf(effect).Apply();
    // Traced from the builder values in the table test: depth function 1 is expected as GL_LESS,
    // blending factors 6 and 7 as GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, and alpha function 6
    // with reference 0 as GL_NOTEQUAL, 0.
    const Calls expected = {
        Call("glColor4f", 1.0, 1.0, 1.0, 1.0),
        Call("glDisable", E{GL_LIGHTING}),
        Call("glLightModelf", E{GL_LIGHT_MODEL_LOCAL_VIEWER}, 1.0),
        Call("glLightModelfv", E{GL_LIGHT_MODEL_AMBIENT}, Floats{0.2f, 0.2f, 0.2f, 1.0f}),
        Call("glEnable", E{GL_DEPTH_TEST}),
        Call("glDepthMask", B{false}),
        Call("glDepthFunc", E{GL_LESS}),
        Call("glEnable", E{GL_BLEND}),
        Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE_MINUS_SRC_ALPHA}),
        Call("glEnable", E{GL_ALPHA_TEST}),
        Call("glAlphaFunc", E{GL_NOTEQUAL}, 0.0),
    };
    EXPECT_EQ(recorder_.Calls(), expected);
}

TEST_F(EffectTest, WithoutACurrentRendererNothingHappens)
{
    // With no current renderer, capture, apply and restore must all do nothing; the fixture
    // destructor clears the renderer again afterwards.
    Renderer::SetCurrentRenderer(nullptr);
    const Core::ObjectPtr effect = Renderer::CreateDefaultEffect();
    recorder_.Clear();
    TechniqueOf(effect).CaptureStates();
    PassOf(effect).Apply();
    TechniqueOf(effect).RestoreStates();
    EXPECT_TRUE(recorder_.Calls().empty());
}

TEST(Effect, CopySharesTexturesAndOwnsEverythingElse)
{
    const Core::ObjectPtr source = Renderer::CreateTextEffect();
    auto& effect = *source.GetAs<Renderer::Effect>();
    const Core::ObjectPtr texture(new FakeTexture(1, false));
    // Setting the same texture twice keeps a single reference in the effect, so the count is 2:
    // the local pointer plus the effect.
    effect.SetTexture(1, texture);
    effect.SetTexture(1, texture);
    EXPECT_EQ(texture->GetReferenceCount(), 2);

    // The copy gets its own techniques, passes and states but the same texture objects.
    const Core::ObjectPtr copy(effect.Create());
    auto& copied = *copy.GetAs<Renderer::Effect>();
    EXPECT_FALSE(copied.IsBlended());
    EXPECT_EQ(copied.GetTexture(1), texture);
    EXPECT_FALSE(copied.GetTexture(0));
    EXPECT_NE(copied.GetTechnique(0), effect.GetTechnique(0));
    EXPECT_NE(TechniqueOf(copy).GetPass(0), TechniqueOf(source).GetPass(0));
    EXPECT_EQ(KindsOf(PassOf(copy)), KindsOf(PassOf(source)));
    EXPECT_EQ(SavedKindsOf(TechniqueOf(copy)), SavedKindsOf(TechniqueOf(source)));

    auto* copiedDepth = StateOf<Renderer::DepthBufferState>(PassOf(copy));
    auto* sourceDepth = StateOf<Renderer::DepthBufferState>(PassOf(source));
    ASSERT_TRUE(copiedDepth && sourceDepth);
    // Changing the copy's depth function leaves the source at its builder value of 1, so the two
    // do not share state objects.
    copiedDepth->function = 7;
    EXPECT_EQ(sourceDepth->function, 1);

    effect.SetTexture(1, Core::ObjectPtr());
    EXPECT_FALSE(effect.GetTexture(1));
    // Clearing the source's slot drops its reference, yet the count stays 2 because the copy still
    // holds the texture alongside the local pointer.
    EXPECT_EQ(texture->GetReferenceCount(), 2);
}

TEST(PredefinedEffects, StatesOrderAndBlendedFlag)
{
    using Renderer::AlphaBlendingState;
    using Renderer::AlphaTestingState;
    using Renderer::CullingState;
    using Renderer::CurrentColorState;
    using Renderer::DepthBufferState;
    using Renderer::LightingState;
    using Renderer::TextureUnit0State;
    // Each kind is named once, so the table can list the expected pass order compactly.
    const auto texture = Kind<TextureUnit0State>(), depth = Kind<DepthBufferState>(),
               blending = Kind<AlphaBlendingState>(), alpha = Kind<AlphaTestingState>(),
               lighting = Kind<LightingState>(), culling = Kind<CullingState>(),
               white = Kind<CurrentColorState>();
    struct Case {
        const char* name;
        Core::ObjectPtr (*build)();
        bool blended;
        Kinds kinds;
        int environment, filter, wrap; // of texture unit 0, when present
    };
    // kinds is the exact order the pass must hold, while saved states are compared sorted; for
    // effects without unit 0, the last three numbers are zeros that are never read.
    const Case cases[] = {
        {"default", Renderer::CreateDefaultEffect, true, {depth, blending, culling}, 0, 0, 0},
        {"text",
         Renderer::CreateTextEffect,
         false,
         {texture, depth, blending, alpha, lighting, culling},
         2,
         1,
         0},
        {"text clamp",
         Renderer::CreateTextClampEffect,
         false,
         {texture, depth, blending, alpha, lighting},
         2,
         0,
         2},
        {"text item", Renderer::CreateTextItemEffect, false, {texture, depth}, 0, 1, 0},
        {"sprite",
         Renderer::CreateSpriteEffect,
         true,
         {white, texture, depth, blending, alpha, lighting, culling},
         2,
         1,
         2},
        {"tile map",
         Renderer::CreateTileMapEffect,
         true,
         {texture, depth, blending, alpha, lighting, culling},
         2,
         0,
         2},
        {"particle",
         Renderer::CreateParticleEffect,
         true,
         {white, texture, depth, blending, alpha, lighting, culling},
         2,
         1,
         0},
        {"line", Renderer::CreateLineEffect, false, {white, lighting, depth, blending, alpha}, 0, 0, 0},
        {"colour", Renderer::CreateColorEffect, false, {white, lighting, depth, blending, alpha}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the case name, since all cases run in one loop.
        SCOPED_TRACE(c.name);
        const Core::ObjectPtr effectPtr = c.build();
        const auto& effect = *effectPtr.GetAs<Renderer::Effect>();
        EXPECT_EQ(effect.IsBlended(), c.blended);
        ASSERT_EQ(effect.GetTechniqueCount(), 1u);
        ASSERT_EQ(TechniqueOf(effectPtr).GetPassCount(), 1u);
        const Renderer::Pass& pass = PassOf(effectPtr);
        EXPECT_EQ(KindsOf(pass), c.kinds);
        // With a single pass, the saved kinds must be exactly the pass's kinds, once each.
        EXPECT_EQ(Sorted(SavedKindsOf(TechniqueOf(effectPtr))), Sorted(c.kinds));
        // Only the texture unit fields vary by case; for every other kind, each preset is checked
        // against the same fixed values.
        for (const auto& kind : c.kinds) {
            if (kind == texture) {
                const auto* unit = StateOf<TextureUnit0State>(pass);
                ASSERT_NE(unit, nullptr);
                EXPECT_EQ(unit->environmentMode, c.environment);
                EXPECT_EQ(unit->filter, c.filter);
                EXPECT_EQ(unit->wrapS, c.wrap);
                EXPECT_EQ(unit->wrapT, c.wrap);
                EXPECT_TRUE(unit->enabled);
                EXPECT_FALSE(unit->generation);
            } else if (kind == depth) {
                const auto* state = StateOf<DepthBufferState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->function, 1);
                EXPECT_TRUE(state->test);
                EXPECT_FALSE(state->writes);
            } else if (kind == blending) {
                const auto* state = StateOf<AlphaBlendingState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->sourceFactor, 6);
                EXPECT_EQ(state->destinationFactor, 7);
                EXPECT_TRUE(state->enabled);
            } else if (kind == alpha) {
                const auto* state = StateOf<AlphaTestingState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->function, 6);
                EXPECT_EQ(state->reference, 0.0f);
                EXPECT_TRUE(state->enabled);
            } else if (kind == lighting) {
                const auto* state = StateOf<LightingState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->ambient.r, 0.2f);
                EXPECT_EQ(state->ambient.a, 1.0f);
                EXPECT_TRUE(state->localViewer);
                EXPECT_FALSE(state->enabled);
            } else if (kind == culling) {
                const auto* state = StateOf<CullingState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->mode, 0);
                EXPECT_FALSE(state->enabled);
            } else if (kind == white) {
                const auto* state = StateOf<CurrentColorState>(pass);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->color.r, 1.0f);
                EXPECT_EQ(state->color.g, 1.0f);
                EXPECT_EQ(state->color.b, 1.0f);
                EXPECT_EQ(state->color.a, 1.0f);
            }
        }
    }
}

TEST_F(EffectTest, EveryBuilderCallMakesANewEffectWithEqualValues)
{
    for (auto build :
         {Renderer::CreateDefaultEffect, Renderer::CreateTextEffect, Renderer::CreateTextClampEffect,
          Renderer::CreateTextItemEffect, Renderer::CreateSpriteEffect, Renderer::CreateTileMapEffect,
          Renderer::CreateParticleEffect, Renderer::CreateLineEffect, Renderer::CreateColorEffect}) {
        // Two calls of one builder must yield distinct effects, and distinct state objects at
        // every index.
        const Core::ObjectPtr a = build(), b = build();
        ASSERT_NE(a, b);
        const Renderer::Pass &passA = PassOf(a), &passB = PassOf(b);
        for (int32_t i = 0; i < passA.GetStateCount(); ++i)
            EXPECT_NE(passA.GetState(i), passB.GetState(i));
        // Equal values: applying either sends the same calls.
        recorder_.Clear();
        PassOf(a).Apply();
        const Calls callsA = recorder_.Calls();
        recorder_.Clear();
        PassOf(b).Apply();
        EXPECT_EQ(recorder_.Calls(), callsA);
    }
}

TEST_F(EffectTest, ParticleEffectPushesItsFactorsIntoItsOwnBlending)
{
    const Core::ObjectPtr effectPtr = Renderer::CreateParticleEffect();
    auto& effect = *effectPtr.GetAs<Renderer::ParticleEffect>();
    ASSERT_NE(StateOf<Renderer::AlphaBlendingState>(PassOf(effectPtr)), nullptr);
    auto& blending = *StateOf<Renderer::AlphaBlendingState>(PassOf(effectPtr));
    // The effect points at the blending state inside its own pass, not at a separate object.
    EXPECT_EQ(effect.GetBlendState(), &blending);
    EXPECT_EQ(effect.GetSourceFactor(), 6);
    EXPECT_EQ(effect.GetDestinationFactor(), 7);

    // Source factor 6 is what the builder already set; only the destination moves, from 7 to 1.
    effect.SetSourceFactor(6);
    effect.SetDestinationFactor(1);
    blending.enabled = false;
    // UpdateStates writes only the factors into the pass's blending, so enabled, set to false
    // above, stays false.
    effect.UpdateStates();
    EXPECT_EQ(blending.sourceFactor, 6);
    EXPECT_EQ(blending.destinationFactor, 1);
    EXPECT_FALSE(blending.enabled);
    // Blending is re-enabled so Apply sends glBlendFunc; with factors 6 and 1 the test expects
    // GL_SRC_ALPHA and GL_ONE.
    blending.enabled = true;

    recorder_.Clear();
    PassOf(effectPtr).Apply();
    const Calls& calls = recorder_.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE})),
              calls.end());

    // A copy drives its own pass's blending, not the source's.
    const Core::ObjectPtr copyPtr(effect.Create());
    auto& copy = *copyPtr.GetAs<Renderer::ParticleEffect>();
    ASSERT_NE(StateOf<Renderer::AlphaBlendingState>(PassOf(copyPtr)), nullptr);
    auto& copyBlending = *StateOf<Renderer::AlphaBlendingState>(PassOf(copyPtr));
    EXPECT_EQ(copy.GetBlendState(), &copyBlending);
    EXPECT_EQ(copy.GetDestinationFactor(), 1);
    copy.SetDestinationFactor(4);
    copy.UpdateStates();
    EXPECT_EQ(copyBlending.destinationFactor, 4);
    EXPECT_EQ(blending.destinationFactor, 1);
}

TEST(PredefinedEffects, ColourAndLineEffectsLeaveTexturingAlone)
{
    for (auto build : {Renderer::CreateColorEffect, Renderer::CreateLineEffect}) {
        const Core::ObjectPtr effect = build();
        for (const auto& kind : KindsOf(PassOf(effect)))
            EXPECT_NE(kind, Kind<Renderer::TextureUnit0State>());
    }
    // The text clamp pass has no CullingState (see the table test), so none is saved, while the
    // text effect saves exactly one.
    const Kinds clamp = SavedKindsOf(TechniqueOf(Renderer::CreateTextClampEffect()));
    const Kinds text = SavedKindsOf(TechniqueOf(Renderer::CreateTextEffect()));
    EXPECT_EQ(std::count(clamp.begin(), clamp.end(), Kind<Renderer::CullingState>()), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), Kind<Renderer::CullingState>()), 1);
}
