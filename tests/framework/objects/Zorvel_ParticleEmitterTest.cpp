// The emitter kinds: where they place particles and which way they send
// them, their degenerate shapes, their saved bodies and copies.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_Random.h"
#include "Math_Circle2D.h"
#include "ParticleTestSupport.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_DiskEmitter.h"
#include "Zorvel_FilledRectangleEmitter.h"
#include "Zorvel_LineEmitter.h"
#include "Zorvel_ParticleSystemBase.h"
#include "Zorvel_PointEmitter.h"
#include "Zorvel_RectangleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Math::Point2D;
using Math::Vector2D;

constexpr int Draws = 6000;

struct Emission {
    Point2D position;
    Vector2D direction;
};

Emission Emit(Zorvel::ParticleEmitter& emitter)
{
    // The -999 values show whether the emitter wrote anything; the plain emitter test relies on
    // them staying.
    Emission e{Point2D(-999.0f, -999.0f), Vector2D(-999.0f, -999.0f)};
    emitter.GetPositionAndDirection(0.016f, e.position, e.direction);
    return e;
}

// Only NaN is checked; infinite values pass.
bool IsNumber(const Emission& e)
{
    return !std::isnan(e.position.x) && !std::isnan(e.position.y) && !std::isnan(e.direction.x)
           && !std::isnan(e.direction.y);
}

class Emitters : public ::testing::Test {
protected:
    // Each test starts from the same seed of the engine-wide generator, so its draws repeat from
    // run to run.
    void SetUp() override { Core::Random::Seed(3); }
};

TEST_F(Emitters, PointEmitterSendsAlongItsAngles)
{
    // Minimum and maximum angle both 90 give exactly (0, 1), so the angles are degrees turned from
    // +x towards +y.
    Zorvel::PointEmitter up(Point2D(2, 3), 90.0f, 90.0f);
    for (int i = 0; i < 20; ++i) {
        const Emission e = Emit(up);
        EXPECT_EQ(e.position, Point2D(2, 3));
        EXPECT_NEAR(e.direction.x, 0.0f, 1e-6);
        EXPECT_NEAR(e.direction.y, 1.0f, 1e-6);
    }
    Zorvel::PointEmitter all(Point2D(0, 0), 0.0f, 360.0f);
    int quadrants[4] = {};
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(all);
        EXPECT_NEAR(e.direction.Length(), 1.0f, 1e-5);
        // Index bit 0 is set for x < 0 and bit 1 for y < 0, so (-0.5, -0.8) counts in quadrant 3.
        ++quadrants[(e.direction.x < 0 ? 1 : 0) + (e.direction.y < 0 ? 2 : 0)];
    }
    for (int q : quadrants)
        EXPECT_NEAR(q / double(Draws), 0.25, 0.03);
}

TEST_F(Emitters, LineEmitterSpreadsAlongTheSegmentAndLeavesAlongItsNormal)
{
    // The segment runs along +x and every direction is (0, 1), the segment turned a quarter
    // towards +y.
    Zorvel::LineEmitter line(Point2D(0, 0), Point2D(10, 0));
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(line);
        EXPECT_EQ(e.position.y, 0.0f);
        lowest = std::min(lowest, e.position.x);
        highest = std::max(highest, e.position.x);
        EXPECT_EQ(e.direction, Vector2D(0.0f, 1.0f));
    }
    // The extremes must lie inside the segment and within 0.1 of its ends, so the draws reach both
    // ends.
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(lowest, 0.1f);
    EXPECT_LE(highest, 10.0f);
    EXPECT_GT(highest, 9.9f);
}

TEST_F(Emitters, CircleEmitterPlacesOnTheOutlineFacingOutwards)
{
    Zorvel::CircleEmitter circle(Math::Circle2D(Point2D(5, 5), 100.0f));
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(circle);
        const Vector2D out = e.position - Point2D(5, 5);
        // The direction equals the offset from the centre divided by the radius, the unit outward
        // normal at that point.
        EXPECT_NEAR(out.Length(), 100.0f, 1e-3);
        EXPECT_NEAR(out.x / 100.0f, e.direction.x, 1e-5);
        EXPECT_NEAR(out.y / 100.0f, e.direction.y, 1e-5);
    }
}

