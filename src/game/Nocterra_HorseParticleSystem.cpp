/*
 * Registers HorseParticleSystem and fills its method table from the particle system's at static
 * initialisation; the script constructor builds it from Lua arguments, and SetUpForSide then gives
 * it its emitter, look and depth.
 */
#include "Nocterra_HorseParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewHorseParticleSystem()
{
    return CORE_NEW HorseParticleSystem();
}

const Core::ClassRegistration registration(HorseParticleSystem::ScriptClassName, &NewHorseParticleSystem);

const bool tableFilled =
    (FillGameScriptTable(HorseParticleSystem::ScriptMethods, Zorvel::ParticleSystem::ScriptMethods), true);

} // namespace

HorseParticleSystem::HorseParticleSystem(lua_State* L)
{
    ChangeScripted(true);
    InitializeSpiritParticlesFromScript(*this, L);
}

void HorseParticleSystem::SetUpForSide(int32_t side)
{
    // Read as left, top, width and height, the rectangle spans -54 to 54 by -72 to 72, so the
    // cloud is centred on the system.
    SetEmitterObject(CORE_NEW Zorvel::FilledRectangleEmitter(-54.0f, -72.0f, 108.0f, 144.0f));
    SetSpiritParticleLook(*this, side);
    ChangeZOrder(2.5f);
}

HorseParticleSystem* HorseParticleSystem::Create() const
{
    return CORE_NEW HorseParticleSystem(*this);
}
