// The particle system's simulation: set-up, the emission accumulator,
// exhaustion and self-destruction, ageing, gravity, rotation, local and
// world modes, Reset, WarmUp, saved bodies and refused counts.
#include "Engine_ParticleSystem.h"
#include "Engine_TransformationGroup.h"
#include "ParticleTestSupport.h"
#include "Renderer_ITexture.h"
#include "Zorvel_LineEmitter.h"
#include "Zorvel_PointEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using ParticleTest::AliveCount;
using ParticleTest::MakeSystem;
using Zorvel::ParticleSystem;
using Zorvel::PointEmitter;

// Each test starts from the same generator seed, so random draws and the counts that depend on
// them repeat.
class ParticleSystems : public ::testing::Test {
protected:
    void SetUp() override { Core::Random::Seed(1); }

    ParticleTest::NoOpGL gl_;
};

// An emitter at the origin sending every particle along one angle.
PointEmitter* Along(float degrees, Math::Point2D at = Math::Point2D())
{
    // Equal minimum and maximum angles make every particle leave along one direction.
    return new PointEmitter(at, degrees, degrees);
}

// ---- Random numbers --------------------------------------------------------------

// The generator state whose next draw is 32767: bits 16..30 of the next
// state all set, found by inverting the step.
uint32_t StateBeforeMaximum()
{
    const uint32_t a = 214013u;
    // Newton's iteration for an inverse modulo 2^32: an odd a is its own inverse modulo 8, and
    // each pass doubles the correct low bits, 3 to 6, 12, 24, 48, so five passes cover all 32.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    // Solves a * s + 2531011 = 0x7FFF0000 modulo 2^32 for s; unsigned wrap-around supplies the
    // modulus.
    return (0x7FFF0000u - 2531011u) * inverse;
}

TEST_F(ParticleSystems, RandomUnitReachesOneAndRandomIntRoundsToNearest)
{
    Core::Random::SetState(StateBeforeMaximum());
    // The largest draw maps to exactly 1.0, so the unit range includes both ends.
    EXPECT_EQ(Zorvel::RandomUnit(), 1.0f);

    // RandomInt(3) rounds a unit draw times 3 to the nearest integer: 0 to 0.5 gives 0, 0.5 to 1.5
    // gives 1, and so on, so the ends get half shares, 1/6, 1/3, 1/3, 1/6.
    int counts[4] = {};
    for (int i = 0; i < 60000; ++i)
        ++counts[Zorvel::RandomInt(3)];
    EXPECT_NEAR(counts[0] / 60000.0, 1.0 / 6.0, 0.01);
    EXPECT_NEAR(counts[1] / 60000.0, 1.0 / 3.0, 0.01);
    EXPECT_NEAR(counts[2] / 60000.0, 1.0 / 3.0, 0.01);
    EXPECT_NEAR(counts[3] / 60000.0, 1.0 / 6.0, 0.01);
    // A negative bound gives values from 0 down to that bound.
    for (int i = 0; i < 1000; ++i) {
        const int32_t k = Zorvel::RandomInt(-2);
        EXPECT_TRUE(k == 0 || k == -1 || k == -2) << k;
    }
    // Ranges work in either order; vectors and colours draw once.
    for (int i = 0; i < 100; ++i) {
        const float r = Zorvel::RandomRange(5.0f, 2.0f);
        EXPECT_TRUE(r >= 2.0f && r <= 5.0f);
        // One draw t gives (0 + 2t, 0 + 4t), so y is exactly twice x; separate draws per component
        // would break this.
        const Math::Vector2D v = Zorvel::RandomVector(Math::Vector2D(0, 0), Math::Vector2D(2, 4));
        EXPECT_EQ(v.y, 2.0f * v.x);
    }
    // Rotation is counterclockwise in degrees: (10, 0) by 90 gives (0, 10).
    const Math::Vector2D turned = Zorvel::RotateVector(Math::Vector2D(10, 0), 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-4);
    EXPECT_NEAR(turned.y, 10.0f, 1e-4);
    EXPECT_EQ(Zorvel::RotateVector(Math::Vector2D(0, 0), 45.0f), Math::Vector2D(0, 0));
}

