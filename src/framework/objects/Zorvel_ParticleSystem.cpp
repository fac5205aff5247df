/*
 * Simulates a fixed pool of particles and writes each one into the draw entry of the same index on
 * the node. Each Tick turns the emission rate into a whole count, lets the emitter update, starts
 * that many dead particles at the emitter's position and heading, then moves every live particle
 * along a path under gravity and rewrites its draw entry. The emitter is held through a counted
 * pointer, and each copy gets its own clone of it. Save and Load write and read the pool, the
 * ranges, the emitter and the counters in one fixed order that both must keep.
 */
#include "Zorvel_ParticleSystem.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_ParticleSystem.h"
#include "Math_Functions.h"
#include "Zorvel_ParticleEmitter.h"
#include "Zorvel_PointEmitter.h"

#include <algorithm>
#include <cmath>

namespace Zorvel {

namespace {

Core::Object* NewParticleSystem()
{
    return new ParticleSystem();
}

// GetClassName returns this stored name, so it matches the name the factory was registered under.
const Core::ClassRegistration registration("Zorvel::ParticleSystem", &NewParticleSystem);

// Bytes of one saved particle record: two colours, five pairs, four
// floats, the alive byte.
constexpr uint64_t ParticleRecordBytes = 2 * 16 + 5 * 8 + 4 * 4 + 1;
// The fixed step of WarmUp, in seconds, and its steps per second.
constexpr float WarmUpStep = 0.01f;
constexpr float WarmUpStepsPerSecond = 100.0f;

// The ticks of a warm-up of that many seconds (finite and positive): the
// seconds times 100, truncated, held to the range of the count.
uint64_t WarmUpTicksFor(float seconds)
{
    // Example: 2.5 s × 100 = 250 ticks. 2.555 s gives 255.5, truncated to 255.
    const float ticks = std::floor(seconds * WarmUpStepsPerSecond);
    // 1.8e19 is just below UINT64_MAX, about 1.845e19, so every smaller float converts without
    // overflow; anything larger becomes UINT64_MAX.
    return ticks < 1.8e19f ? static_cast<uint64_t>(ticks) : UINT64_MAX;
}

ParticleEmitter* NewAllRoundEmitter()
{
    // A point emitter at the origin. The 0 and 360 read as a full circle of headings.
    return new PointEmitter(Math::Point2D(0.0f, 0.0f), 0.0f, 360.0f);
}

// The field order here must match ReadParticle and the record size above.
void WriteParticle(Core::File& out, const Particle& particle)
{
    Core::File::WriteColor(out, particle.startingColor);
    Core::File::WriteColor(out, particle.endingColor);
    Core::File::WriteVector2D(out, particle.position);
    Core::File::WriteVector2D(out, particle.startPosition);
    Core::File::WriteVector2D(out, particle.velocity);
    Core::File::WriteVector2D(out, particle.startingScale);
    Core::File::WriteVector2D(out, particle.endingScale);
    Core::File::WriteInt32(out, particle.rotation);
    Core::File::WriteInt32(out, particle.rotationSpeed);
    Core::File::WriteInt32(out, particle.lifeTime);
    Core::File::WriteInt32(out, particle.age);
    Core::File::WriteByte(out, particle.alive);
}

void ReadParticle(Core::File& in, Particle& particle)
{
    Core::File::ReadColor(in, particle.startingColor);
    Core::File::ReadColor(in, particle.endingColor);
    Core::File::ReadVector2D(in, particle.position);
    Core::File::ReadVector2D(in, particle.startPosition);
    Core::File::ReadVector2D(in, particle.velocity);
    Core::File::ReadVector2D(in, particle.startingScale);
    Core::File::ReadVector2D(in, particle.endingScale);
    Core::File::ReadInt32(in, particle.rotation);
    Core::File::ReadInt32(in, particle.rotationSpeed);
    Core::File::ReadInt32(in, particle.lifeTime);
    Core::File::ReadInt32(in, particle.age);
    Core::File::ReadByte(in, particle.alive);
}

} // namespace

const char* const ParticleSystem::ScriptClassName = "ParticleSystem";

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
                               const Math::Vector2D& gravity)
    : ParticleSystem(texturePath, count, boundingSize, NewAllRoundEmitter(), gravity)
{
}

