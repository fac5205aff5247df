// The spirit clouds: their emitter shapes, the colours of each side, the
// Bull's turning, the Chameleon's forms, emission, and their script classes.
#include "Core_ClassRegistry.h"
#include "GameScriptTestSupport.h"
#include "Lua_ScriptHandles.h"
#include "Nocterra_BullParticleSystem.h"
#include "Nocterra_ChameleonParticleSystem.h"
#include "Nocterra_HorseParticleSystem.h"
#include "Nocterra_MonkeyParticleSystem.h"
#include "Nocterra_RavenParticleSystem.h"
#include "Nocterra_SpiritParticles.h"
#include "Renderer_GLFunctions.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_FilledRectangleEmitter.h"
#include "Zorvel_PointEmitter.h"
#include "Zorvel_RectangleEmitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// SetUp swaps in the table that MakeNoOpGLFunctions returns before each test, and TearDown puts
// the default table back, so no test leaves its replacement installed for the next one.
class SpiritParticles : public ::testing::Test {
protected:
    void SetUp() override { Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions()); }
    void TearDown() override { Renderer::RestoreDefaultGLFunctions(); }
};

// A cloud as the spirit effects build it.
template <class System>
Core::ObjectPtr Make()
{
    // Ownership passes to the returned ObjectPtr. Callers cast Get() back to System, or to
    // Zorvel::ParticleSystem, and must keep the ObjectPtr alive while they use that raw pointer.
    return Core::ObjectPtr(new System(SpiritParticleTexturePath(), 100, 256.0f, Math::Vector2D(0.0f, 0.0f)));
}