// ---- Set-up -------------------------------------------------------------------------

TEST_F(ParticleSystems, SetUpFillsAPoolOfDeadParticlesMatchingTheNode)
{
    auto system = MakeSystem(5);
    ASSERT_NE(system->ParticleNode(), nullptr);
    EXPECT_EQ(system->ParticleNode()->GetParticleCount(), 5u);
    EXPECT_EQ(system->Particles().size(), 5u);
    // The system's draw entries are the node's particle array itself, not a copy.
    EXPECT_EQ(system->DrawEntries(), system->ParticleNode()->GetParticles());
    EXPECT_EQ(AliveCount(*system), 0);
    for (int i = 0; i < 5; ++i) {
        // A dead particle's draw entry has zero scale.
        EXPECT_EQ(system->DrawEntries()[i].scaleX, 0.0f);
        EXPECT_EQ(system->Particles()[i].lifeTime, 1.0f);
        EXPECT_EQ(system->Particles()[i].startingColor.g, 1.0f);
    }
    // The checks below record the defaults MakeSystem leaves in place.
    float min = 0, max = 0;
    system->GetEmissionRateValues(min, max);
    EXPECT_EQ(min, 5.0f);
    EXPECT_EQ(max, 5.0f);
    system->GetLifeTimeValues(min, max);
    EXPECT_EQ(max, 1.0f);
    EXPECT_TRUE(system->GetRecycleFlag());
    EXPECT_TRUE(system->GetDestroyFlag());
    EXPECT_EQ(system->GetDirectionMode(), 0);
    EXPECT_TRUE(system->GetUseLocalCoordinates());
    EXPECT_EQ(system->GetSrcBlendFactor(), 6);
    EXPECT_EQ(system->GetDstBlendFactor(), 7);
    EXPECT_NE(dynamic_cast<PointEmitter*>(system->GetEmitter()), nullptr);
    // The particle node is a child of the system's scene node.
    EXPECT_EQ(system->ParticleNode()->GetParent(), system->SceneNode());

    // A second set-up starts the pool afresh, one particle per draw entry.
    system->Tick(0.5f);
    ASSERT_GT(AliveCount(*system), 0);
    // A second Initialize after ticking replaces the pool: all particles dead again, entries
    // pointing at the new node's array.
    system->Initialize("/nowhere/Spark.png", 5, 64.0f, Math::Vector2D());
    EXPECT_EQ(system->Particles().size(), 5u);
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_EQ(system->DrawEntries(), system->ParticleNode()->GetParticles());
}

// ---- The emission accumulator ------------------------------------------------------

struct EmissionCase {
    // Description shown by SCOPED_TRACE for the failing case.
    const char* name;
    int32_t pool;
    float rate;
    float dt;
    int ticks;
    int alive;
    // Expected fraction left after the ticks; a negative value means it is not checked.
    float accumulator;
};

TEST_F(ParticleSystems, AccumulatorEmitsWholeParticlesAndCarriesOnlyTheFraction)
{
    const EmissionCase cases[] = {
        {"cut to the pool, the rest lost", 4, 100.0f, 0.1f, 1, 4, 0.0f},
        {"half a particle carried", 4, 2.5f, 1.0f, 1, 2, 0.5f},
        {"a sixth per tick: none after five", 10, 10.0f, 1.0f / 60.0f, 5, 0, -1.0f},
        {"a sixth per tick: one after seven", 10, 10.0f, 1.0f / 60.0f, 7, 1, -1.0f},
        {"no rate, nothing", 3, 0.0f, 0.5f, 4, 0, 0.0f},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = MakeSystem(c.pool);
        system->SetEmissionRateValues(c.rate, c.rate);
        // A life of 100 keeps every emitted particle alive through the ticks.
        system->SetLifeTimeValues(100.0f, 100.0f);
        for (int i = 0; i < c.ticks; ++i)
            system->Tick(c.dt);
        EXPECT_EQ(AliveCount(*system), c.alive);
        if (c.accumulator >= 0.0f) {
            EXPECT_FLOAT_EQ(system->EmissionAccumulator(), c.accumulator);
        }
    }
}

