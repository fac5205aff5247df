/*
 * Builds a PassSummary in two steps. First every state of the pass is read, and the kinds it holds
 * are noted: alpha test, blending, depth, culling and unit 0 as holds flags on the summary, and
 * stencil, colour mask and lighting in a local HeldKinds. Then the renderer's record is queried
 * only for the kinds the pass left out, except depth and culling, which stay at their defaults
 * with their holds flags false. The predicate methods combine these fields into yes-or-no answers
 * about how fragments drawn through the pass behave.
 */
#include "Renderer_PassSummary.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_IRenderer.h"
#include "Renderer_LightingState.h"
#include "Renderer_Pass.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TextureUnit0State.h"
#include "Renderer_TextureUnit1State.h"
#include "Renderer_TextureUnit2State.h"
#include "Renderer_TextureUnit3State.h"
#include "Renderer_TextureUnit4State.h"
#include "Renderer_TextureUnit5State.h"
#include "Renderer_TextureUnit6State.h"
#include "Renderer_TextureUnit7State.h"

namespace Renderer {

namespace {

void Read(PassSummary& s, const AlphaTestingState& state)
{
    s.alphaTest = state.enabled;
    s.alphaFunction = state.function;
    s.alphaReference = state.reference;
}

void Read(PassSummary& s, const AlphaBlendingState& state)
{
    s.blending = state.enabled;
    s.blendSource = state.sourceFactor;
    s.blendDestination = state.destinationFactor;
}

void Read(PassSummary& s, const StencilBufferState& state)
{
    // A stencil operation code of 0 is treated as leaving the buffer unchanged. Writes count only
    // when the test is on, the write mask is not zero and at least one operation changes the
    // buffer.
    const bool changes = state.failOperation != 0 || state.depthFailOperation != 0 || state.passOperation != 0;
    s.stencilTest = state.enabled;
    s.stencilWrites = state.enabled && state.writeMask != 0 && changes;
}

void Read(PassSummary& s, const ColorMaskState& state)
{
    // The flag is true only when all four channels are written. Any masked channel makes it false.
    s.colorMaskAll = state.red && state.green && state.blue && state.alpha;
}

// Units 1 to 7 as the renderer records them.
bool AnyOtherUnitRecorded(IRenderer& renderer)
{
    TextureUnit1State unit1;
    TextureUnit2State unit2;
    TextureUnit3State unit3;
    TextureUnit4State unit4;
    TextureUnit5State unit5;
    TextureUnit6State unit6;
    TextureUnit7State unit7;
    // Units 1 to 7 are captured into local default states, so the record is read without touching
    // the pass or the renderer.
    TexturingState* units[] = {&unit1, &unit2, &unit3, &unit4, &unit5, &unit6, &unit7};
    bool any = false;
    for (TexturingState* unit : units) {
        // Every unit is captured even after one is found on, because the capture is a separate
        // statement from the OR below it.
        unit->Capture(renderer);
        any = any || unit->enabled;
    }
    return any;
}

// Which kinds the pass holds, of those read from the record otherwise.
struct HeldKinds {
    // Alpha test and blending are not listed here because their holds flags live on PassSummary
    // itself, and ReadRecord reads those instead.
    bool stencil = false;
    bool colorMask = false;
    bool lighting = false;
};

// The renderer's record of the kinds whose recorded default is OpenGL's,
// for the kinds the pass does not hold.
void ReadRecord(PassSummary& s, const HeldKinds& held, IRenderer& renderer)
{
    // Depth and culling are deliberately absent from this function, so for a pass without them the
    // summary keeps holdsDepth and holdsCulling false.
    if (!s.holdsAlphaTest) {
        AlphaTestingState alphaTest;
        renderer.GetAlphaTesting(alphaTest);
        Read(s, alphaTest);
    }
    if (!s.holdsBlending) {
        AlphaBlendingState blending;
        renderer.GetAlphaBlending(blending);
        Read(s, blending);
    }
    if (!held.stencil) {
        StencilBufferState stencil;
        renderer.GetStencilBuffer(stencil);
        Read(s, stencil);
    }
    if (!held.colorMask) {
        ColorMaskState mask;
        renderer.GetColorMask(mask);
        Read(s, mask);
    }
    if (!held.lighting) {
        LightingState lighting;
        renderer.GetLighting(lighting);
        s.lighting = lighting.enabled;
    }
    // Units the pass holds count with the recorded ones.
    s.otherUnits = s.otherUnits || AnyOtherUnitRecorded(renderer);
}

// A state matches only the first branch whose type it passes, so the order of the branches decides
// which one reads it.
void ReadState(PassSummary& s, HeldKinds& held, const State* state)
{
    if (const auto* alphaTest = dynamic_cast<const AlphaTestingState*>(state)) {
        Read(s, *alphaTest);
        s.holdsAlphaTest = true;
    } else if (const auto* blending = dynamic_cast<const AlphaBlendingState*>(state)) {
        Read(s, *blending);
        s.holdsBlending = true;
    } else if (const auto* depth = dynamic_cast<const DepthBufferState*>(state)) {
        s.holdsDepth = true;
        s.depthTest = depth->test;
        s.depthWrites = depth->writes;
        s.depthFunction = depth->function;
    } else if (const auto* culling = dynamic_cast<const CullingState*>(state)) {
        s.holdsCulling = true;
        s.culling = culling->enabled;
    } else if (const auto* stencil = dynamic_cast<const StencilBufferState*>(state)) {
        Read(s, *stencil);
        held.stencil = true;
    } else if (const auto* mask = dynamic_cast<const ColorMaskState*>(state)) {
        Read(s, *mask);
        held.colorMask = true;
    } else if (const auto* lighting = dynamic_cast<const LightingState*>(state)) {
        s.lighting = lighting->enabled;
        held.lighting = true;
    } else if (const auto* unit0 = dynamic_cast<const TextureUnit0State*>(state)) {
        s.holdsUnit0 = true;
        s.unit0Enabled = unit0->enabled;
        s.unit0Environment = unit0->environmentMode;
        s.unit0OneDimensional = unit0->oneDimensional;
    } else if (const auto* unit = dynamic_cast<const TexturingState*>(state)) {
        s.otherUnits = s.otherUnits || unit->enabled;
    }
}

} // namespace

// All pass states are read before ReadRecord runs, because the record is queried only for the
// kinds that the HeldKinds and holds flags show as missing.
PassSummary PassSummary::Of(const Pass& pass, IRenderer& renderer)
{
    PassSummary s;
    HeldKinds held;
    const int32_t count = pass.GetStateCount();
    for (int32_t i = 0; i < count; ++i) {
        const Core::ObjectPtr state = pass.GetState(static_cast<uint32_t>(i));
        ReadState(s, held, state.GetAs<State>());
    }
    ReadRecord(s, held, renderer);
    return s;
}

// CompareNever and any unknown code fall to the default branch and pass nothing.
bool PassSummary::Compares(int function, float value, float reference)
{
    switch (function) {
    case CompareLess:
        return value < reference;
    case CompareEqual:
        return value == reference;
    case CompareLessOrEqual:
        return value <= reference;
    case CompareGreater:
        return value > reference;
    case CompareGreaterOrEqual:
        return value >= reference;
    case CompareNotEqual:
        return value != reference;
    case CompareAlways:
        return true;
    default:
        return false;
    }
}

bool PassSummary::DiscardsTransparentColor() const
{
    // Alpha is the colour's, or the colour's times the texel's, unless a
    // texture replaces it, light makes it or another unit combines it.
    const bool alphaFromColor = holdsUnit0 && !(unit0Enabled && unit0Environment == EnvironmentReplace);
    // For example, a greater test against reference 0 gives Compares(Greater, 0, 0) = false, so
    // fragments of alpha 0 are discarded. The same holds only without lighting and without other
    // units.
    return alphaTest && !Compares(alphaFunction, 0.0f, alphaReference) && alphaFromColor && !lighting
        && !otherUnits;
}

bool PassSummary::DrawsAlphaOneAsWithoutBlending() const
{
    // With source alpha and one minus source alpha, alpha 1 gives source × 1 + destination × 0,
    // which equals drawing without blending.
    const bool overwrites
        = !blending || (blendSource == BlendSourceAlpha && blendDestination == BlendOneMinusSourceAlpha);
    // For example, a greater-or-equal test against 0.5 lets alpha 1 through, since 1 ≥ 0.5.
    const bool lets = !alphaTest || Compares(alphaFunction, 1.0f, alphaReference);
    return holdsBlending && holdsAlphaTest && overwrites && lets;
}

bool PassSummary::WritesColorOnly() const
{
    // With the depth test off, OpenGL also writes no depth, so either condition rules out depth
    // writes. The pass must hold its depth state, because the record's depth default is not
    // trusted.
    return holdsDepth && (!depthTest || !depthWrites) && !stencilWrites;
}

bool PassSummary::TakesAlphaFromTexture() const
{
    return holdsUnit0 && unit0Enabled && !unit0OneDimensional
        && (unit0Environment == EnvironmentModulate || unit0Environment == EnvironmentReplace) && !otherUnits
        && !lighting;
}

bool PassSummary::WritesOpaqueTexture() const
{
    // Culling and stencil must be off as well, because either one could stop an opaque fragment
    // from reaching the window.
    return TakesAlphaFromTexture() && DrawsAlphaOneAsWithoutBlending() && colorMaskAll && holdsCulling && !culling
        && !stencilTest;
}

bool PassSummary::TestsDepthWithoutWrites() const
{
    // Only the less function qualifies, and the pass must hold its depth state.
    return holdsDepth && depthTest && !depthWrites && depthFunction == CompareLess;
}

} // namespace Renderer
