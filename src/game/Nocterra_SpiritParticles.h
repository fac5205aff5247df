#pragma once
#include "Core_String.h"

#include <cstdint>

struct lua_State;

namespace Zorvel {
class ParticleSystem;
}

/// The texture of every spirit cloud: "Particle_Texture.png" in the game's
/// particle-system folder.
Core::String SpiritParticleTexturePath();

/// The particle values every spirit cloud shares: emission, recycling, life,
/// speed, scales, and the colours of side (0 light, any other value dark).
void SetSpiritParticleLook(Zorvel::ParticleSystem& system, int32_t side);

/// The script constructor's arguments of a spirit cloud: with more than
/// three, texture, count (rounded) and bounding side, then either the
/// gravity (exactly four) or an emitter and the gravity (five or more). With
/// three or fewer, or a count out of range, the system stays empty.
void InitializeSpiritParticlesFromScript(Zorvel::ParticleSystem& system, lua_State* L);
