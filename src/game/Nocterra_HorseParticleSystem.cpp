#include "Nocterra_HorseParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewHorseParticleSystem()
{
    return CORE_NEW HorseParticleSystem();
}

const Core::ClassRegistration registration("HorseParticleSystem", &NewHorseParticleSystem);

} // namespace

const char* const HorseParticleSystem::ScriptClassName = "HorseParticleSystem";

Script::MethodEntry<HorseParticleSystem> HorseParticleSystem::ScriptMethods[147];

namespace {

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
    SetEmitterObject(CORE_NEW Zorvel::FilledRectangleEmitter(-54.0f, -72.0f, 108.0f, 144.0f));
    SetSpiritParticleLook(*this, side);
    ChangeZOrder(2.5f);
}

HorseParticleSystem* HorseParticleSystem::Create() const
{
    return CORE_NEW HorseParticleSystem(*this);
}

int HorseParticleSystem::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* HorseParticleSystem::GetClassName() const
{
    return ScriptClassName;
}

int HorseParticleSystem::GetSize() const
{
    return static_cast<int>(sizeof(HorseParticleSystem));
}