TEST_F(ParticleSystems, HostileRatesEmitNothingAndNeverMoreThanThePool)
{
    // Negative and NaN rates emit nothing; 1e30 times 0.1 is far beyond the pool of 3, so exactly
    // 3 are emitted.
    const float rates[] = {-50.0f, NAN, INFINITY, 1.0e30f};
    // An infinite rate draws inf + 0 * inf: no number, no emission.
    const int alive[] = {0, 0, 0, 3};
    for (int i = 0; i < 4; ++i) {
        auto system = MakeSystem(3);
        system->SetEmissionRateValues(rates[i], rates[i]);
        system->Tick(0.1f);
        EXPECT_EQ(AliveCount(*system), alive[i]) << rates[i];
        // No rate, hostile or not, may leave a draw entry that is not a number.
        EXPECT_TRUE(ParticleTest::DrawEntriesAreNumbers(*system));
    }
}

// ---- Exhaustion and destruction -------------------------------------------------------

struct ExhaustionCase {
    const char* name;
    bool recycle;
    bool destroy;
    // Whether the fourth tick asks for destruction.
    bool destroyedAfterFour;
    int aliveAfterFive;
};

// Pool of 3, all emitted in the first tick, life 1, dt 0.5: alive in ticks
// 1 and 2, dead in tick 3; tick 4 is the first that finds them all dead.
TEST_F(ParticleSystems, PoolRunsOutOnceWithoutRecyclingAndAsksForDestruction)
{
    const ExhaustionCase cases[] = {
        {"recycling: emitted again", true, true, false, 3},
        {"exhausted, destroyed", false, true, true, 0},
        {"exhausted, kept", false, false, false, 0},
    };
    for (const ExhaustionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = MakeSystem(3);
        // 300 per second times 0.5 asks for 150, so all 3 are emitted in the first tick.
        system->SetEmissionRateValues(300.0f, 300.0f);
        system->SetRecycleFlag(c.recycle);
        system->SetDestroyFlag(c.destroy);
        // The object's lifetime, not the particles', set long so it does not end the system during
        // these ticks.
        system->ChangeLifeTime(1000.0f);
        system->Tick(0.5f);
        system->Tick(0.5f);
        EXPECT_EQ(AliveCount(*system), 3);
        system->Tick(0.5f);
        EXPECT_EQ(AliveCount(*system), 0);
        EXPECT_FALSE(system->IsDestroyRequested()) << "the tick in which the last dies completes";
        const float age = system->Age();
        system->Tick(0.5f);
        EXPECT_EQ(system->IsDestroyRequested(), c.destroyedAfterFour);
        // A destroying tick stops after its emission count: no object tick.
        EXPECT_EQ(system->Age(), c.destroyedAfterFour ? age : age + 0.5f);
        system->Tick(0.5f);
        // With recycling the pool is emitted again; without it the exhausted system stays empty.
        EXPECT_EQ(AliveCount(*system), c.aliveAfterFive);
        if (c.recycle) {
            EXPECT_LE(system->EmittedCount(), 3u) << "counts only the current tick";
        }
    }
}

TEST_F(ParticleSystems, ResetMakesAnExhaustedSystemEmitAgain)
{
    auto system = MakeSystem(2);
    system->SetEmissionRateValues(100.0f, 100.0f);
    system->SetRecycleFlag(false);
    system->SetDestroyFlag(false);
    // The first tick of 0.6 emits both particles; with life 1 they are dead by the second tick and
    // never emitted again.
    for (int i = 0; i < 5; ++i)
        system->Tick(0.6f);
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_EQ(system->EmittedCount(), 2u);
    // Moving before Reset shows that Reset takes the current position as the previous one.
    system->MoveToXY(7.0f, 8.0f);
    system->Reset();
    EXPECT_EQ(system->EmittedCount(), 0u);
    EXPECT_EQ(system->DeadCount(), 0u);
    EXPECT_EQ(system->EmissionAccumulator(), 0.0f);
    EXPECT_EQ(system->PreviousPosition(), Math::Point2D(7.0f, 8.0f));
    for (const Zorvel::Particle& particle : system->Particles()) {
        EXPECT_FALSE(particle.alive);
        EXPECT_EQ(particle.age, 0.0f);
        EXPECT_EQ(particle.startingScale, Math::Vector2D(1.0f, 1.0f)) << "fresh values drawn";
    }
    // After Reset the exhausted pool emits again: 100 times 0.1 gives 10, cut to 2.
    system->Tick(0.1f);
    EXPECT_EQ(AliveCount(*system), 2);
}

