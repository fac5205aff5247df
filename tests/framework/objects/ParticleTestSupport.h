#pragma once
// Particle-system tests: a no-op OpenGL table (the particle node loads its
// texture through the renderer) and helpers to build systems whose
// draws can be predicted.
#include "Core_MemoryFile.h"
#include "Core_Random.h"
#include "Engine_ParticleSystem.h"
#include "Renderer_GLFunctions.h"
#include "Zorvel_ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ParticleTest {

/// Installs the no-op OpenGL table for the test's life.
struct NoOpGL {
    NoOpGL() { Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions()); }
    ~NoOpGL() { Renderer::RestoreDefaultGLFunctions(); }
};

/// A system of count particles (texture "Spark.png" below an invented
/// folder) whose emitter is the given one, or the default point emitter.
inline std::unique_ptr<Zorvel::ParticleSystem> MakeSystem(int32_t count, Zorvel::ParticleEmitter* emitter = nullptr,
                                                          const Math::Vector2D& gravity = Math::Vector2D())
{
    auto system = std::make_unique<Zorvel::ParticleSystem>();
    if (emitter != nullptr)
        system->InitializeWithEmitter("/nowhere/Spark.png", count, 64.0f, emitter, gravity);
    else
        system->Initialize("/nowhere/Spark.png", count, 64.0f, gravity);
    return system;
}

/// Number of particles alive.
inline int AliveCount(const Zorvel::ParticleSystem& system)
{
    int alive = 0;
    for (const Zorvel::Particle& particle : system.Particles())
        alive += particle.alive ? 1 : 0;
    return alive;
}

/// True when every float of every draw entry is a number.
inline bool DrawEntriesAreNumbers(const Zorvel::ParticleSystem& system)
{
    const Engine::Particle* entries = system.DrawEntries();
    for (int32_t i = 0; i < system.ParticleCount(); ++i) {
        const Engine::Particle& e = entries[i];
        for (float v : {e.x, e.y, e.z, e.scaleX, e.scaleY, e.rotation, e.red, e.green, e.blue, e.alpha})
            if (std::isnan(v))
                return false;
    }
    return true;
}

/// The bytes object's Save writes into a fresh file.
inline std::vector<uint8_t> SavedBytes(Core::Object& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

} // namespace ParticleTest