// EXPECT_FLOAT_EQ compares each channel within a few ULPs, and each failure carries `what`, so a
// failing cloud and side can be told apart among the many rows checked.
void ExpectColor(const Math::Color& actual, const Math::Color& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

// Checks the settings every set-up cloud shares, whatever its shape: emission 50 to 50, recycling
// on, lifetime 1, speed 10 and fixed scale pairs. The starting pair is (0.4, 0.3) and the ending
// pair is its mirror (0.3, 0.4). Then it checks the colours of the side.
void ExpectLook(const Zorvel::ParticleSystem& system, int32_t side, const std::string& what)
{
    float min = 0, max = 0;
    system.GetEmissionRateValues(min, max);
    EXPECT_EQ(min, 50.0f) << what;
    EXPECT_EQ(max, 50.0f) << what;
    EXPECT_TRUE(system.GetRecycleFlag()) << what;
    system.GetLifeTimeValues(min, max);
    EXPECT_EQ(min, 1.0f) << what;
    EXPECT_EQ(max, 1.0f) << what;
    system.GetSpeedValues(min, max);
    EXPECT_EQ(min, 10.0f) << what;
    EXPECT_EQ(max, 10.0f) << what;
    Math::Vector2D scaleMin, scaleMax;
    system.GetStartingScaleValues(scaleMin, scaleMax);
    EXPECT_EQ(scaleMin, Math::Vector2D(0.4f, 0.4f)) << what;
    EXPECT_EQ(scaleMax, Math::Vector2D(0.3f, 0.3f)) << what;
    system.GetEndingScaleValues(scaleMin, scaleMax);
    EXPECT_EQ(scaleMin, Math::Vector2D(0.3f, 0.3f)) << what;
    EXPECT_EQ(scaleMax, Math::Vector2D(0.4f, 0.4f)) << what;
    Math::Color startMin, startMax, endMin, endMax;
    system.GetStartingColorValues(startMin, startMax);
    system.GetEndingColorValues(endMin, endMax);
    // Only side 0 expects the light colours. The table also passes 1, 7 and -1, and all three
    // expect the dark branch.
    if (side == 0) {
        ExpectColor(startMin, {1, 1, 1, 1}, what + " light start");
        ExpectColor(startMax, {0, 0.8f, 0.8f, 1}, what + " light start");
        // Light particles start between white and (0, 0.8, 0.8) and end as white with alpha 0, so
        // they fade out rather than change hue.
        ExpectColor(endMin, {1, 1, 1, 0}, what + " light end");
        ExpectColor(endMax, {1, 1, 1, 0}, what + " light end");
    } else {
        ExpectColor(startMin, {0, 0, 0, 1}, what + " dark start");
        ExpectColor(startMax, {0.8f, 0, 0, 1}, what + " dark start");
        // Dark particles end as black with alpha 0. Their starting colours, black to (0.8, 0, 0),
        // all have green 0, which the emission test relies on.
        ExpectColor(endMin, {0, 0, 0, 0}, what + " dark end");
        ExpectColor(endMax, {0, 0, 0, 0}, what + " dark end");
    }
}

// Corners 0 and 2 of a rectangle emitter: (x, y) and (x + w, y + h).
void ExpectRectangle(const Zorvel::FilledRectangleEmitter* emitter, float x, float y, float w, float h,
                     const std::string& what)
{
    // An ASSERT in a void helper returns only from the helper. A null emitter skips the corner
    // checks, but the calling test still goes on to check ZOrder and the look.
    ASSERT_NE(emitter, nullptr) << what;
    // Worked example for the Horse row: x = -54 and w = 108, so Corner(2).x must be -54 + 108 =
    // 54.
    EXPECT_FLOAT_EQ(emitter->Corner(0).x, x) << what;
    EXPECT_FLOAT_EQ(emitter->Corner(0).y, y) << what;
    EXPECT_FLOAT_EQ(emitter->Corner(2).x, x + w) << what;
    EXPECT_FLOAT_EQ(emitter->Corner(2).y, y + h) << what;
}

// Each row builds one kind of cloud, set up for a side, with its expected rectangle (x, y, w, h)
// and z order. The Raven's widths fit 54 × (cards + 1): 0 cards give 54, 3 give 216 and 12 give
// 702.
TEST_F(SpiritParticles, SetUpGivesEachCloudItsShapeDepthAndTheSidesColours)
{
    struct Row {
        const char* name;
        // The maker takes the side so that each row can call its own SetUpForSide signature; only
        // the Raven also needs a card count.
        std::function<Core::ObjectPtr(int32_t)> make;
        float x, y, w, h, z;
    };
    const Row rows[] = {
        {"Monkey", [](int32_t side) {
             Core::ObjectPtr p = Make<MonkeyParticleSystem>();
             static_cast<MonkeyParticleSystem*>(p.Get())->SetUpForSide(side);
             return p;
         }, 0, 0, 177, 177, 0},
        {"Bull", [](int32_t side) {
             Core::ObjectPtr p = Make<BullParticleSystem>();
             static_cast<BullParticleSystem*>(p.Get())->SetUpForSide(side);
             return p;
         }, 0, 0, 59, 354, 0},
        {"Raven with 3 cards", [](int32_t side) {
             Core::ObjectPtr p = Make<RavenParticleSystem>();
             static_cast<RavenParticleSystem*>(p.Get())->SetUpForSide(side, 3);
             return p;
         }, 0, 0, 216, 144, 2.5f},
        {"Raven with no card", [](int32_t side) {
             Core::ObjectPtr p = Make<RavenParticleSystem>();
             static_cast<RavenParticleSystem*>(p.Get())->SetUpForSide(side, 0);
             return p;
         }, 0, 0, 54, 144, 2.5f},
        {"Raven with 12 cards", [](int32_t side) {
             Core::ObjectPtr p = Make<RavenParticleSystem>();
             static_cast<RavenParticleSystem*>(p.Get())->SetUpForSide(side, 12);
             return p;
         }, 0, 0, 702, 144, 2.5f},
        {"Horse", [](int32_t side) {
             Core::ObjectPtr p = Make<HorseParticleSystem>();
             static_cast<HorseParticleSystem*>(p.Get())->SetUpForSide(side);
             return p;
         }, -54, -72, 108, 144, 2.5f},
    };
    // Every row runs with sides 0 and 1 and also with 7 and -1, to show that values outside 0 and
    // 1 still produce a complete dark cloud.
    for (const Row& row : rows) {
        for (int32_t side : {0, 1, 7, -1}) {
            const std::string what = std::string(row.name) + " side " + std::to_string(side);
            // `made` keeps the object alive for the whole iteration, while the raw `system`
            // pointer is used.
            Core::ObjectPtr made = row.make(side);
            auto* system = static_cast<Zorvel::ParticleSystem*>(made.Get());
            // dynamic_cast gives null when the emitter is not a FilledRectangleEmitter, and
            // ExpectRectangle reports that as a failure for this row and side.
            ExpectRectangle(dynamic_cast<Zorvel::FilledRectangleEmitter*>(system->GetEmitter()), row.x, row.y,
                            row.w, row.h, what);
            // Monkey and Bull expect z 0, while the Raven and the Horse expect 2.5.
            EXPECT_EQ(system->ZOrder(), row.z) << what;
            ExpectLook(*system, side, what);
        }
    }
}

TEST_F(SpiritParticles, ASetUpCloudEmitsInsideItsRectangle)
{
    Core::ObjectPtr made = Make<HorseParticleSystem>();
    auto* horse = static_cast<HorseParticleSystem*>(made.Get());
    horse->SetUpForSide(1);
    // The first tick only takes the position; then 50 a second over 0.2 s.
    for (int tick = 0; tick < 3; ++tick)
        horse->Tick(0.1f);
    int alive = 0;
    // Particles() also returns slots whose alive flag is false, so those are skipped and not
    // counted.
    for (const Zorvel::Particle& particle : horse->Particles()) {
        if (!particle.alive)
            continue;
        ++alive;
        // The bounds come from the Horse rectangle: x runs from -54 to -54 + 108 = 54, and y from
        // -72 to -72 + 144 = 72.
        EXPECT_GE(particle.startPosition.x, -54.0f);
        EXPECT_LE(particle.startPosition.x, 54.0f);
        EXPECT_GE(particle.startPosition.y, -72.0f);
        EXPECT_LE(particle.startPosition.y, 72.0f);
        // Both dark starting colours have green 0, so any colour picked between them also has
        // green 0.
        EXPECT_EQ(particle.startingColor.g, 0.0f) << "dark particles carry no green";
    }
    // 50 a second over 0.2 s gives 10 particles. The check accepts 9, which leaves a margin of
    // one.
    EXPECT_GE(alive, 9);
}

TEST_F(SpiritParticles, TheBullTurnsBetweenColumnsAndRowsAndCopiesStartInColumns)
{
    Core::ObjectPtr made = Make<BullParticleSystem>();
    auto* bull = static_cast<BullParticleSystem*>(made.Get());
    bull->SetUpForSide(0);
    // A freshly set-up Bull reports direction 0; the test name calls this direction columns.
    EXPECT_EQ(bull->GetDirection(), 0);
    bull->ToggleDirection();
    EXPECT_EQ(bull->GetDirection(), 1);
    // Direction 1 shows as a rotation angle of 270.
    EXPECT_FLOAT_EQ(bull->RotationAngle(), 270.0f);

    // Create makes a new Bull that starts at direction 0, not the source's toggled 1.
    Core::ObjectPtr copy(bull->Create());
    auto* copiedBull = dynamic_cast<BullParticleSystem*>(copy.Get());
    ASSERT_NE(copiedBull, nullptr);
    EXPECT_EQ(copiedBull->GetDirection(), 0);

    bull->ToggleDirection();
    EXPECT_EQ(bull->GetDirection(), 0);
    EXPECT_FLOAT_EQ(bull->RotationAngle(), 0.0f);

    // The Bull is toggled to 1 first, so that reading 0 after OnStart shows a reset rather than an
    // unchanged value.
    bull->ToggleDirection();
    bull->OnStart();
    EXPECT_EQ(bull->GetDirection(), 0) << "attaching to a layer starts in columns";
}

TEST_F(SpiritParticles, TheChameleonsFormsAreSharedByEveryChameleonCloud)
{
    Core::ObjectPtr first = Make<ChameleonParticleSystem>();
    auto* chameleon = static_cast<ChameleonParticleSystem*>(first.Get());
    chameleon->SetUpForSide(0);
    // Like the Raven and the Horse, the Chameleon sits at z 2.5, and it keeps the same shared
    // look.
    EXPECT_EQ(chameleon->ZOrder(), 2.5f);
    ASSERT_NE(dynamic_cast<Zorvel::PointEmitter*>(chameleon->GetEmitter()), nullptr)
        << "the set-up keeps the constructor's emitter";
    ExpectLook(*chameleon, 0, "chameleon");

    // Bring the shared forms to a known state: the target form last.
    chameleon->UseTargetForm();
    // The call just before this one is unchecked, because state left by earlier Chameleon clouds
    // decides its result. Repeated straight after itself, UseTargetForm must report false.
    EXPECT_FALSE(chameleon->UseTargetForm());
    // The pointer form after the target form reports true and installs a CircleEmitter with radius
    // 24.
    EXPECT_TRUE(chameleon->UsePointerForm());
    auto* ring = dynamic_cast<Zorvel::CircleEmitter*>(chameleon->GetEmitter());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Radius(), 24.0f);
    EXPECT_FALSE(chameleon->UsePointerForm());
    EXPECT_EQ(chameleon->GetEmitter(), ring) << "the second pointer call installs nothing";

    // Going back to the target form reports true and installs an outline RectangleEmitter whose
    // corner 2 is (59, 118).
    EXPECT_TRUE(chameleon->UseTargetForm());
    auto* outline = dynamic_cast<Zorvel::RectangleEmitter*>(chameleon->GetEmitter());
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(outline->Corner(2).x, 59.0f);
    EXPECT_FLOAT_EQ(outline->Corner(2).y, 118.0f);
    EXPECT_TRUE(chameleon->UsePointerForm()) << "the target form in between allows a new ring";

    // A new cloud after one that ended in the pointer form keeps its own
    // emitter until the target form has been chosen once.
    first.Reset();
    Core::ObjectPtr second = Make<ChameleonParticleSystem>();
    auto* next = static_cast<ChameleonParticleSystem*>(second.Get());
    // The first cloud's last call chose the pointer form, and that state outlives the cloud. So
    // this call reports false and leaves the new cloud's own PointEmitter in place.
    EXPECT_FALSE(next->UsePointerForm());
    EXPECT_NE(dynamic_cast<Zorvel::PointEmitter*>(next->GetEmitter()), nullptr);
    // Choosing the target form once on the new cloud makes the pointer form available again.
    EXPECT_TRUE(next->UseTargetForm());
    EXPECT_TRUE(next->UsePointerForm());
}