// ---- Ageing and drawing ---------------------------------------------------------------

TEST_F(ParticleSystems, ParticleIsDrawnAtHalfAndFullLifeAndDiesAfter)
{
    auto system = MakeSystem(1);
    // 2 per second times 0.5 emits the one particle in the first tick.
    system->SetEmissionRateValues(2.0f, 2.0f);
    system->SetStartingScaleValues(Math::Vector2D(1, 1), Math::Vector2D(1, 1));
    system->SetEndingScaleValues(Math::Vector2D(3, 3), Math::Vector2D(3, 3));
    system->SetStartingColorValues(Math::Color(0, 0, 0, 1), Math::Color(0, 0, 0, 1));
    system->SetEndingColorValues(Math::Color(1, 0, 0, 0), Math::Color(1, 0, 0, 0));
    const Engine::Particle& entry = system->DrawEntries()[0];
    // The particle ages in the tick that emits it: age 0.5 of life 1, so scale 1 to 3 gives 2, red
    // 0 to 1 gives 0.5, alpha 1 to 0 gives 0.5.
    system->Tick(0.5f);
    EXPECT_EQ(entry.scaleX, 2.0f) << "half its life: halfway from 1 to 3";
    EXPECT_EQ(entry.red, 0.5f);
    EXPECT_EQ(entry.alpha, 0.5f);
    system->Tick(0.5f);
    EXPECT_TRUE(system->Particles()[0].alive) << "1.0 is not past a life of 1.0";
    EXPECT_EQ(entry.scaleY, 3.0f);
    // With no rate the dead particle is not emitted again, so its dead state can be checked.
    system->SetEmissionRateValues(0.0f, 0.0f);
    system->Tick(0.5f);
    EXPECT_FALSE(system->Particles()[0].alive);
    EXPECT_EQ(entry.scaleX, 0.0f);
    EXPECT_EQ(entry.scaleY, 0.0f);
    // Death also zeroes the stored ending scale.
    EXPECT_EQ(system->Particles()[0].endingScale, Math::Vector2D(0, 0));
}

TEST_F(ParticleSystems, ZeroOrNegativeLifeIsNeverSeenAndNeverNaN)
{
    // With life 0 and dt 0 both age and life are zero, the case where a fraction of life has no
    // value.
    for (float life : {0.0f, -1.0f}) {
        for (float dt : {0.1f, 0.0f}) {
            auto system = MakeSystem(2);
            system->SetLifeTimeValues(life, life);
            system->SetEmissionRateValues(1000.0f, 1000.0f);
            system->Tick(dt);
            EXPECT_TRUE(ParticleTest::DrawEntriesAreNumbers(*system)) << life << " " << dt;
            if (dt > 0.0f) {
                EXPECT_EQ(AliveCount(*system), 0);
            }
        }
    }
}

// ---- Motion ---------------------------------------------------------------------------