ParticleSystem::ParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
                               ParticleEmitter* emitter, const Math::Vector2D& gravity)
    : ParticleSystemBase(texturePath, count, boundingSize)
{
    // Set before SetUp, because SetUp draws each fresh particle from the emitter.
    emitter_ = emitter;
    SetUp(gravity);
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ParticleSystemBase(other), particles_(other.particles_), gravity_(other.gravity_),
      previousPosition_(other.previousPosition_), startingColorMin_(other.startingColorMin_),
      startingColorMax_(other.startingColorMax_), endingColorMin_(other.endingColorMin_),
      endingColorMax_(other.endingColorMax_), startingScaleMin_(other.startingScaleMin_),
      startingScaleMax_(other.startingScaleMax_), endingScaleMin_(other.endingScaleMin_),
      endingScaleMax_(other.endingScaleMax_), directionMode_(other.directionMode_), deadCount_(other.deadCount_),
      emittedCount_(other.emittedCount_), lifeTimeMin_(other.lifeTimeMin_), lifeTimeMax_(other.lifeTimeMax_),
      rotationSpeedMin_(other.rotationSpeedMin_), rotationSpeedMax_(other.rotationSpeedMax_),
      speedMin_(other.speedMin_), speedMax_(other.speedMax_), emissionRateMin_(other.emissionRateMin_),
      emissionRateMax_(other.emissionRateMax_), emissionAccumulator_(other.emissionAccumulator_),
      recycleParticles_(other.recycleParticles_), destroyIfNotRecycling_(other.destroyIfNotRecycling_),
      firstUpdate_(other.firstUpdate_)
{
    // The copy gets its own emitter clone, so the two systems stop sharing one emitter and one
    // script.
    if (ParticleEmitter* emitter = other.GetEmitter())
        emitter_ = emitter->Create();
    if (IsScripted())
        CallOnClone(const_cast<ParticleSystem*>(&other));
}

ParticleSystem::~ParticleSystem()
{
    // Lets go of the counted emitter first; it is destroyed only if nothing else still holds it.
    emitter_.Reset();
    particles_.clear();
}

ParticleSystem* ParticleSystem::Create() const
{
    return new ParticleSystem(*this);
}

const char* ParticleSystem::GetClassName() const
{
    return registration.name;
}

int ParticleSystem::GetSize() const
{
    return sizeof(ParticleSystem);
}

void ParticleSystem::Initialize(const Core::String& texturePath, int32_t count, float boundingSize,
                                const Math::Vector2D& gravity)
{
    InitializeWithEmitter(texturePath, count, boundingSize, NewAllRoundEmitter(), gravity);
}

void ParticleSystem::InitializeWithEmitter(const Core::String& texturePath, int32_t count, float boundingSize,
                                           ParticleEmitter* emitter, const Math::Vector2D& gravity)
{
    // The node is created first, so ParticleCount and the draw entries are ready when SetUp fills
    // the pool.
    CreateNode(texturePath, count, boundingSize);
    emitter_ = emitter;
    SetUp(gravity);
}

// ---- Set-up and ranges ----------------------------------------------------------

void ParticleSystem::SetUp(const Math::Vector2D& gravity)
{
    gravity_ = gravity;
    emissionAccumulator_ = 0.0f;
    recycleParticles_ = true;
    emittedCount_ = 0;
    deadCount_ = 0;
    destroyIfNotRecycling_ = true;
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    startingColorMin_ = startingColorMax_ = endingColorMin_ = endingColorMax_ = white;
    const Math::Vector2D one(1.0f, 1.0f);
    startingScaleMin_ = startingScaleMax_ = endingScaleMin_ = endingScaleMax_ = one;
    lifeTimeMin_ = lifeTimeMax_ = 1.0f;
    rotationSpeedMin_ = rotationSpeedMax_ = 0.0f;
    speedMin_ = speedMax_ = 0.0f;
    // By default the whole pool is emitted each second; for example, 100 particles give 100 per
    // second.
    emissionRateMin_ = emissionRateMax_ = static_cast<float>(ParticleCount());
    directionMode_ = 0;
    firstUpdate_ = true;
    // The pool always matches the node, even for a second set-up.
    particles_.clear();
    particles_.reserve(static_cast<size_t>(ParticleCount()));
    // Each particle starts dead, so UpdateDrawEntry gives every entry a zero scale and nothing
    // shows until the first emission.
    for (int32_t i = 0; i < ParticleCount(); ++i) {
        particles_.emplace_back();
        DrawFreshParticle(particles_.back());
        UpdateDrawEntry(particles_.size() - 1);
    }
}

bool ParticleSystem::IsSetUp() const
{
    // Tick only simulates when all three hold: a node, an emitter, and one particle for each draw
    // entry.
    return ParticleNode() != nullptr && emitter_ && particles_.size() == static_cast<size_t>(ParticleCount());
}

void ParticleSystem::SetEmitterObject(ParticleEmitter* emitter)
{
    emitter_ = emitter;
}

ParticleEmitter* ParticleSystem::GetEmitter() const
{
    // Null when the system has no emitter.
    return emitter_.GetAs<ParticleEmitter>();
}

void ParticleSystem::SetEmissionRateValues(float min, float max)
{
    emissionRateMin_ = min;
    emissionRateMax_ = max;
}

void ParticleSystem::GetEmissionRateValues(float& min, float& max) const
{
    min = emissionRateMin_;
    max = emissionRateMax_;
}

void ParticleSystem::SetStartingColorValues(const Math::Color& min, const Math::Color& max)
{
    startingColorMin_ = min;
    startingColorMax_ = max;
}

void ParticleSystem::GetStartingColorValues(Math::Color& min, Math::Color& max) const
{
    min = startingColorMin_;
    max = startingColorMax_;
}

void ParticleSystem::SetEndingColorValues(const Math::Color& min, const Math::Color& max)
{
    endingColorMin_ = min;
    endingColorMax_ = max;
}

void ParticleSystem::GetEndingColorValues(Math::Color& min, Math::Color& max) const
{
    min = endingColorMin_;
    max = endingColorMax_;
}

void ParticleSystem::SetLifeTimeValues(float min, float max)
{
    lifeTimeMin_ = min;
    lifeTimeMax_ = max;
}

void ParticleSystem::GetLifeTimeValues(float& min, float& max) const
{
    min = lifeTimeMin_;
    max = lifeTimeMax_;
}

void ParticleSystem::SetRotationSpeedValues(float min, float max)
{
    rotationSpeedMin_ = min;
    rotationSpeedMax_ = max;
}

void ParticleSystem::GetRotationSpeedValues(float& min, float& max) const
{
    min = rotationSpeedMin_;
    max = rotationSpeedMax_;
}

void ParticleSystem::SetSpeedValues(float min, float max)
{
    speedMin_ = min;
    speedMax_ = max;
}

void ParticleSystem::GetSpeedValues(float& min, float& max) const
{
    min = speedMin_;
    max = speedMax_;
}

void ParticleSystem::SetStartingScaleValues(const Math::Vector2D& min, const Math::Vector2D& max)
{
    startingScaleMin_ = min;
    startingScaleMax_ = max;
}

void ParticleSystem::GetStartingScaleValues(Math::Vector2D& min, Math::Vector2D& max) const
{
    min = startingScaleMin_;
    max = startingScaleMax_;
}

void ParticleSystem::SetEndingScaleValues(const Math::Vector2D& min, const Math::Vector2D& max)
{
    endingScaleMin_ = min;
    endingScaleMax_ = max;
}

void ParticleSystem::GetEndingScaleValues(Math::Vector2D& min, Math::Vector2D& max) const
{
    min = endingScaleMin_;
    max = endingScaleMax_;
}

// ---- Simulation ---------------------------------------------------------------

void ParticleSystem::DrawFreshParticle(Particle& particle)
{
    // Without an emitter, the start position and heading keep their old values, and the heading is
    // still scaled by a speed.
    if (ParticleEmitter* emitter = GetEmitter())
        emitter->GetPositionAndDirection(0.0f, particle.startPosition, particle.velocity);
    particle.velocity = particle.velocity * RandomRange(speedMin_, speedMax_);
    particle.lifeTime = RandomRange(lifeTimeMin_, lifeTimeMax_);
    particle.age = 0.0f;
    particle.startingScale = RandomVector(startingScaleMin_, startingScaleMax_);
    particle.endingScale = RandomVector(endingScaleMin_, endingScaleMax_);
    particle.startingColor = RandomColor(startingColorMin_, startingColorMax_);
    particle.endingColor = RandomColor(endingColorMin_, endingColorMax_);
    // alive, position and rotation are left as they are, so each caller sets those itself.
    particle.rotationSpeed = 0.0f;
}

void ParticleSystem::Reset()
{
    emissionAccumulator_ = 0.0f;
    emittedCount_ = 0;
    deadCount_ = 0;
    // With firstUpdate_ set, the first tick after a reset adds no displacement to the new
    // particles.
    previousPosition_ = Position();
    firstUpdate_ = true;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& particle = particles_[i];
        particle.age = 0.0f;
        particle.rotation = 0.0f;
        particle.alive = false;
        DrawFreshParticle(particle);
        UpdateDrawEntry(i);
    }
}

