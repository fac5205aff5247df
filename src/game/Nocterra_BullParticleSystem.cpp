/*
 * Registers BullParticleSystem with the class registry and fills its script method table from the
 * particle system's during static initialisation. The script constructor marks the cloud as
 * scripted and reads its set-up from the arguments. SetUpForSide then installs the column-shaped
 * emitter and the side's colours, and ToggleDirection swings the cloud between a column and a row.
 */
#include "Nocterra_BullParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_FilledRectangleEmitter.h"

namespace {

Core::Object* NewBullParticleSystem()
{
    return CORE_NEW BullParticleSystem();
}

const Core::ClassRegistration registration(BullParticleSystem::ScriptClassName, &NewBullParticleSystem);

const bool tableFilled =
    (FillGameScriptTable(BullParticleSystem::ScriptMethods, Zorvel::ParticleSystem::ScriptMethods), true);

} // namespace

BullParticleSystem::BullParticleSystem(lua_State* L)
{
    ChangeScripted(true);
    InitializeSpiritParticlesFromScript(*this, L);
}

void BullParticleSystem::SetUpForSide(int32_t side)
{
    // 59 x 354 is one cell wide and six cells (6 x 59) tall, so the emitter covers one full board
    // column.
    SetEmitterObject(CORE_NEW Zorvel::FilledRectangleEmitter(0.0f, 0.0f, 59.0f, 354.0f));
    SetSpiritParticleLook(*this, side);
}

void BullParticleSystem::ToggleDirection()
{
    if (direction_ == 0) {
        direction_ = 1;
        // Rotating the column shape by 270 degrees lays it along a board row.
        ChangeRotation(270.0f);
    } else if (direction_ == 1) {
        direction_ = 0;
        ChangeRotation(0.0f);
    }
}

BullParticleSystem* BullParticleSystem::Create() const
{
    return CORE_NEW BullParticleSystem(*this);
}