TEST_F(ParticleSystems, GravityMovesAParticleAlongTheParabola)
{
    // Speed stays at zero here, so the particle only falls: after a total age of 1, y = 0.5 * 100
    // * 1^2 = 50.
    auto system = MakeSystem(1, Along(0.0f), Math::Vector2D(0.0f, 100.0f));
    system->SetLifeTimeValues(5.0f, 5.0f);
    system->SetEmissionRateValues(10.0f, 10.0f);
    system->Tick(0.5f);
    system->Tick(0.5f);
    EXPECT_EQ(system->Particles()[0].position, Math::Point2D(0.0f, 50.0f));
    // With speed 20 along x: x = 20 t, y = 50 t^2.
    auto moving = MakeSystem(1, Along(0.0f), Math::Vector2D(0.0f, 100.0f));
    moving->SetLifeTimeValues(5.0f, 5.0f);
    moving->SetSpeedValues(20.0f, 20.0f);
    moving->SetEmissionRateValues(10.0f, 10.0f);
    moving->Tick(0.5f);
    // Ages 0.5 and 1.5 add to t = 2: x = 20 * 2 = 40 and y = 50 * 4 = 200.
    moving->Tick(1.5f);
    EXPECT_NEAR(moving->Particles()[0].position.x, 40.0f, 1e-4);
    EXPECT_NEAR(moving->Particles()[0].position.y, 200.0f, 1e-3);
    // The draw entry follows the simulated position.
    EXPECT_EQ(moving->DrawEntries()[0].x, moving->Particles()[0].position.x);
}

struct RotationCase {
    const char* name;
    int32_t mode;
    float emitterAngle;
    float spin;
    float dt;
    // Expected rotation in degrees after three ticks.
    float rotationAfterThree;
};

TEST_F(ParticleSystems, RotationFollowsTheFlightOrSpinsPerTick)
{
    const RotationCase cases[] = {
        {"faces up", 0, 90.0f, 0.0f, 0.1f, 90.0f},
        {"faces right", 0, 0.0f, 0.0f, 0.1f, 0.0f},
        {"spins 3 per tick at dt 0.1", 1, 0.0f, 3.0f, 0.1f, 9.0f},
        {"spins 3 per tick at dt 0.01", 1, 0.0f, 3.0f, 0.01f, 9.0f},
        {"other modes keep the record's spin", 2, 0.0f, 3.0f, 0.1f, 0.0f},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = MakeSystem(1, Along(c.emitterAngle));
        system->SetDirectionMode(c.mode);
        system->SetSpeedValues(5.0f, 5.0f);
        system->SetRotationSpeedValues(c.spin, c.spin);
        system->SetLifeTimeValues(10.0f, 10.0f);
        system->SetEmissionRateValues(1000.0f, 1000.0f);
        for (int i = 0; i < 3; ++i)
            system->Tick(c.dt);
        EXPECT_NEAR(system->Particles()[0].rotation, c.rotationAfterThree, 1e-3);
        EXPECT_EQ(system->DrawEntries()[0].rotation, system->Particles()[0].rotation);
    }
}

TEST_F(ParticleSystems, WorldModePlacesParticlesByTheObjectsPoseAndMovement)
{
    auto system = MakeSystem(2, Along(0.0f, Math::Point2D(10.0f, 0.0f)));
    system->SetUseLocalCoordinates(false);
    // The setting is passed on to the node.
    EXPECT_FALSE(system->ParticleNode()->GetUseLocalCoordinates());
    system->SetEmissionRateValues(10.0f, 10.0f);
    system->SetLifeTimeValues(100.0f, 100.0f);
    system->MoveToXY(100.0f, 100.0f);
    system->ChangeRotation(90.0f);
    system->Tick(0.1f);
    const Zorvel::Particle& first = system->Particles()[0];
    ASSERT_TRUE(first.alive);
    // In world mode the emitter's local (10, 0) is rotated by 90 to (0, 10) and offset by the
    // object's (100, 100), giving (100, 110).
    EXPECT_NEAR(first.startPosition.x, 100.0f, 1e-3);
    EXPECT_NEAR(first.startPosition.y, 110.0f, 1e-3);
    EXPECT_EQ(first.velocity, Math::Vector2D(0, 0)) << "the first tick has no displacement";
    // A move of 4 in x since the last tick; with speed 0 the second particle's velocity is that
    // move alone.
    system->MoveToXY(104.0f, 100.0f);
    system->Tick(0.1f);
    EXPECT_NEAR(system->Particles()[1].velocity.x, 4.0f, 1e-5);
    EXPECT_NEAR(system->Particles()[1].velocity.y, 0.0f, 1e-5);
}