class SpiritParticleScripts : public GameScriptTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The base fixture is set up first and the GL table is installed after it. TearDown undoes
    // these steps in reverse order.
    void SetUp() override
    {
        GameScriptTest::SetUp();
        Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    }
    void TearDown() override
    {
        Renderer::RestoreDefaultGLFunctions();
        GameScriptTest::TearDown();
    }
};

// The parameters of the suite. Each name is passed to the class registry and to the Lua
// constructors, and the name generator below also uses it as the test name.
const char* const SpiritClasses[] = {"BullParticleSystem", "MonkeyParticleSystem", "RavenParticleSystem",
                                     "ChameleonParticleSystem", "HorseParticleSystem"};

TEST_P(SpiritParticleScripts, TheRegistryMakesAnEmptyCloudWithoutAScript)
{
    // The cloud is built from its registered class name alone. Unlike the constructors the scripts
    // call, this leaves it with no script and no emitter.
    Core::ObjectPtr made(Core::CreateObject(GetParam()));
    auto* system = dynamic_cast<Zorvel::ParticleSystem*>(made.Get());
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system->GetClassName(), GetParam());
    EXPECT_EQ(system->GetScript(), nullptr);
    EXPECT_EQ(system->GetEmitter(), nullptr);
    // Create on the registry-made cloud yields an object of the same registered class.
    Core::ObjectPtr copy(system->Create());
    EXPECT_STREQ(copy.Get()->GetClassName(), GetParam());
}

