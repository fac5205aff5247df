/*
 * Shared set-up for the spirit particle clouds: the texture path, a fixed look whose colours
 * depend on side, and construction from script arguments. Those arguments either initialise the
 * system with the framework's default emitter and a gravity, or with an emitter the script gives.
 * When they do not fit, the system is left empty.
 */
#include "Nocterra_SpiritParticles.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "PAL_Paths.h"
#include "Zorvel_ParticleEmitter.h"
#include "Zorvel_ParticleSystem.h"

#include <cmath>

#include <lua.hpp>

Core::String SpiritParticleTexturePath()
{
    return PAL::MakeResourcePath("\\Resources\\ParticleSystems\\", "Particle_Texture.png");
}

void SetSpiritParticleLook(Zorvel::ParticleSystem& system, int32_t side)
{
    system.SetEmissionRateValues(50.0f, 50.0f);
    system.SetRecycleFlag(true);
    system.SetLifeTimeValues(1.0f, 1.0f);
    system.SetSpeedValues(10.0f, 10.0f);
    system.SetStartingScaleValues(Math::Vector2D(0.4f, 0.4f), Math::Vector2D(0.3f, 0.3f));
    system.SetEndingScaleValues(Math::Vector2D(0.3f, 0.3f), Math::Vector2D(0.4f, 0.4f));
    // Side 0 gets light starting colours that fade to transparent white; every other side gets
    // dark ones that fade to transparent black.
    if (side == 0) {
        system.SetStartingColorValues(Math::Color(1.0f, 1.0f, 1.0f, 1.0f), Math::Color(0.0f, 0.8f, 0.8f, 1.0f));
        system.SetEndingColorValues(Math::Color(1.0f, 1.0f, 1.0f, 0.0f), Math::Color(1.0f, 1.0f, 1.0f, 0.0f));
    } else {
        system.SetStartingColorValues(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.8f, 0.0f, 0.0f, 1.0f));
        system.SetEndingColorValues(Math::Color(0.0f, 0.0f, 0.0f, 0.0f), Math::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void InitializeSpiritParticlesFromScript(Zorvel::ParticleSystem& system, lua_State* L)
{
    const int arguments = lua_gettop(L);
    // Three arguments or fewer leave the system untouched before any argument is checked.
    if (arguments <= 3)
        return;
    const Core::String texturePath = luaL_checkstring(L, 1);
    // The count is rounded before the range test, so 2.6 gives 3 particles and -0.4 gives 0.
    const double count = std::round(luaL_checknumber(L, 2));
    const float boundingSize = static_cast<float>(luaL_checknumber(L, 3));
    // A negative, huge or non-finite count leaves the system empty.
    if (!(count >= 0.0 && count <= static_cast<double>(Zorvel::ParticleSystemBase::MaxParticleCount)))
        return;
    // With exactly four arguments the fourth is the gravity; with five or more the fourth must be
    // an emitter and the fifth is the gravity.
    if (arguments == 4) {
        system.Initialize(texturePath, static_cast<int32_t>(count), boundingSize, Script::ToVector2D(L, 4));
        return;
    }
    // Anything but an emitter in the fourth place leaves the system empty.
    auto* emitter = lua_type(L, 4) == LUA_TUSERDATA
                        ? dynamic_cast<Zorvel::ParticleEmitter*>(Script::ToCoreObject(L, 4))
                        : nullptr;
    if (emitter == nullptr)
        return;
    system.InitializeWithEmitter(texturePath, static_cast<int32_t>(count), boundingSize, emitter,
                                 Script::ToVector2D(L, 5));
}