TEST_F(ParticleSystems, LocalModeKeepsEmitterPositionsAsTheyAre)
{
    auto system = MakeSystem(1, Along(90.0f, Math::Point2D(10.0f, 0.0f)));
    system->SetEmissionRateValues(10.0f, 10.0f);
    system->SetSpeedValues(2.0f, 2.0f);
    system->MoveToXY(100.0f, 100.0f);
    system->ChangeRotation(90.0f);
    system->Tick(0.1f);
    // In local mode the emitter's position is used as is, ignoring the object's position and
    // rotation.
    EXPECT_EQ(system->Particles()[0].startPosition, Math::Point2D(10.0f, 0.0f));
    // Direction 90 at speed 2 gives a velocity of (0, 2).
    EXPECT_NEAR(system->Particles()[0].velocity.y, 2.0f, 1e-6);
}

TEST_F(ParticleSystems, UnscriptedPlainEmitterReemitsFromThePreviousStart)
{
    auto system = MakeSystem(1, new Zorvel::ParticleEmitter());
    system->SetEmissionRateValues(10.0f, 10.0f);
    system->SetLifeTimeValues(0.15f, 0.15f);
    system->SetSpeedValues(2.0f, 2.0f);
    // Sets the particle's fields before its first emission, since a plain emitter with no script
    // gives no new position or direction.
    Zorvel::Particle& particle = const_cast<Zorvel::Particle&>(system->Particles()[0]);
    particle.startPosition = Math::Point2D(3.0f, 4.0f);
    particle.velocity = Math::Vector2D(1.0f, 0.0f);
    system->Tick(0.1f);
    EXPECT_EQ(particle.startPosition, Math::Point2D(3.0f, 4.0f));
    // The previous velocity (1, 0) is taken as the direction and scaled by speed 2.
    EXPECT_EQ(particle.velocity, Math::Vector2D(2.0f, 0.0f)) << "multiplied by the speed again";
}

// ---- WarmUp -------------------------------------------------------------------------------

TEST_F(ParticleSystems, WarmUpRunsFullTicksOfAHundredth)
{
    const struct {
        float seconds;
        int ticks;
    } cases[] = {{0.015f, 1}, {0.0f, 0}, {-1.0f, 0}, {0.5f, 50}, {NAN, 0}};
    for (const auto& c : cases) {
        auto system = MakeSystem(4);
        system->ChangeLifeTime(1000.0f);
        system->WarmUp(c.seconds);
        // Each warm-up tick adds 0.01 to the age, so the age counts the ticks.
        EXPECT_NEAR(system->Age(), 0.01f * c.ticks, 1e-5) << c.seconds;
    }
}

// A warm-up runs at most 2^20 ticks, and no more than 2^27 particle updates
// over its pool: a large pool gets fewer ticks.
TEST(ParticleSystemWarmUp, AWarmUpsTicksAreBounded)
{
    const struct {
        int32_t pool;
        uint64_t ticks;
    } cases[] = {{0, 1u << 20}, {1, 1u << 20}, {128, 1u << 20}, {129, 1040447},
                 {14913, 9000},  {100000, 1342}};
    for (const auto& c : cases)
        EXPECT_EQ(ParticleSystem::MaxWarmUpTicks(c.pool), c.ticks) << c.pool;
}

// ---- Copies -------------------------------------------------------------------------------

TEST_F(ParticleSystems, CopyHasItsOwnNodeEmitterAndTheSameParticles)
{
    auto system = MakeSystem(3);
    system->SetEmissionRateValues(20.0f, 20.0f);
    system->SetSpeedValues(1.0f, 4.0f);
    system->Tick(0.1f);
    // Create returns a new system, here held by unique_ptr.
    std::unique_ptr<ParticleSystem> copy(system->Create());
    ASSERT_NE(copy->ParticleNode(), nullptr);
    EXPECT_NE(copy->ParticleNode(), system->ParticleNode());
    EXPECT_EQ(copy->ParticleNode()->GetParent(), copy->SceneNode());
    EXPECT_NE(copy->GetEmitter(), system->GetEmitter());
    // The copy's draw entries equal the source's byte for byte.
    EXPECT_EQ(std::memcmp(copy->DrawEntries(), system->DrawEntries(), 3 * sizeof(Engine::Particle)), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->Particles()[i].velocity, system->Particles()[i].velocity);
    EXPECT_EQ(copy->EmissionAccumulator(), system->EmissionAccumulator());
    EXPECT_STREQ(copy->GetClassName(), "Zorvel::ParticleSystem");
}

