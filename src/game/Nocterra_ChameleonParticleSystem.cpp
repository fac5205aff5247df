#include "Nocterra_ChameleonParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Math_Circle2D.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_RectangleEmitter.h"

namespace {

Core::Object* NewChameleonParticleSystem()
{
    return CORE_NEW ChameleonParticleSystem();
}

const Core::ClassRegistration registration(ChameleonParticleSystem::ScriptClassName, &NewChameleonParticleSystem);

// The emitter each form switch installed last, shared by every Chameleon
// cloud of the process; null once the other form has been chosen. They only
// tell which form came last and are never used to reach the emitter, which
// its particle system owns.
const Zorvel::ParticleEmitter* pointerEmitter = nullptr;
const Zorvel::ParticleEmitter* targetEmitter = nullptr;

const bool tableFilled =
    (FillGameScriptTable(ChameleonParticleSystem::ScriptMethods, Zorvel::ParticleSystem::ScriptMethods), true);

} // namespace

ChameleonParticleSystem::ChameleonParticleSystem(lua_State* L)
{
    ChangeScripted(true);
    InitializeSpiritParticlesFromScript(*this, L);
}

void ChameleonParticleSystem::SetUpForSide(int32_t side)
{
    SetSpiritParticleLook(*this, side);
    ChangeZOrder(2.5f);
}

bool ChameleonParticleSystem::UsePointerForm()
{
    if (pointerEmitter != nullptr)
        return false;
    targetEmitter = nullptr;
    auto* emitter = CORE_NEW Zorvel::CircleEmitter(Math::Circle2D(Math::Point2D(0.0f, 0.0f), 24.0f));
    pointerEmitter = emitter;
    SetEmitterObject(emitter);
    return true;
}

bool ChameleonParticleSystem::UseTargetForm()
{
    if (targetEmitter != nullptr)
        return false;
    pointerEmitter = nullptr;
    auto* emitter = CORE_NEW Zorvel::RectangleEmitter(0.0f, 0.0f, 59.0f, 118.0f);
    targetEmitter = emitter;
    SetEmitterObject(emitter);
    return true;
}

ChameleonParticleSystem* ChameleonParticleSystem::Create() const
{
    return CORE_NEW ChameleonParticleSystem(*this);
}
