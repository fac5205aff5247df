#include "Nocterra_MonkeyParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewMonkeyParticleSystem()
{
    return CORE_NEW MonkeyParticleSystem();
}

const Core::ClassRegistration registration("MonkeyParticleSystem", &NewMonkeyParticleSystem);

} // namespace

const char* const MonkeyParticleSystem::ScriptClassName = "MonkeyParticleSystem";

Script::MethodEntry<MonkeyParticleSystem> MonkeyParticleSystem::ScriptMethods[147];

namespace {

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

int MonkeyParticleSystem::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* MonkeyParticleSystem::GetClassName() const
{
    return ScriptClassName;
}

int MonkeyParticleSystem::GetSize() const
{
    return static_cast<int>(sizeof(MonkeyParticleSystem));
}