// ---- Saved bodies -------------------------------------------------------------------------

// Saved mid-run, loaded, saved again: the same bytes; then both run on from
// the same generator state and stay equal particle for particle.
TEST_F(ParticleSystems, LoadedSystemContinuesExactlyWhereItWasSaved)
{
    auto system = MakeSystem(6, new Zorvel::LineEmitter(Math::Point2D(0, 0), Math::Point2D(10, 5)),
                             Math::Vector2D(0.0f, -30.0f));
    // Ranges for rate, speed and life make each tick depend on the generator's draws.
    system->SetEmissionRateValues(9.0f, 25.0f);
    system->SetSpeedValues(1.0f, 6.0f);
    system->SetLifeTimeValues(0.2f, 0.7f);
    system->SetRecycleFlag(false);
    system->SetDestroyFlag(false);
    system->SetDirectionMode(1);
    system->SetRotationSpeedValues(-4.0f, 4.0f);
    system->SetSrcBlendFactor(1);
    system->SetHUDObject(true);
    system->MoveToXY(3.0f, 1.0f);
    for (int i = 0; i < 7; ++i)
        system->Tick(1.0f / 30.0f);
    const std::vector<uint8_t> saved = ParticleTest::SavedBytes(*system);

    Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
    ParticleSystem loaded;
    loaded.Load(&in);
    EXPECT_FALSE(in.HasReadFailed());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(ParticleTest::SavedBytes(loaded), saved);
    ASSERT_NE(dynamic_cast<Zorvel::LineEmitter*>(loaded.GetEmitter()), nullptr);
    EXPECT_EQ(loaded.GetSrcBlendFactor(), 1);
    EXPECT_TRUE(loaded.IsHUDObject());
    EXPECT_EQ(loaded.ParticleNode()->GetTexture().Get() != nullptr, true);

    // Both systems continue from the same generator state, so they draw the same numbers.
    const uint32_t state = Core::Random::GetState();
    for (int i = 0; i < 20; ++i)
        system->Tick(1.0f / 30.0f);
    Core::Random::SetState(state);
    for (int i = 0; i < 20; ++i)
        loaded.Tick(1.0f / 30.0f);
    // After 20 more ticks each, the saved bytes of the two still match.
    EXPECT_EQ(ParticleTest::SavedBytes(loaded), ParticleTest::SavedBytes(*system));
    EXPECT_EQ(loaded.EmittedCount(), system->EmittedCount());
}

TEST_F(ParticleSystems, TwoSystemsSharingAnEmitterShareItAfterLoading)
{
    auto* emitter = Along(45.0f);
    auto a = MakeSystem(2, emitter);
    auto b = MakeSystem(3);
    // Both systems now use the same emitter object.
    b->SetEmitterObject(emitter);
    Core::MemoryFile file;
    a->Save(&file);
    b->Save(&file);
    Core::MemoryFile in(file.GetData(), file.GetLength());
    ParticleSystem loadedA, loadedB;
    loadedA.Load(&in);
    loadedB.Load(&in);
    ASSERT_NE(loadedA.GetEmitter(), nullptr);
    // After loading, the two again share one emitter rather than two copies.
    EXPECT_EQ(loadedA.GetEmitter(), loadedB.GetEmitter());
}

