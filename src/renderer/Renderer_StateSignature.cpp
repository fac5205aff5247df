/*
 * Turns render states into signature input: each known kind adds a tag number and then its fields,
 * integers as 64-bit words and colours and floats by their bits. AddStateSignature tries texture
 * units first, then kinds without floats, then kinds with floats, each by dynamic_cast.
 * AddRecordedStatesSignature builds one default state of every kind, lets the renderer fill it
 * through Capture and adds it in a fixed order, so two calls give the same signature exactly when
 * the renderer's recorded values match.
 */
#include "Renderer_StateSignature.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_IRenderer.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_Material.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_PointState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_Signature.h"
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

#include <typeinfo>

namespace Renderer {

namespace {

// Components go in r, g, b, a order; swapping two would change the signature.
void AddColor(Signature& s, const Math::Color& color)
{
    s.Add(color.r);
    s.Add(color.g);
    s.Add(color.b);
    s.Add(color.a);
}

// Each value, negative ones too, is converted to unsigned: -1 adds the word with all 64 bits set.
void AddInts(Signature& s, std::initializer_list<int64_t> values)
{
    for (int64_t value : values)
        s.Add(static_cast<uint64_t>(value));
}

// The values of the kinds without colours or floats.
bool AddPlainState(Signature& s, const State& state)
{
    // The leading number tags the kind, so kinds with equal fields, such as a shading mode and a
    // filling mode of 1, still add different words.
    if (const auto* x = dynamic_cast<const AlphaBlendingState*>(&state))
        AddInts(s, {1, x->sourceFactor, x->destinationFactor, x->enabled});
    else if (const auto* x = dynamic_cast<const DepthBufferState*>(&state))
        AddInts(s, {2, x->function, x->test, x->writes});
    else if (const auto* x = dynamic_cast<const CullingState*>(&state))
        AddInts(s, {3, x->mode, x->enabled});
    else if (const auto* x = dynamic_cast<const StencilBufferState*>(&state))
        AddInts(s, {4, x->function, x->failOperation, x->depthFailOperation, x->passOperation, x->reference,
                    x->compareMask, x->writeMask, x->enabled});
    else if (const auto* x = dynamic_cast<const ColorMaskState*>(&state))
        AddInts(s, {5, x->red, x->green, x->blue, x->alpha});
    else if (const auto* x = dynamic_cast<const ScissorState*>(&state))
        AddInts(s, {6, x->x, x->y, x->width, x->height, x->enabled});
    else if (const auto* x = dynamic_cast<const ShadingState*>(&state))
        AddInts(s, {7, x->mode});
    else if (const auto* x = dynamic_cast<const FillingState*>(&state))
        AddInts(s, {8, x->mode});
    else if (const auto* x = dynamic_cast<const DitheringState*>(&state))
        AddInts(s, {9, x->enabled});
    else if (const auto* x = dynamic_cast<const NormalizeNormalsState*>(&state))
        AddInts(s, {10, x->enabled});
    else
        return false;
    return true;
}

// The values of the kinds with colours or floats.
bool AddValuedState(Signature& s, const State& state)
{
    // Tags continue from 11 so no kind here shares a tag with the plain kinds.
    if (const auto* x = dynamic_cast<const AlphaTestingState*>(&state)) {
        AddInts(s, {11, x->function, x->enabled});
        // The reference goes in by its bits, so 0.0f and -0.0f give different signatures.
        s.Add(x->reference);
    } else if (const auto* x = dynamic_cast<const LightingState*>(&state)) {
        AddInts(s, {12, x->localViewer, x->enabled});
        AddColor(s, x->ambient);
    } else if (const auto* x = dynamic_cast<const CurrentColorState*>(&state)) {
        AddInts(s, {13});
        AddColor(s, x->color);
    } else if (const auto* x = dynamic_cast<const FogState*>(&state)) {
        AddInts(s, {14, x->mode, x->enabled});
        AddColor(s, x->color);
        s.Add(x->start);
        s.Add(x->end);
        s.Add(x->density);
    } else if (const auto* x = dynamic_cast<const TriangleOffsetState*>(&state)) {
        AddInts(s, {15, x->enabled});
        s.Add(x->factor);
        s.Add(x->units);
    } else if (const auto* x = dynamic_cast<const LineState*>(&state)) {
        AddInts(s, {16});
        s.Add(x->width);
    } else if (const auto* x = dynamic_cast<const PointState*>(&state)) {
        AddInts(s, {17});
        s.Add(x->size);
    } else if (const auto* x = dynamic_cast<const Material*>(&state)) {
        AddInts(s, {18});
        // The four colours add four words each and shininess one, so a material adds 17 words
        // after its tag.
        for (const Math::Color* color : {&x->ambient, &x->diffuse, &x->specular, &x->emission})
            AddColor(s, *color);
        s.Add(x->shininess);
    } else {
        return false;
    }
    return true;
}

void AddTexturing(Signature& s, const TexturingState& x)
{
    // The unit is told apart by the kind's name.
    s.AddBytes(typeid(x).name(), std::char_traits<char>::length(typeid(x).name()));
    AddInts(s, {x.environmentMode, x.filter, x.wrapS, x.wrapT, x.enabled, x.generation, x.oneDimensional});
}

} // namespace

bool AddStateSignature(Signature& signature, const State& state)
{
    // Texture units are checked first; a unit generating coordinates still adds its words before
    // returning false.
    if (const auto* unit = dynamic_cast<const TexturingState*>(&state)) {
        AddTexturing(signature, *unit);
        return !unit->generation;
    }
    // The || stops at the first match; a kind known to neither adds nothing and returns false.
    return AddPlainState(signature, state) || AddValuedState(signature, state);
}

void AddRecordedStatesSignature(Signature& signature, IRenderer& renderer)
{
    // Material and fog start from zero colours and values; Capture replaces them before anything
    // is added.
    Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 0.0f);
    NormalizeNormalsState normalize;
    LightingState lighting;
    LineState line;
    PointState point;
    DitheringState dithering;
    TriangleOffsetState offset;
    StencilBufferState stencil;
    DepthBufferState depth;
    ShadingState shading;
    FillingState filling;
    FogState fog(0, Math::Color(), 0.0f, 0.0f, 0.0f, false);
    CullingState culling;
    AlphaTestingState alphaTest;
    AlphaBlendingState blending;
    ScissorState scissor;
    ColorMaskState mask;
    TextureUnit0State unit0;
    TextureUnit1State unit1;
    TextureUnit2State unit2;
    TextureUnit3State unit3;
    TextureUnit4State unit4;
    TextureUnit5State unit5;
    TextureUnit6State unit6;
    TextureUnit7State unit7;
    // The array order decides the order of words in the signature, so reordering it changes every
    // signature built here.
    State* states[] = {&material, &normalize, &lighting, &line,     &point,     &dithering, &offset,
                       &stencil,  &depth,     &shading,  &filling,  &fog,       &culling,   &alphaTest,
                       &blending, &scissor,   &mask,     &unit0,    &unit1,     &unit2,     &unit3,
                       &unit4,    &unit5,     &unit6,    &unit7};
    for (State* state : states) {
        state->Capture(renderer);
        // Each state is captured right before it is added, so the words reflect the renderer at
        // this call.
        AddStateSignature(signature, *state);
    }
}

} // namespace Renderer