uint64_t ParticleSystem::MaxWarmUpTicks(int32_t particleCount)
{
    // An empty pool counts as one, so the division never divides by zero.
    const uint64_t pool = particleCount > 0 ? static_cast<uint64_t>(particleCount) : 1;
    return std::min(MaxWarmUpTickCount, MaxWarmUpParticleUpdates / pool);
}

void ParticleSystem::WarmUp(float seconds)
{
    // Written as !(seconds > 0) so that NaN, zero and negative values all return early.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    // Limited both by tick count and by total particle updates, so a big pool warms up for fewer
    // ticks.
    const uint64_t ticks = std::min(WarmUpTicksFor(seconds), MaxWarmUpTicks(ParticleCount()));
    for (uint64_t i = 0; i < ticks; ++i)
        Tick(WarmUpStep);
}

int32_t ParticleSystem::TakeEmissionCount(float dt)
{
    const float rate = RandomRange(emissionRateMin_, emissionRateMax_);
    // Keeps the fraction between ticks. Example: a rate of 30 and a dt of 0.05 add 1.5 to 0.2,
    // giving 1.7, so 1 is emitted and 0.7 carries over.
    emissionAccumulator_ = emissionAccumulator_ + dt * rate;
    const float whole = std::floor(emissionAccumulator_);
    emissionAccumulator_ = emissionAccumulator_ - whole;
    const float pool = static_cast<float>(particles_.size());
    // A NaN or non-positive total gives zero. After a negative floor the accumulator is left at
    // the positive remainder.
    if (!(whole > 0.0f))
        return 0;
    // No more than the pool can be asked for in one tick.
    return whole > pool ? static_cast<int32_t>(particles_.size()) : static_cast<int32_t>(whole);
}

