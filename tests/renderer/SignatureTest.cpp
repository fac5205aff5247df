/*
 * Checks that a Renderer::Signature folds each value added, in order, into one 64-bit result. It
 * also checks that AddStateSignature and AddRecordedStatesSignature fold states into a signature
 * by kind and by value. SignatureOf and SignatureOfState each build a fresh signature, feed it and
 * read Value, so every comparison starts from the same empty signature.
 */
#include "TestRenderer.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_FogState.h"
#include "Renderer_Signature.h"
#include "Renderer_StateSignature.h"
#include "Renderer_TextureUnit0State.h"
#include "Renderer_TextureUnit1State.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

uint64_t SignatureOf(const std::function<void(Renderer::Signature&)>& add)
{
    Renderer::Signature signature;
    add(signature);
    return signature.Value();
}

uint64_t SignatureOfState(const Renderer::State& state)
{
    Renderer::Signature signature;
    // Fails the test when AddStateSignature refuses the state, since only accepted states are
    // meant to be compared here.
    EXPECT_TRUE(Renderer::AddStateSignature(signature, state));
    return signature.Value();
}

} // namespace

TEST(Signature, WhatIsAddedAndInWhichOrderDecideIt)
{
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const uint64_t reference = SignatureOf([&](auto& s) {
        s.Add(uint64_t{7});
        s.Add(0.5f);
        s.AddBytes(bytes.data(), bytes.size());
    });
    EXPECT_EQ(SignatureOf([&](auto& s) {
                  s.Add(uint64_t{7});
                  s.Add(0.5f);
                  s.AddBytes(bytes.data(), bytes.size());
              }),
              reference);
    // Each variant differs from the reference in one respect: the order of the first two values,
    // the float's sign, one byte fewer (10 instead of 11), or no bytes at all.
    const std::vector<uint64_t> others = {
        SignatureOf([&](auto& s) {
            s.Add(0.5f);
            s.Add(uint64_t{7});
            s.AddBytes(bytes.data(), bytes.size());
        }),
        SignatureOf([&](auto& s) {
            s.Add(uint64_t{7});
            s.Add(-0.5f);
            s.AddBytes(bytes.data(), bytes.size());
        }),
        SignatureOf([&](auto& s) {
            s.Add(uint64_t{7});
            s.Add(0.5f);
            s.AddBytes(bytes.data(), bytes.size() - 1);
        }),
        // An empty range (of no address) still counts, as a length of 0.
        SignatureOf([&](auto& s) {
            s.Add(uint64_t{7});
            s.Add(0.5f);
            s.AddBytes(nullptr, 0);
        }),
    };
    for (uint64_t other : others)
        EXPECT_NE(other, reference);
    // 0.0f and -0.0f compare equal as floats, yet they must give different signatures.
    EXPECT_NE(SignatureOf([](auto& s) { s.Add(0.0f); }), SignatureOf([](auto& s) { s.Add(-0.0f); }));
}

TEST(StateSignature, KindsAndValuesDecideIt)
{
    Renderer::DepthBufferState depth, otherDepth;
    otherDepth.writes = false;
    Renderer::TextureUnit0State unit0, otherUnit0;
    otherUnit0.filter = 1;
    Renderer::TextureUnit1State unit1;
    Renderer::FogState fog(0, Math::Color(1, 1, 1, 1), 0.0f, 100.0f, 0.0f, false);
    Renderer::FogState otherFog(0, Math::Color(1, 1, 1, 1), 0.0f, 99.0f, 0.0f, false);
    // Two default depth states agree, while changing writes, the unit's filter or the fog end from
    // 100 to 99 changes the value.
    EXPECT_EQ(SignatureOfState(depth), SignatureOfState(Renderer::DepthBufferState()));
    EXPECT_NE(SignatureOfState(depth), SignatureOfState(otherDepth));
    EXPECT_NE(SignatureOfState(unit0), SignatureOfState(otherUnit0));
    EXPECT_NE(SignatureOfState(unit0), SignatureOfState(unit1)) << "units are kinds of their own";
    EXPECT_NE(SignatureOfState(fog), SignatureOfState(otherFog));

    // A plain state is of no kind known; generated coordinates depend on
    // planes that are not states.
    Renderer::Signature signature;
    EXPECT_FALSE(Renderer::AddStateSignature(signature, Renderer::State()));
    Renderer::TextureUnit0State generating;
    generating.generation = true;
    // The same signature is reused here because only the refusals are checked, not its value.
    EXPECT_FALSE(Renderer::AddStateSignature(signature, generating));
}

TEST(StateSignature, TheRecordOfEveryKindDecidesTheRenderersSignature)
{
    Core::ObjectPtr holder(new TestRenderer());
    TestRenderer& renderer = *holder.GetAs<TestRenderer>();
    const auto recorded = [&] {
        Renderer::Signature signature;
        Renderer::AddRecordedStatesSignature(signature, renderer);
        return signature.Value();
    };
    // Reading twice with no change in between gives the same value; each state set afterwards,
    // blending and then texture unit 1, changes it again.
    const uint64_t before = recorded();
    EXPECT_EQ(recorded(), before);
    Renderer::AlphaBlendingState blending;
    blending.enabled = true;
    renderer.SetAlphaBlending(blending);
    const uint64_t blended = recorded();
    EXPECT_NE(blended, before);
    Renderer::TextureUnit1State unit1;
    unit1.enabled = true;
    renderer.SetTextureUnit1(unit1);
    EXPECT_NE(recorded(), blended);
}
