/*
 * Registers RavenParticleSystem with the class registry and fills its script methods from the
 * particle system's; script construction goes through the shared spirit-particle set-up, and
 * SetUpForSide gives the cloud its emitter, colours and depth.
 */
#include "Nocterra_RavenParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewRavenParticleSystem()
{
    return CORE_NEW RavenParticleSystem();
}

const Core::ClassRegistration registration(RavenParticleSystem::ScriptClassName, &NewRavenParticleSystem);

const bool tableFilled =
    (FillGameScriptTable(RavenParticleSystem::ScriptMethods, Zorvel::ParticleSystem::ScriptMethods), true);

} // namespace

RavenParticleSystem::RavenParticleSystem(lua_State* L)
{
    ChangeScripted(true);
    InitializeSpiritParticlesFromScript(*this, L);
}

void RavenParticleSystem::SetUpForSide(int32_t side, int32_t cardCount)
{
    // Computed in double before narrowing: 3 cards give (3 + 1) x 54 = 216 units.
    const float width = static_cast<float>((static_cast<double>(cardCount) + 1.0) * 54.0);
    SetEmitterObject(CORE_NEW Zorvel::FilledRectangleEmitter(0.0f, 0.0f, width, 144.0f));
    SetSpiritParticleLook(*this, side);
    ChangeZOrder(2.5f);
}

RavenParticleSystem* RavenParticleSystem::Create() const
{
    return CORE_NEW RavenParticleSystem(*this);
}