void ParticleSystem::Tick(float dt)
{
    if (!IsSetUp()) {
        GameObject::Tick(dt);
        return;
    }
    int32_t toEmit = TakeEmissionCount(dt);
    const size_t pool = particles_.size();
    // When recycling, the counters are cleared every tick, so the system emits forever and never
    // destroys itself.
    if (recycleParticles_) {
        deadCount_ = 0;
        emittedCount_ = 0;
    } else if (emittedCount_ >= pool) {
        toEmit = 0;
        if (destroyIfNotRecycling_ && deadCount_ >= pool) {
            RequestDestroy();
            return;
        }
    }
    // Held for the whole step: the emitter's script may replace it.
    const Core::ObjectPtr emitter = emitter_;
    // Not null here: IsSetUp checked that the system has an emitter.
    emitter.GetAs<ParticleEmitter>()->Update(dt);
    const Math::Point2D position = Position();
    // On the first tick the previous position is the current one, so the displacement is zero.
    if (firstUpdate_) {
        previousPosition_ = position;
        firstUpdate_ = false;
    }
    const Math::Vector2D displacement = position - previousPosition_;
    previousPosition_ = position;
    for (size_t i = 0; i < pool; ++i) {
        Particle& particle = particles_[i];
        // A dead particle takes one of this tick's emissions in pool order, then moves in the same
        // tick, so it starts at age dt.
        if (!particle.alive && toEmit > 0) {
            EmitParticle(particle, dt, position, displacement);
            --toEmit;
        }
        if (particle.alive)
            MoveParticle(particle, dt);
        // Every entry is rewritten each tick, dead ones included, which keeps dead particles
        // hidden.
        UpdateDrawEntry(i);
    }
    GameObject::Tick(dt);
}