TEST_P(SpiritParticleScripts, ScriptsBuildItWithGravityOrAnEmitterAndFindOnlyTheKeptMethods)
{
    const std::string name = GetParam();
    // c_str() gives the characters that are pasted into the Lua source between single quotes, so
    // the path must not contain a single quote.
    const std::string texture = SpiritParticleTexturePath().c_str();
    // The script runs the constructor's cases in turn. Three arguments leave the emitter nil. A
    // fourth argument that is a vector becomes the gravity and gives a default PointEmitter. An
    // emitter followed by a vector installs that emitter, while a table in that place installs
    // none. The script then checks that the listed methods are absent and that exactly 137
    // function fields remain, besides new and RegisterFunction.
    const std::string code =
        "local empty = " + name + "('" + texture + "', 10, 64)\n"
        "assert(tostring(empty) == '" + name + "')\n"
        "assert(empty:GetEmitter() == nil, 'three arguments leave it empty')\n"
        "local plain = " + name + "('" + texture + "', 9.6, 64, CreateVector(0, -1))\n"
        "assert(tostring(plain:GetEmitter()) == 'PointEmitter', 'default emitter')\n"
        "local gravity = plain:GetGravity()\n"
        "assert(gravity.X == 0 and gravity.Y == -1, 'gravity')\n"
        "local ring = CircleEmitter(CreatePoint(0, 0), 5)\n"
        "local shaped = " + name + "('" + texture + "', 10, 64, ring, CreateVector(0, 0))\n"
        "assert(tostring(shaped:GetEmitter()) == 'CircleEmitter', 'given emitter')\n"
        "local refused = " + name + "('" + texture + "', 10, 64, {}, CreateVector(0, 0))\n"
        "assert(refused:GetEmitter() == nil, 'a table is not an emitter')\n"
        "for _, left in ipairs({'ObjectFunction', 'ResetAge', 'Destroy', 'SetScript', 'RunScript',\n"
        "    'AddManagedObject', 'SaveNetworkData', 'LoadNetworkData', 'Clone'}) do\n"
        "  assert(" + name + "[left] == nil, left)\n"
        "end\n"
        "local count = 0\n"
        "for key, value in pairs(" + name + ") do\n"
        "  if type(value) == 'function' and key ~= 'new' and key ~= 'RegisterFunction' then count = count + 1 end\n"
        "end\n"
        "assert(count == 137, 'methods: ' .. count)\n";
    // Run returns "(no error)" only when the whole chunk runs without a Lua error, including every
    // assert in it.
    EXPECT_EQ(Run(code), "(no error)");
    // 9.6 particles round to 10.
    ASSERT_EQ(Run("spirit = " + name + "('" + texture + "', 9.6, 64, CreateVector(0, 0))"), "(no error)");
    // The global is pushed, converted and popped again, so the Lua stack is left as it was before
    // the check.
    lua_getglobal(L, "spirit");
    auto* made = dynamic_cast<Zorvel::ParticleSystem*>(Script::ToCoreObject(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(made, nullptr);
    // The 9.6 passed from Lua becomes 10 particles.
    EXPECT_EQ(made->ParticleCount(), 10);
}

// The name generator returns the class name itself, so each instantiation is named after its class
// rather than an index.
INSTANTIATE_TEST_SUITE_P(Classes, SpiritParticleScripts, ::testing::ValuesIn(SpiritClasses),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
