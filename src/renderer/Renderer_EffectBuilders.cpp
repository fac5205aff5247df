/*
 * Makes each renderer effect from small helpers that each allocate one render state with fixed
 * settings. A builder then passes its chosen list of those states to Build, which puts them into a
 * single pass of a single technique on the effect. Every builder call allocates fresh state
 * objects, so no two effects share a state object. The particle builder also gives its blending
 * state and the matching factors to the ParticleEffect itself.
 */
#include "Renderer_EffectBuilders.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_LightingState.h"
#include "Renderer_ParticleEffect.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureUnit0State.h"

#include <initializer_list>

namespace Renderer {

namespace {

// Blend, filter and wrap codes used below.
constexpr int BlendSourceAlpha = 6;
constexpr int BlendOneMinusSourceAlpha = 7;
constexpr int CompareLess = 1;
constexpr int CompareNotEqual = 6;
constexpr int EnvironmentReplace = 0;
constexpr int EnvironmentModulate = 2;
constexpr int FilterNearest = 0;
constexpr int FilterLinear = 1;
constexpr int WrapRepeat = 0;
constexpr int WrapClampToEdge = 2;

// Both wrap directions get the same code and the unit is switched on; a caller needing different S
// and T wrapping has to set wrapT afterwards.
TextureUnit0State* Texturing(int environmentMode, int filter, int wrap)
{
    TextureUnit0State* state = CORE_NEW TextureUnit0State();
    state->environmentMode = environmentMode;
    state->filter = filter;
    state->wrapS = wrap;
    state->wrapT = wrap;
    state->enabled = true;
    return state;
}

// Testing is enabled while writes are not, so drawing with this state leaves the stored depth as
// it was.
DepthBufferState* DepthTestWithoutWrites()
{
    DepthBufferState* state = CORE_NEW DepthBufferState();
    state->function = CompareLess;
    state->test = true;
    state->writes = false;
    return state;
}

AlphaBlendingState* StandardBlending()
{
    AlphaBlendingState* state = CORE_NEW AlphaBlendingState();
    state->sourceFactor = BlendSourceAlpha;
    state->destinationFactor = BlendOneMinusSourceAlpha;
    state->enabled = true;
    return state;
}

// Lets through only fragments whose alpha compares not equal to the reference 0.
AlphaTestingState* AlphaNotZero()
{
    AlphaTestingState* state = CORE_NEW AlphaTestingState();
    state->function = CompareNotEqual;
    state->reference = 0.0f;
    state->enabled = true;
    return state;
}

// Lighting is off, yet ambient 0.2 grey and local viewer are still set, so the state carries those
// values too when it is applied.
LightingState* LightingOff()
{
    LightingState* state = CORE_NEW LightingState();
    state->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    state->localViewer = true;
    state->enabled = false;
    return state;
}

// Mode 0 is simply what the state carries while culling is disabled.
CullingState* NoCulling()
{
    CullingState* state = CORE_NEW CullingState();
    state->mode = 0;
    state->enabled = false;
    return state;
}

// Opaque white: all four channels 1.
CurrentColorState* White()
{
    CurrentColorState* state = CORE_NEW CurrentColorState();
    state->color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

// Fills the effect with one technique of one pass holding the states, in
// order, builds the saved states and sets the blended flag.
Core::ObjectPtr Build(Effect* effect, bool blended, std::initializer_list<State*> states)
{
    // result takes the effect before its pass and technique exist and is what the caller receives.
    Core::ObjectPtr result(effect);
    Pass* pass = CORE_NEW Pass();
    // States go into the pass in the order the builder lists them.
    for (State* state : states)
        pass->SetState(state);
    Technique* technique = CORE_NEW Technique();
    technique->AddPass(pass);
    // Runs after the one pass is added, so it sees the complete pass.
    technique->BuildSavedStates();
    effect->AddTechnique(technique);
    // The flag is set apart from the pass contents: the text effects have StandardBlending in
    // their pass yet pass false here.
    effect->SetBlended(blended);
    return result;
}

} // namespace

Core::ObjectPtr CreateDefaultEffect()
{
    return Build(CORE_NEW Effect(), true, {DepthTestWithoutWrites(), StandardBlending(), NoCulling()});
}

Core::ObjectPtr CreateTextEffect()
{
    return Build(CORE_NEW Effect(), false,
                 {Texturing(EnvironmentModulate, FilterLinear, WrapRepeat), DepthTestWithoutWrites(),
                  StandardBlending(), AlphaNotZero(), LightingOff(), NoCulling()});
}

Core::ObjectPtr CreateTextClampEffect()
{
    // Differs from the text effect by nearest filtering, clamped edges and no culling state in the
    // pass.
    return Build(CORE_NEW Effect(), false,
                 {Texturing(EnvironmentModulate, FilterNearest, WrapClampToEdge), DepthTestWithoutWrites(),
                  StandardBlending(), AlphaNotZero(), LightingOff()});
}

Core::ObjectPtr CreateTextItemEffect()
{
    // Only texturing in replace mode and the depth state; the pass has no blending or alpha test.
    return Build(CORE_NEW Effect(), false,
                 {Texturing(EnvironmentReplace, FilterLinear, WrapRepeat), DepthTestWithoutWrites()});
}

Core::ObjectPtr CreateSpriteEffect()
{
    return Build(CORE_NEW Effect(), true,
                 {White(), Texturing(EnvironmentModulate, FilterLinear, WrapClampToEdge),
                  DepthTestWithoutWrites(), StandardBlending(), AlphaNotZero(), LightingOff(), NoCulling()});
}

Core::ObjectPtr CreateTileMapEffect()
{
    return Build(CORE_NEW Effect(), true,
                 {Texturing(EnvironmentModulate, FilterNearest, WrapClampToEdge), DepthTestWithoutWrites(),
                  StandardBlending(), AlphaNotZero(), LightingOff(), NoCulling()});
}

Core::ObjectPtr CreateParticleEffect()
{
    // The one blending object made here goes both to the effect and into the pass, and the
    // effect's two factors are set to the same codes that the object holds.
    AlphaBlendingState* blending = StandardBlending();
    ParticleEffect* effect = CORE_NEW ParticleEffect();
    effect->SetBlendState(blending);
    effect->SetSourceFactor(BlendSourceAlpha);
    effect->SetDestinationFactor(BlendOneMinusSourceAlpha);
    return Build(effect, true,
                 {White(), Texturing(EnvironmentModulate, FilterLinear, WrapRepeat), DepthTestWithoutWrites(),
                  blending, AlphaNotZero(), LightingOff(), NoCulling()});
}

Core::ObjectPtr CreateLineEffect()
{
    return Build(CORE_NEW Effect(), false,
                 {White(), LightingOff(), DepthTestWithoutWrites(), StandardBlending(), AlphaNotZero()});
}

Core::ObjectPtr CreateColorEffect()
{
    // Same state list and blended flag as CreateLineEffect, but each call makes a separate effect.
    return Build(CORE_NEW Effect(), false,
                 {White(), LightingOff(), DepthTestWithoutWrites(), StandardBlending(), AlphaNotZero()});
}

} // namespace Renderer