void ParticleSystem::EmitParticle(Particle& particle, float dt, const Math::Point2D& position,
                                  const Math::Vector2D& displacement)
{
    if (ParticleEmitter* emitter = GetEmitter())
        emitter->GetPositionAndDirection(dt, particle.startPosition, particle.velocity);
    // In local coordinates the start point and heading stay relative to the system; only the speed
    // is applied.
    if (GetUseLocalCoordinates()) {
        particle.velocity = particle.velocity * RandomRange(speedMin_, speedMax_);
    } else {
        const float angle = RotationAngle();
        // In world coordinates the emitter's output is turned by the system's angle and placed at
        // its position. The velocity also gets the system's movement since the last tick.
        particle.startPosition = RotateVector(particle.startPosition, angle) + position;
        particle.velocity = RotateVector(particle.velocity, angle) * RandomRange(speedMin_, speedMax_) + displacement;
    }
    particle.lifeTime = RandomRange(lifeTimeMin_, lifeTimeMax_);
    particle.startingScale = RandomVector(startingScaleMin_, startingScaleMax_);
    particle.endingScale = RandomVector(endingScaleMin_, endingScaleMax_);
    particle.startingColor = RandomColor(startingColorMin_, startingColorMax_);
    particle.endingColor = RandomColor(endingColorMin_, endingColorMax_);
    particle.alive = true;
    // Only mode 1 spins a particle at a random speed; mode 0 sets its rotation from its heading in
    // MoveParticle.
    if (directionMode_ == 1)
        particle.rotationSpeed = RandomRange(rotationSpeedMin_, rotationSpeedMax_);
    ++emittedCount_;
}

void ParticleSystem::MoveParticle(Particle& particle, float dt)
{
    particle.age = particle.age + dt;
    // Dies only once its age passes its life time, so a particle whose age equals its life time
    // still draws one more tick.
    if (particle.age > particle.lifeTime) {
        particle.alive = false;
        particle.age = 0.0f;
        // The scales are zeroed along with alive, so a dead particle has zero size even before it
        // is re-emitted.
        particle.startingScale = Math::Vector2D(0.0f, 0.0f);
        particle.endingScale = Math::Vector2D(0.0f, 0.0f);
        ++deadCount_;
        return;
    }
    const float age = particle.age;
    // Position under constant gravity. Example: a start of (0,0), a velocity of (10,0), a gravity
    // of (0,-10) and an age of 1 give (10,-5).
    particle.position = particle.startPosition + particle.velocity * age + gravity_ * 0.5f * age * age;
    if (directionMode_ == 0) {
        const Math::Vector2D flight = particle.velocity + gravity_ * age;
        // Turns the particle to face its current flight direction, in degrees; a flight of (0,1)
        // gives 90.
        particle.rotation = std::atan2(flight.y, flight.x) * Math::RadiansToDegrees;
    } else {
        // Adds the speed once per tick, whatever dt is.
        particle.rotation = particle.rotation + particle.rotationSpeed;
    }
}

void ParticleSystem::UpdateDrawEntry(size_t index)
{
    Engine::Particle* entries = DrawEntries();
    // Skipped when there are no entries or the index is past the node's count.
    if (entries == nullptr || index >= static_cast<size_t>(ParticleCount()))
        return;
    Engine::Particle& entry = entries[index];
    const Particle& particle = particles_[index];
    if (!particle.alive) {
        entry.scaleX = 0.0f;
        entry.scaleY = 0.0f;
        return;
    }
    entry.x = particle.position.x;
    entry.y = particle.position.y;
    entry.z = 0.0f;
    // A life of 0 can only be seen at age 0 (a tick of dt 0): its start.
    const float t = particle.lifeTime != 0.0f ? particle.age / particle.lifeTime : 0.0f;
    // Linear blend by age. Example: a life of 2 and an age of 0.5 give t = 0.25, so a scale going
    // from 1 to 3 is drawn at 1.5; the colour is blended the same way.
    const Math::Vector2D scale = particle.startingScale + (particle.endingScale - particle.startingScale) * t;
    entry.scaleX = scale.x;
    entry.scaleY = scale.y;
    entry.rotation = particle.rotation;
    const Math::Color color = particle.startingColor + (particle.endingColor - particle.startingColor) * t;
    entry.red = color.r;
    entry.green = color.g;
    entry.blue = color.b;
    entry.alpha = color.a;
}

