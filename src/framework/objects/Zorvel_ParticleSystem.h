#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Particle.h"
#include "Zorvel_ParticleSystemBase.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace Zorvel {

class ParticleEmitter;

/// A particle system: a fixed pool of particles, one per draw entry of the
/// node, emitted by an emitter at a rate drawn anew each tick, moved under
/// gravity, aged, and drawn with colour and scale blended from their start
/// to their end values over their life. Dead particles are emitted again
/// forever (recycling) or the pool runs out once, after which the system
/// can ask for its own destruction.
class ParticleSystem : public ParticleSystemBase {
public:
    /// Empty: no node, no emitter, no particles. Initialize,
    /// InitializeWithEmitter or Load must set it up before it is ticked.
    ParticleSystem();
    /// A node of count particles and a point emitter at (0, 0) sending
    /// particles all round, then the set-up with gravity.
    ParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize, const Math::Vector2D& gravity);
    /// The same with the given emitter.
    ParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize, ParticleEmitter* emitter,
                   const Math::Vector2D& gravity);
    /// The script constructor "ParticleSystem"(texture path, count, bounding
    /// size, gravity); with fewer than four arguments, or a count outside
    /// 0..MaxParticleCount, the system stays empty.
    explicit ParticleSystem(lua_State* L);
    /// A copy of the pool, ranges, counts and node, with a clone of the
    /// emitter; a scripted copy's script gets "OnClone" with the source.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    /// The script class name: "ParticleSystem".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<ParticleSystem> ScriptMethods[];

    /// Pushes a handle with the metatable "ParticleSystem".
    int PushToScript(lua_State* L) override;
    ParticleSystem* Create() const override;
    /// The base body, then the pool, the ranges, the emitter (an object
    /// reference) and the counts.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into an empty system. A pool size that differs
    /// from the node's particle count fails the read and leaves the pool
    /// empty.
    void Load(Core::File* file) override;
    /// "Zorvel::ParticleSystem".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// One step: emission, motion, ageing and draw entries, then the
    /// GameObject tick. A system that is not set up only does the latter.
    void Tick(float dt) override;

    /// Node, point emitter, set-up; for an empty system.
    void Initialize(const Core::String& texturePath, int32_t count, float boundingSize, const Math::Vector2D& gravity);
    /// Node, the given emitter, set-up; for an empty system.
    void InitializeWithEmitter(const Core::String& texturePath, int32_t count, float boundingSize,
                               ParticleEmitter* emitter, const Math::Vector2D& gravity);

    /// Replaces the emitter (null allowed).
    void SetEmitterObject(ParticleEmitter* emitter);
    ParticleEmitter* GetEmitter() const;
    void SetGravity(const Math::Vector2D& gravity) { gravity_ = gravity; }
    const Math::Vector2D& GetGravity() const { return gravity_; }
    void SetEmissionRateValues(float min, float max);
    void GetEmissionRateValues(float& min, float& max) const;
    void SetRecycleFlag(bool recycle) { recycleParticles_ = recycle; }
    bool GetRecycleFlag() const { return recycleParticles_; }
    void SetDestroyFlag(bool destroy) { destroyIfNotRecycling_ = destroy; }
    bool GetDestroyFlag() const { return destroyIfNotRecycling_; }
    void SetStartingColorValues(const Math::Color& min, const Math::Color& max);
    void GetStartingColorValues(Math::Color& min, Math::Color& max) const;
    void SetEndingColorValues(const Math::Color& min, const Math::Color& max);
    void GetEndingColorValues(Math::Color& min, Math::Color& max) const;
    void SetLifeTimeValues(float min, float max);
    void GetLifeTimeValues(float& min, float& max) const;
    void SetRotationSpeedValues(float min, float max);
    void GetRotationSpeedValues(float& min, float& max) const;
    void SetSpeedValues(float min, float max);
    void GetSpeedValues(float& min, float& max) const;
    void SetStartingScaleValues(const Math::Vector2D& min, const Math::Vector2D& max);
    void GetStartingScaleValues(Math::Vector2D& min, Math::Vector2D& max) const;
    void SetEndingScaleValues(const Math::Vector2D& min, const Math::Vector2D& max);
    void GetEndingScaleValues(Math::Vector2D& min, Math::Vector2D& max) const;
    /// 0: particles face their direction of flight; 1: they spin.
    void SetDirectionMode(int32_t mode) { directionMode_ = mode; }
    int32_t GetDirectionMode() const { return directionMode_; }

    /// Every particle dead with fresh values drawn, counts and accumulator
    /// cleared; emission starts again at the next tick.
    void Reset();
    /// Full ticks of 0.01 s, seconds x 100 of them (truncated): none for
    /// seconds <= 0 or not finite, and no more than MaxWarmUpTicks.
    void WarmUp(float seconds);
    /// The most ticks one warm-up of a pool of that size runs: 2^20
    /// (10485.76 s of simulation), and no more than 2^27 particle updates
    /// over the pool (a warm-up of 90 s is whole for pools up to 14,913; a
    /// pool of 100,000 gets 1342 ticks). WarmUp(1e9) would otherwise run
    /// 10^11 ticks, a frame that does not end for hours; at the bound a
    /// warm-up takes a few seconds (2^27 updates: about 5 s on a loaded
    /// machine, 2^20 ticks of a small pool about 0.15 s).
    static uint64_t MaxWarmUpTicks(int32_t particleCount);
    static constexpr uint64_t MaxWarmUpTickCount = uint64_t{1} << 20;
    static constexpr uint64_t MaxWarmUpParticleUpdates = uint64_t{1} << 27;

    const std::vector<Particle>& Particles() const { return particles_; }
    uint32_t DeadCount() const { return deadCount_; }
    uint32_t EmittedCount() const { return emittedCount_; }
    float EmissionAccumulator() const { return emissionAccumulator_; }
    const Math::Point2D& PreviousPosition() const { return previousPosition_; }

    // ---- Script methods (the object is already removed from the stack) -----
    int ScriptSetSrcBlendFactor(lua_State* L);
    int ScriptGetSrcBlendFactor(lua_State* L);
    int ScriptSetDstBlendFactor(lua_State* L);
    int ScriptGetDstBlendFactor(lua_State* L);
    int ScriptIsInViewport(lua_State* L);
    int ScriptSetHUDObject(lua_State* L);
    int ScriptIsHUDObject(lua_State* L);
    int ScriptSetUseLocalCoordinates(lua_State* L);
    int ScriptGetUseLocalCoordinates(lua_State* L);
    int ScriptSetEmitter(lua_State* L);
    int ScriptGetEmitter(lua_State* L);
    int ScriptSetGravity(lua_State* L);
    int ScriptGetGravity(lua_State* L);
    int ScriptSetEmissionRate(lua_State* L);
    int ScriptGetEmissionRate(lua_State* L);
    int ScriptSetRecycleParticles(lua_State* L);
    int ScriptGetRecycleParticles(lua_State* L);
    int ScriptSetDestroyIfNotRecycling(lua_State* L);
    int ScriptGetDestroyIfNotRecycling(lua_State* L);
    int ScriptSetParticleStartingColor(lua_State* L);
    int ScriptGetParticleStartingColor(lua_State* L);
    int ScriptSetParticleEndingColor(lua_State* L);
    int ScriptGetParticleEndingColor(lua_State* L);
    int ScriptSetParticleLifeTime(lua_State* L);
    int ScriptGetParticleLifeTime(lua_State* L);
    int ScriptSetParticleRotationSpeed(lua_State* L);
    int ScriptGetParticleRotationSpeed(lua_State* L);
    int ScriptSetParticleSpeed(lua_State* L);
    int ScriptGetParticleSpeed(lua_State* L);
    int ScriptSetParticleStartingScale(lua_State* L);
    int ScriptGetParticleStartingScale(lua_State* L);
    int ScriptSetParticleEndingScale(lua_State* L);
    int ScriptGetParticleEndingScale(lua_State* L);
    int ScriptSetParticleDirection(lua_State* L);
    int ScriptGetParticleDirection(lua_State* L);
    int ScriptReset(lua_State* L);
    int ScriptClone(lua_State* L);
    int ScriptWarmUp(lua_State* L);