// A saved system whose counts were altered: every one fails the read,
// allocates nothing of that size and leaves a system that ticks safely.
TEST_F(ParticleSystems, LoadRefusesNegativeHugeOrMismatchedCounts)
{
    auto system = MakeSystem(2);
    const std::vector<uint8_t> saved = ParticleTest::SavedBytes(*system);
    // Offsets of the node's count N and of the pool size P: find them by
    // the known tail lengths (N is right after the texture name).
    const std::string name = "Spark.png";
    const auto it = std::search(saved.begin(), saved.end(), name.begin(), name.end());
    ASSERT_NE(it, saved.end());
    const size_t countAt = static_cast<size_t>(it - saved.begin()) + name.size();
    // Offsets found by known tail lengths, as above; a changed save layout makes these offsets
    // wrong.
    const size_t poolAt = countAt + 4 + 2 * 40 + 4 + 4 + 4 + 1 + 1;
    const struct {
        const char* name;
        size_t at;
        int32_t value;
    } cases[] = {
        {"negative count", countAt, -1},
        {"huge count", countAt, 0x7FFFFFFF},
        {"count longer than the file", countAt, 50000},
        {"pool size not the node's", poolAt, 3},
        {"negative pool size", poolAt, -2},
        {"huge pool size", poolAt, 0x40000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = saved;
        // Writes the 4-byte value in host byte order over the field.
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
        ParticleSystem loaded;
        loaded.Load(&in);
        EXPECT_TRUE(in.HasReadFailed());
        // A refused read leaves no particles.
        EXPECT_TRUE(loaded.Particles().empty());
        loaded.Tick(0.1f);
        loaded.Reset();
        loaded.WarmUp(0.05f);
    }
    // A truncated file fails the same way.
    for (size_t length : {size_t{10}, saved.size() / 2, saved.size() - 1}) {
        Core::MemoryFile in(saved.data(), static_cast<int>(length));
        ParticleSystem loaded;
        loaded.Load(&in);
        EXPECT_TRUE(in.HasReadFailed()) << length;
        loaded.Tick(0.1f);
    }
}

TEST_F(ParticleSystems, RefusedCountsFromCodeLeaveAnEmptySystemThatTicks)
{
    // Negative counts and counts above MaxParticleCount are all refused.
    for (int32_t count : {-1, -100000, ParticleSystem::MaxParticleCount + 1, 0x7FFFFFFF}) {
        auto system = MakeSystem(count);
        EXPECT_EQ(system->ParticleNode(), nullptr) << count;
        EXPECT_TRUE(system->Particles().empty());
        system->Tick(0.1f);
        system->Reset();
        EXPECT_FALSE(system->IsInViewport(0));
    }
    auto empty = MakeSystem(0);
    // A count of 0 is allowed and still builds a node.
    ASSERT_NE(empty->ParticleNode(), nullptr);
    empty->Tick(0.1f);
    // A default-constructed system, never initialized, still ticks, warms up and saves some bytes.
    ParticleSystem never;
    never.Tick(0.1f);
    never.WarmUp(0.1f);
    EXPECT_EQ(ParticleTest::SavedBytes(never).empty(), false);
}

TEST_F(ParticleSystems, BaseBodyKeepsEntriesBlendCodesAndFlags)
{
    // A base with three draw entries and a bounding size of 12, loaded from an absolute texture
    // path.
    Zorvel::ParticleSystemBase base("/elsewhere/Smoke.png", 3, 12.0f);
    base.DrawEntries()[1].x = 5.0f;
    base.DrawEntries()[2].alpha = 0.25f;
    base.SetDstBlendFactor(1);
    base.SetUseLocalCoordinates(false);
    base.ChangeVisible(false);
    const std::vector<uint8_t> saved = ParticleTest::SavedBytes(base);
    Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
    Zorvel::ParticleSystemBase loaded;
    loaded.Load(&in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(ParticleTest::SavedBytes(loaded), saved);
    EXPECT_EQ(loaded.DrawEntries()[1].x, 5.0f);
    EXPECT_EQ(loaded.BoundingSize(), 12.0f);
    EXPECT_FALSE(loaded.ParticleNode()->GetUseLocalCoordinates());
    EXPECT_FALSE(loaded.ParticleNode()->IsVisible());
    const Core::String path = loaded.ParticleNode()->GetTexture().GetAs<Renderer::ITexture>()->GetFileName();
    // On load the texture is found by file name under Resources/ParticleSystems, not at the saved
    // directory.
    EXPECT_NE(path.find("/Resources/ParticleSystems/Smoke.png"), Core::String::npos) << path.c_str();
    EXPECT_STREQ(loaded.GetClassName(), "Zorvel::ParticleSystemBase");
}

} // namespace