TEST_F(Emitters, DiskEmitterCrowdsTowardsTheCentre)
{
    Zorvel::DiskEmitter disk(Math::Circle2D(Point2D(0, 0), 100.0f));
    int inner = 0;
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(disk);
        const float distance = e.position.Length();
        EXPECT_LE(distance, 100.0f + 1e-3f);
        inner += distance <= 50.0f ? 1 : 0;
        EXPECT_NEAR(e.direction.Length(), 1.0f, 1e-5);
    }
    // Half of the draws fall within half the radius, as with a radius drawn uniformly; positions
    // spread evenly over the area would put only a quarter there.
    EXPECT_NEAR(inner / double(Draws), 0.5, 0.03);
}

// Sides 0 (top, y = 0) and 3 (left) come a sixth of the time each, sides
// 1 and 2 a third each.
TEST_F(Emitters, RectangleEmitterFavoursSidesOneAndTwo)
{
    Zorvel::RectangleEmitter rectangle(0.0f, 0.0f, 100.0f, 100.0f);
    // Outward normals of top, right, bottom and left; the side of a draw is the index its
    // direction matches exactly.
    const Vector2D directions[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    int sides[4] = {};
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(rectangle);
        int side = -1;
        for (int k = 0; k < 4; ++k)
            side = e.direction == directions[k] ? k : side;
        ASSERT_GE(side, 0);
        ++sides[side];
        // Each entry is zero only on its side's line: y = 0, x = 100, y = 100, x = 0.
        const float onSide[4] = {e.position.y, e.position.x - 100.0f, e.position.y - 100.0f, e.position.x};
        EXPECT_EQ(onSide[side], 0.0f) << "on its side's line";
    }
    EXPECT_NEAR(sides[0] / double(Draws), 1.0 / 6.0, 0.02);
    EXPECT_NEAR(sides[1] / double(Draws), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(sides[2] / double(Draws), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(sides[3] / double(Draws), 1.0 / 6.0, 0.02);
}

TEST_F(Emitters, FilledRectangleEmitterFillsTheArea)
{
    Zorvel::FilledRectangleEmitter filled(10.0f, 20.0f, 100.0f, 50.0f);
    int right = 0;
    for (int i = 0; i < Draws; ++i) {
        const Emission e = Emit(filled);
        EXPECT_TRUE(e.position.x >= 10.0f && e.position.x <= 110.0f);
        EXPECT_TRUE(e.position.y >= 20.0f && e.position.y <= 70.0f);
        // The absolute components sum to exactly 1, as they do for each of the four axis
        // directions.
        EXPECT_EQ(std::fabs(e.direction.x) + std::fabs(e.direction.y), 1.0f);
        right += e.direction == Vector2D(1, 0) ? 1 : 0;
    }
    EXPECT_NEAR(right / double(Draws), 1.0 / 3.0, 0.02);
}

// Shapes without extent give finite positions and directions.
TEST_F(Emitters, DegenerateShapesGiveNoNaN)
{
    // A zero-length segment, zero radius, a zero-size rectangle, a negative height, and angles
    // given as 360 to -360.
    std::unique_ptr<Zorvel::ParticleEmitter> emitters[] = {
        std::make_unique<Zorvel::LineEmitter>(Point2D(4, 4), Point2D(4, 4)),
        std::make_unique<Zorvel::CircleEmitter>(Math::Circle2D(Point2D(1, 1), 0.0f)),
        std::make_unique<Zorvel::DiskEmitter>(Math::Circle2D(Point2D(1, 1), 0.0f)),
        std::make_unique<Zorvel::RectangleEmitter>(3.0f, 3.0f, 0.0f, 0.0f),
        std::make_unique<Zorvel::FilledRectangleEmitter>(3.0f, 3.0f, 0.0f, -5.0f),
        std::make_unique<Zorvel::PointEmitter>(Point2D(0, 0), 360.0f, -360.0f),
    };
    for (auto& emitter : emitters) {
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(IsNumber(Emit(*emitter))) << emitter->GetClassName();
    }
    // A zero-length segment has no normal, so its direction is the zero vector.
    EXPECT_EQ(Emit(*emitters[0]).direction, Vector2D(0, 0)) << "too short to normalise";
    EXPECT_EQ(Emit(*emitters[0]).position, Point2D(4, 4));
}

TEST_F(Emitters, PlainEmitterWithoutScriptWritesNothing)
{
    // A base emitter with no script leaves both outputs at their sentinels, and Update still runs
    // without one.
    Zorvel::ParticleEmitter plain;
    const Emission e = Emit(plain);
    EXPECT_EQ(e.position, Point2D(-999.0f, -999.0f));
    EXPECT_EQ(e.direction, Vector2D(-999.0f, -999.0f));
    plain.Update(0.1f);
}

// Every kind: registry factory, class name, a byte-exact saved body, a copy
// of the same kind that emits the same draws.
TEST_F(Emitters, EveryKindSavesLoadsAndCopiesItsGeometry)
{
    const struct {
        const char* className;
        Zorvel::ParticleEmitter* emitter;
        // geometryBytes counts the bytes of each kind's shape after the common header: sixteen,
        // twelve or thirty-two, none for the base kind.
        size_t geometryBytes;
    } cases[] = {
        {"Zorvel::ParticleEmitter", new Zorvel::ParticleEmitter(), 0},
        {"Zorvel::PointEmitter", new Zorvel::PointEmitter(Point2D(1, 2), 10.0f, 20.0f), 16},
        {"Zorvel::LineEmitter", new Zorvel::LineEmitter(Point2D(1, 2), Point2D(3, 4)), 16},
        {"Zorvel::CircleEmitter", new Zorvel::CircleEmitter(Math::Circle2D(Point2D(1, 2), 7.0f)), 12},
        {"Zorvel::DiskEmitter", new Zorvel::DiskEmitter(Math::Circle2D(Point2D(1, 2), 7.0f)), 12},
        {"Zorvel::RectangleEmitter", new Zorvel::RectangleEmitter(1.0f, 2.0f, 3.0f, 4.0f), 32},
        {"Zorvel::FilledRectangleEmitter", new Zorvel::FilledRectangleEmitter(1.0f, 2.0f, 3.0f, 4.0f), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // Wrapping each new emitter in an ObjectPtr gives it an owner for the rest of the
        // iteration.
        Core::ObjectPtr held(c.emitter);
        EXPECT_STREQ(c.emitter->GetClassName(), c.className);
        const std::vector<uint8_t> saved = ParticleTest::SavedBytes(*c.emitter);
        // Never attached: scripted, an empty file name, two flags.
        EXPECT_EQ(saved.size(), 1 + 4 + 1 + 1 + c.geometryBytes);
        Core::ObjectPtr made(Core::CreateObject(c.className));
        auto* loaded = made.GetAs<Zorvel::ParticleEmitter>();
        ASSERT_NE(loaded, nullptr);
        Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
        // Loading into a factory-made default must use up every byte and save again to the same
        // bytes, so nothing of the default survives.
        loaded->Load(&in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(ParticleTest::SavedBytes(*loaded), saved);

        Core::ObjectPtr copy(c.emitter->Create());
        EXPECT_STREQ(copy.GetAs<Zorvel::ParticleEmitter>()->GetClassName(), c.className);
        // Reseeding before each draw gives the original and its copy the same random numbers, so
        // equal results mean equal geometry.
        Core::Random::Seed(11);
        const Emission first = Emit(*c.emitter);
        Core::Random::Seed(11);
        const Emission second = Emit(*copy.GetAs<Zorvel::ParticleEmitter>());
        EXPECT_EQ(first.position, second.position);
        EXPECT_EQ(first.direction, second.direction);
    }
}

TEST_F(Emitters, FactoriesMakeTheDocumentedDefaults)
{
    // The factory defaults checked: a 360-degree maximum angle, radius 100, rectangles with
    // corners at (100, 100) and (0, 100), and a line whose B end is the origin.
    Core::ObjectPtr point(Core::CreateObject("Zorvel::PointEmitter"));
    EXPECT_EQ(point.GetAs<Zorvel::PointEmitter>()->MaxAngle(), 360.0f);
    Core::ObjectPtr circle(Core::CreateObject("Zorvel::CircleEmitter"));
    EXPECT_EQ(circle.GetAs<Zorvel::CircleEmitter>()->Radius(), 100.0f);
    Core::ObjectPtr disk(Core::CreateObject("Zorvel::DiskEmitter"));
    EXPECT_EQ(disk.GetAs<Zorvel::DiskEmitter>()->Radius(), 100.0f);
    Core::ObjectPtr rectangle(Core::CreateObject("Zorvel::RectangleEmitter"));
    EXPECT_EQ(rectangle.GetAs<Zorvel::RectangleEmitter>()->Corner(2), Point2D(100, 100));
    Core::ObjectPtr filled(Core::CreateObject("Zorvel::FilledRectangleEmitter"));
    EXPECT_EQ(filled.GetAs<Zorvel::FilledRectangleEmitter>()->Corner(3), Point2D(0, 100));
    Core::ObjectPtr line(Core::CreateObject("Zorvel::LineEmitter"));
    EXPECT_EQ(line.GetAs<Zorvel::LineEmitter>()->B(), Point2D(0, 0));
}

} // namespace