private:
    /// Defaults of the ranges and flags, then the pool filled with dead
    /// particles that have drawn their values.
    void SetUp(const Math::Vector2D& gravity);
    /// True once node, emitter and a pool matching the node are in place.
    bool IsSetUp() const;
    /// Emitter position and direction at time 0, then the particle's
    /// speed, life, scales and colours drawn (set-up and Reset).
    void DrawFreshParticle(Particle& particle);
    /// Emission of a dead particle in this tick.
    void EmitParticle(Particle& particle, float dt, const Math::Point2D& position, const Math::Vector2D& displacement);
    /// Age, death or motion of a live particle.
    void MoveParticle(Particle& particle, float dt);
    /// Writes draw entry index from particle index.
    void UpdateDrawEntry(size_t index);
    /// How many particles this tick emits (the accumulator keeps the
    /// fraction).
    int32_t TakeEmissionCount(float dt);

    std::vector<Particle> particles_;
    Math::Vector2D gravity_;
    Math::Point2D previousPosition_;
    Math::Color startingColorMin_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color startingColorMax_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endingColorMin_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endingColorMax_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D startingScaleMin_{0.0f, 0.0f};
    Math::Vector2D startingScaleMax_{0.0f, 0.0f};
    Math::Vector2D endingScaleMin_{0.0f, 0.0f};
    Math::Vector2D endingScaleMax_{0.0f, 0.0f};
    Core::ObjectPtr emitter_;
    int32_t directionMode_ = 0;
    uint32_t deadCount_ = 0;
    uint32_t emittedCount_ = 0;
    float lifeTimeMin_ = 0.0f;
    float lifeTimeMax_ = 0.0f;
    float rotationSpeedMin_ = 0.0f;
    float rotationSpeedMax_ = 0.0f;
    float speedMin_ = 0.0f;
    float speedMax_ = 0.0f;
    float emissionRateMin_ = 0.0f;
    float emissionRateMax_ = 0.0f;
    float emissionAccumulator_ = 0.0f;
    bool recycleParticles_ = true;
    bool destroyIfNotRecycling_ = true;
    bool firstUpdate_ = true;
};

} // namespace Zorvel