// ---- Saved-game body ----------------------------------------------------------

void ParticleSystem::Save(Core::File* file)
{
    ParticleSystemBase::Save(file);
    Core::File& out = *file;
    // The count goes first so Load can check it against the node before reading any records.
    Core::File::WriteInt32(out, static_cast<uint32_t>(particles_.size()));
    for (const Particle& particle : particles_)
        WriteParticle(out, particle);
    Core::File::WriteVector2D(out, gravity_);
    Core::File::WriteVector2D(out, previousPosition_);
    for (const Math::Color* color : {&startingColorMin_, &startingColorMax_, &endingColorMin_, &endingColorMax_})
        Core::File::WriteColor(out, *color);
    for (const Math::Vector2D* scale : {&startingScaleMin_, &startingScaleMax_, &endingScaleMin_, &endingScaleMax_})
        Core::File::WriteVector2D(out, *scale);
    // The emitter is written as an embedded object, which Load reads back with ReadObjectAs.
    Core::File::InsertObject(out, GetEmitter());
    Core::File::WriteInt32(out, directionMode_);
    Core::File::WriteInt32(out, deadCount_);
    Core::File::WriteInt32(out, emittedCount_);
    for (float value : {lifeTimeMin_, lifeTimeMax_, rotationSpeedMin_, rotationSpeedMax_, speedMin_, speedMax_,
                        emissionRateMin_, emissionRateMax_, emissionAccumulator_})
        Core::File::WriteInt32(out, value);
    Core::File::WriteByte(out, recycleParticles_);
    Core::File::WriteByte(out, destroyIfNotRecycling_);
    Core::File::WriteByte(out, firstUpdate_);
}

void ParticleSystem::Load(Core::File* file)
{
    ParticleSystemBase::Load(file);
    Core::File& in = *file;
    int32_t count = 0;
    // The count is read through ReadParticleCount with the size of one record.
    if (in.HasReadFailed() || !ReadParticleCount(in, count, ParticleRecordBytes))
        return;
    // A pool that does not match the node's entries is not loaded. The file is asked to check an
    // impossible count, and the current pool is kept.
    if (ParticleNode() == nullptr || count != ParticleCount()) {
        // The pool must match the node's draw entries one for one.
        in.CheckCount(UINT64_MAX, 1);
        return;
    }
    particles_.clear();
    particles_.resize(static_cast<size_t>(count));
    for (Particle& particle : particles_)
        ReadParticle(in, particle);
    Core::File::ReadVector2D(in, gravity_);
    Core::File::ReadVector2D(in, previousPosition_);
    for (Math::Color* color : {&startingColorMin_, &startingColorMax_, &endingColorMin_, &endingColorMax_})
        Core::File::ReadColor(in, *color);
    for (Math::Vector2D* scale : {&startingScaleMin_, &startingScaleMax_, &endingScaleMin_, &endingScaleMax_})
        Core::File::ReadVector2D(in, *scale);
    // The loaded emitter replaces the current one in the counted pointer.
    emitter_ = in.ReadObjectAs<ParticleEmitter>();
    Core::File::ReadInt32(in, directionMode_);
    Core::File::ReadInt32(in, deadCount_);
    Core::File::ReadInt32(in, emittedCount_);
    for (float* value : {&lifeTimeMin_, &lifeTimeMax_, &rotationSpeedMin_, &rotationSpeedMax_, &speedMin_, &speedMax_,
                         &emissionRateMin_, &emissionRateMax_, &emissionAccumulator_})
        Core::File::ReadInt32(in, *value);
    Core::File::ReadByte(in, recycleParticles_);
    Core::File::ReadByte(in, destroyIfNotRecycling_);
    Core::File::ReadByte(in, firstUpdate_);
    // After a failed read the pool is emptied, so IsSetUp fails and Tick stops simulating.
    if (in.HasReadFailed())
        particles_.clear();
}

} // namespace Zorvel
