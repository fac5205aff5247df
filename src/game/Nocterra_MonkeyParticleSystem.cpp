/*
 * Registers MonkeyParticleSystem for scripts and fills its method table from ParticleSystem's. The
 * script constructor turns scripting on and hands setup to the shared spirit-particle code.
 * SetUpForSide makes a new filled rectangle emitter on each call and then applies the spirit look
 * for that side.
 */
#include "Nocterra_MonkeyParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewMonkeyParticleSystem()
{
    return CORE_NEW MonkeyParticleSystem();
}

const Core::ClassRegistration registration(MonkeyParticleSystem::ScriptClassName, &NewMonkeyParticleSystem);

const bool tableFilled =
    (FillGameScriptTable(MonkeyParticleSystem::ScriptMethods, Zorvel::ParticleSystem::ScriptMethods), true);

} // namespace

MonkeyParticleSystem::MonkeyParticleSystem(lua_State* L)
{
    ChangeScripted(true);
    InitializeSpiritParticlesFromScript(*this, L);
}

void MonkeyParticleSystem::SetUpForSide(int32_t side)
{
    SetEmitterObject(CORE_NEW Zorvel::FilledRectangleEmitter(0.0f, 0.0f, 177.0f, 177.0f));
    SetSpiritParticleLook(*this, side);
}

MonkeyParticleSystem* MonkeyParticleSystem::Create() const
{
    return CORE_NEW MonkeyParticleSystem(*this);
}
