// Particle systems and emitters from scripts: the constructors, the method
// table, scripted emitters ("GetPositionAndDirection", "Update"), clones
// with their scripts and the saved body of a scripted emitter.
#include "Core_MemoryFile.h"
#include "Lua_ScriptHandles.h"
#include "ObjectTestSupport.h"
#include "ParticleTestSupport.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_DiskEmitter.h"
#include "Zorvel_FilledRectangleEmitter.h"
#include "Zorvel_LineEmitter.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_PointEmitter.h"
#include "Zorvel_RectangleEmitter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Zorvel::ParticleEmitter;
using Zorvel::ParticleSystem;

// Fixture for the script-side tests: each test's Lua code runs on main_, and the set-up registers
// the bindings that code needs to construct particle systems and every emitter shape by name, then
// seeds the shared generator with a fixed value so random draws repeat from run to run.
class ParticleScript : public ObjectTest::ScriptedObjectTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the bindings below are added to the state it prepares.
        ScriptedObjectTest::SetUp();
        Script::ClassBinding<ParticleSystem>::Register(main_);
        Script::ClassBinding<ParticleEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::PointEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::LineEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::CircleEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::DiskEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::RectangleEmitter>::Register(main_);
        Script::ClassBinding<Zorvel::FilledRectangleEmitter>::Register(main_);
        Core::Random::Seed(5);
    }

    /// The object a script's global holds.
    static Core::Object* ScriptObject(LuaScript* script, const char* name)
    {
        // Reads through the script's own thread, not main_, because a scripted object's globals
        // such as "self" or "source" live in its script and not in the main state.
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        Core::Object* object = Script::ToCoreObject(thread, -1);
        // Popping the pushed value returns the thread's stack to its earlier height, which the
        // stack-height checks in later tests rely on.
        lua_pop(thread, 1);
        return object;
    }

    // Kept for the whole test, so every system built and ticked in a test is created and run while
    // it exists.
    ParticleTest::NoOpGL gl_;
};

TEST_F(ParticleScript, FourArgumentConstructorSetsUpASystemWithAPointEmitter)
{
    // SetGravity is called twice: the second call passes 5, not a vector, and the checks below
    // expect the first value to survive; SetEmissionRate(5) and the colour call whose second
    // argument is 3 are the same kind of partial call.
    DoMain("ps = ParticleSystem('/x/Spark.png', 10, 64, CreateVector(0, 5))\n"
           "emitter = ps:GetEmitter()\n"
           "a, b = ps:GetParticleStartingScale()\n"
           "scales = a.X + a.Y + b.X + b.Y\n"
           "ps:SetGravity({X = 0, Y = 98})\n"
           "ps:SetGravity(5)\n"
           "g = ps:GetGravity()\n"
           "ps:SetEmissionRate(5)\n"
           "low, high = ps:GetEmissionRate()\n"
           "noViewport = select('#', ps:IsInViewport())\n"
           "farViewport = ps:IsInViewport(99)\n"
           "ps:SetParticleStartingColor(CreateColor(1, 0, 0, 1), CreateColor(0, 1, 0, 1))\n"
           "ps:SetParticleStartingColor(CreateColor(0, 0, 1, 1), 3)\n"
           "c1, c2 = ps:GetParticleStartingColor()\n"
           "ps:SetParticleSpeed(2, 3) s1, s2 = ps:GetParticleSpeed()\n"
           "ps:SetParticleDirection(1) mode = ps:GetParticleDirection()\n"
           "ps:SetSrcBlendFactor(2) src = ps:GetSrcBlendFactor()\n"
           "ps:SetUseLocalCoordinates(false) localFlag = ps:GetUseLocalCoordinates()\n"
           "ps:SetRecycleParticles(false) recycle = ps:GetRecycleParticles()\n");
    ParticleSystem* system = Global<ParticleSystem>("ps");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsScripted());
    // The pool size is the second constructor argument: 10 entries.
    EXPECT_EQ(system->Particles().size(), 10u);
    EXPECT_NE(Global<Zorvel::PointEmitter>("emitter"), nullptr);
    // Both starting scales are (1, 1), so X and Y of the two add up to 1 + 1 + 1 + 1 = 4.
    EXPECT_EQ(MainNumber("scales"), 4.0);
    // Gravity stays (0, 98): SetGravity(5) is not a vector and leaves the earlier value in place.
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(0.0f, 98.0f));
    DoMain("gx, gy = g.X, g.Y");
    EXPECT_EQ(MainNumber("gy"), 98.0);
    EXPECT_EQ(MainNumber("low"), 10.0) << "one argument changes nothing";
    // With no argument IsInViewport returns no values at all, so select('#') counts 0.
    EXPECT_EQ(MainNumber("noViewport"), 0.0);
    DoMain("assert(farViewport == false)");
    // The second colour call had a number as its second colour, so the first pair is kept: c1 red,
    // c2 green.
    DoMain("assert(c1.R == 1 and c2.G == 1)");
    EXPECT_EQ(MainNumber("s2"), 3.0);
    EXPECT_EQ(MainNumber("mode"), 1.0);
    EXPECT_EQ(MainNumber("src"), 2.0);
    EXPECT_FALSE(system->GetUseLocalCoordinates());
    EXPECT_FALSE(system->GetRecycleFlag());
    // Not a number: the caller's script error.
    EXPECT_NE(luaL_dostring(main_, "ps:SetSrcBlendFactor('x')"), 0);
    // luaL_dostring leaves the error message on the stack; clearing it lets later DoMain calls
    // start from an empty stack.
    lua_settop(main_, 0);
}

// Fewer than four arguments, or a count that is negative, huge or not a
// number: an empty system that allocates nothing and ticks safely.
TEST_F(ParticleScript, ShortOrRefusedConstructorArgumentsMakeAnEmptySystem)
{
    // Each call is refused for one reason: three arguments only, a count of -5, 1e12, NaN (0/0),
    // and 100001, which is too large.
    const char* const calls[] = {
        "ParticleSystem('/x/Spark.png', 10, 64)",
        "ParticleSystem('/x/Spark.png', -5, 64, CreateVector(0, 0))",
        "ParticleSystem('/x/Spark.png', 1e12, 64, CreateVector(0, 0))",
        "ParticleSystem('/x/Spark.png', 0/0, 64, CreateVector(0, 0))",
        "ParticleSystem('/x/Spark.png', 100001, 64, CreateVector(0, 0))",
    };
    for (const char* call : calls) {
        DoMain(std::string("ps = ") + call);
        ParticleSystem* system = Global<ParticleSystem>("ps");
        ASSERT_NE(system, nullptr) << call;
        EXPECT_EQ(system->ParticleNode(), nullptr) << call;
        EXPECT_EQ(system->GetEmitter(), nullptr) << call;
        EXPECT_TRUE(system->Particles().empty()) << call;
        // Ticking, resetting and warming up a system with no node or emitter must run without
        // touching particles; GetEmitter then returns no value, not nil.
        system->Tick(0.1f);
        DoMain("ps:Reset() ps:WarmUp(0.05) n = select('#', ps:GetEmitter())");
        EXPECT_EQ(MainNumber("n"), 0.0);
    }
    // A fractional count of 2.9 is accepted and becomes a pool of 2.
    DoMain("ps = ParticleSystem('/x/Spark.png', 2.9, 64, CreateVector(0, 0))");
    EXPECT_EQ(Global<ParticleSystem>("ps")->ParticleCount(), 2) << "truncated toward zero";
}

TEST_F(ParticleScript, MethodTableHoldsTheGameObjectRunThenTheSystemsOwn)
{
    std::vector<std::string> names;
    // The table ends at the first entry whose name is null; the loop collects every name before
    // it.
    for (const auto* entry = ParticleSystem::ScriptMethods; entry->name != nullptr; ++entry)
        names.push_back(entry->name);
    // Indices 0 to 107 are the game object's own methods and the system's methods start at 108, so
    // the total of 146 leaves 38 particle-system entries.
    ASSERT_EQ(names.size(), 146u);
    EXPECT_EQ(names.front(), "ObjectFunction");
    EXPECT_EQ(names[1], "Mount");
    EXPECT_EQ(names[102], "GetTileMapStaticEntries_UsingHotSpot");
    EXPECT_EQ(names[103], "AddManagedObject");
    EXPECT_EQ(names[105], "RunScript");
    EXPECT_EQ(names[106], "SaveNetworkData");
    EXPECT_EQ(names[107], "LoadNetworkData");
    EXPECT_EQ(names[108], "SetSrcBlendFactor");
    EXPECT_EQ(names.back(), "WarmUp");
    // These three game-object methods are left out of the particle system's table altogether.
    for (const char* dropped : {"ChangeNetworkOwner", "GetCollidedSpriteData", "GetCollidedCircleData"})
        EXPECT_EQ(std::find(names.begin(), names.end(), dropped), names.end()) << dropped;
    const char* const emitterNames[] = {"ObjectFunction", "GetPositionAndDirection", "Clone",
                                        "SetScript", "RunScript", "AddManagedObject"};
    // An emitter's table has six named entries and then the null terminator at index 6.
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(Zorvel::RectangleEmitter::ScriptMethods[i].name, emitterNames[i]);
    EXPECT_EQ(Zorvel::RectangleEmitter::ScriptMethods[6].name, nullptr);
}

TEST_F(ParticleScript, EmitterScriptConstructorsReadTheirOptionalArguments)
{
    // PointEmitter(point, 90, 90) has equal minimum and maximum angles, so every direction it
    // gives is straight up; q takes no arguments and shows the defaults.
    DoMain("p = PointEmitter(CreateVector(3, 4), 90, 90)\n"
           "q = PointEmitter()\n"
           "l = LineEmitter({X = 1, Y = 1}, {X = 1, Y = 5})\n"
           "c = CircleEmitter({X = 2, Y = 2}, 7)\n"
           "r = RectangleEmitter(10, 20)\n"
           "pos, dir = p:GetPositionAndDirection(0.1)\n"
           "none = select('#', p:GetPositionAndDirection())\n");
    EXPECT_EQ(Global<Zorvel::PointEmitter>("p")->Position(), Math::Point2D(3, 4));
    // With no angle arguments the emitter covers the whole circle, up to 360 degrees.
    EXPECT_EQ(Global<Zorvel::PointEmitter>("q")->MaxAngle(), 360.0f);
    EXPECT_EQ(Global<Zorvel::LineEmitter>("l")->B(), Math::Point2D(1, 5));
    EXPECT_EQ(Global<Zorvel::CircleEmitter>("c")->Radius(), 7.0f);
    EXPECT_EQ(Global<Zorvel::RectangleEmitter>("r")->Corner(2), Math::Point2D(110, 120));
    // The point emitter answers its own position (3, 4) and, for a 90-degree angle, the unit
    // vector (0, 1) within float rounding.
    DoMain("assert(pos.X == 3 and pos.Y == 4 and math.abs(dir.Y - 1) < 1e-6)");
    // Called without a time step, GetPositionAndDirection returns no values.
    EXPECT_EQ(MainNumber("none"), 0.0);
}

// A plain emitter asks its script: the particle starts at (1, 2) moving up,
// the script's stack keeps nothing, "Update" runs once per tick.
TEST_F(ParticleScript, ScriptedEmitterPlacesParticlesAndLeavesItsStackClean)
{
    WriteScript("Emit.lua", "updates = 0\n"
                            "function Update(dt) updates = updates + 1 end\n"
                            "function GetPositionAndDirection(dt) return CreatePoint(1, 2), CreateVector(0, 1) end\n");
    // SetEmitter is tried with the emitter, a plain GameObject and the number 5; only the first is
    // an emitter, so it is the one kept.
    DoMain("e = ParticleEmitter() e:SetScript('Emit.lua') e:RunScript()\n"
           "ps = ParticleSystem('/x/Spark.png', 4, 64, CreateVector(0, 0))\n"
           "other = GameObject() ps:SetEmitter(e) ps:SetEmitter(other) ps:SetEmitter(5)\n"
           "ps:SetParticleSpeed(3, 3) ps:SetParticleLifeTime(0.1, 0.1) ps:SetEmissionRate(100, 100)\n");
    auto* emitter = Global<ParticleEmitter>("e");
    auto* system = Global<ParticleSystem>("ps");
    // The returned pointer is not used; the call is made only for what Global does besides
    // returning it, as the later uses of held_ show.
    Global<Zorvel::GameObject>("other");
    ASSERT_EQ(system->GetEmitter(), emitter) << "anything but an emitter is refused";
    lua_State* thread = emitter->GetScript()->GetThread();
    // Height of the emitter script's stack before any emission, compared after 49 ticks to show
    // each call into the script pops what it pushed.
    const int height = lua_gettop(thread);
    // Emitted every other tick, dead the tick after.
    for (int i = 0; i < 49; ++i)
        system->Tick(0.06f);
    EXPECT_EQ(lua_gettop(thread), height);
    // Update is called once for each of the 49 ticks, whether or not that tick emitted.
    EXPECT_EQ(ScriptNumber(emitter->GetScript(), "updates"), 49.0);
    bool seen = false;
    for (const Zorvel::Particle& particle : system->Particles()) {
        if (!particle.alive)
            continue;
        seen = true;
        EXPECT_EQ(particle.startPosition, Math::Point2D(1, 2));
        // The velocity is the script's direction (0, 1) scaled by the fixed speed 3.
        EXPECT_EQ(particle.velocity, Math::Vector2D(0, 3));
    }
    EXPECT_TRUE(seen);
}

// A failing, waiting, missing or ill-typed answer writes nothing.
TEST_F(ParticleScript, FailedScriptedEmissionWritesNothing)
{
    // In order: a raised error, a call that yields by waiting a frame, a script with no such
    // function, and an X that is a string instead of a number.
    const char* const scripts[] = {
        "function GetPositionAndDirection(dt) error('no') end",
        "function GetPositionAndDirection(dt) Script.WaitFrame(1) return CreatePoint(1, 1), CreateVector(1, 1) end",
        "x = 1",
        "function GetPositionAndDirection(dt) return {X = 'a', Y = 1}, CreateVector(1, 1) end",
    };
    for (const char* code : scripts) {
        WriteScript("Bad.lua", code);
        ParticleEmitter emitter;
        emitter.ChangeScriptFile("Bad.lua");
        emitter.AttachScript();
        lua_State* thread = emitter.GetScript()->GetThread();
        const int height = lua_gettop(thread);
        // Sentinel values: any write by the failing call would change them.
        Math::Point2D position(7, 7);
        Math::Vector2D direction(8, 8);
        emitter.GetPositionAndDirection(0.1f, position, direction);
        EXPECT_EQ(position, Math::Point2D(7, 7)) << code;
        EXPECT_EQ(direction, Math::Vector2D(8, 8)) << code;
        EXPECT_EQ(lua_gettop(thread), height) << code;
        // Update must also return normally when the script defines no Update function.
        emitter.Update(0.1f);
    }
}

TEST_F(ParticleScript, CloneOfAnAttachedEmitterRunsTheSourcesScriptWithCopies)
{
    // The counter counts how often the file's top level ran in one Lua state; OnClone records the
    // object it was cloned from.
    WriteScript("Cloned.lua", "constructed = (constructed or 0) + 1\n"
                              "function OnClone(from) source = from end\n");
    DoMain("e = CircleEmitter({X = 1, Y = 1}, 5) e:SetScript('Cloned.lua') e:RunScript()\n"
           "e:AddManagedObject(GameObject(), 'first') e:AddManagedObject(GameObject(), 'second')\n"
           "extra = GameObject() e:AddManagedObject(extra)\n"
           "c = e:Clone()\n");
    auto* source = Global<Zorvel::CircleEmitter>("e");
    auto* clone = Global<Zorvel::CircleEmitter>("c");
    Global<Zorvel::GameObject>("extra");
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetScript(), nullptr);
    // The clone gets its own script instance, not a shared one with the source.
    EXPECT_NE(clone->GetScript(), source->GetScript());
    EXPECT_TRUE(clone->IsClonedScript());
    EXPECT_EQ(clone->Radius(), 5.0f);
    EXPECT_EQ(ScriptObject(clone->GetScript(), "self"), clone);
    EXPECT_EQ(ScriptObject(clone->GetScript(), "source"), source);
    // constructed is 1, so the file ran once in the clone's state and not a second time on
    // cloning.
    EXPECT_EQ(ScriptNumber(clone->GetScript(), "constructed"), 1.0);
    // Only the two named objects are carried over; the unnamed one is not in the clone.
    ASSERT_EQ(clone->ManagedObjectCount(), 2u);
    EXPECT_EQ(ScriptObject(clone->GetScript(), "first"), clone->ManagedObjectAt(0));
    EXPECT_EQ(ScriptObject(clone->GetScript(), "second"), clone->ManagedObjectAt(1));
    // The clone manages copies of the source's objects, not the same objects.
    EXPECT_NE(clone->ManagedObjectAt(0), source->ManagedObjectAt(0));
    // The source goes; the clone's objects stay.
    held_.erase(held_.begin());
    // After the source is released, the clone's second object is still a live GameObject.
    Core::Object* kept = clone->ManagedObjectAt(1);
    EXPECT_STREQ(kept->GetClassName(), "Zorvel::GameObject");
}

// An emitter holds its managed objects by counted references: when it goes,
// an object that something else holds stays, one that nothing else holds
// goes with it. It cannot manage itself.
TEST_F(ParticleScript, AnEmittersManagedObjectsStayWhileOthersHoldThem)
{
    DoMain("e = PointEmitter() kept = GameObject() alone = GameObject()\n"
           "added = e:AddManagedObject(kept, 'kept') e:AddManagedObject(alone, 'alone')\n"
           "refused = e:AddManagedObject(e, 'me')\n");
    // keptHold is a counted reference, so clearing held_ leaves "kept" with one holder besides the
    // emitter.
    Core::ObjectPtr keptHold(Global<Zorvel::GameObject>("kept"));
    held_.clear();
    // The ObjectPtr becomes the only hold on the emitter once held_ is cleared.
    Core::ObjectPtr emitter(Global<Zorvel::PointEmitter>("e"));
    held_.clear();
    DoMain("assert(added == true and refused == false)");
    EXPECT_EQ(emitter.GetAs<Zorvel::PointEmitter>()->ManagedObjectCount(), 2u);
    // Dropping the last reference to the emitter releases its managed objects' references too.
    emitter = nullptr;
    // A call through "kept" still works; one through "alone", whose only holder was the emitter,
    // fails inside pcall.
    DoMain("assert(pcall(kept.GetName, kept), 'the object held elsewhere went with the emitter')\n"
           "assert(not pcall(alone.GetName, alone), 'the object only the emitter held stayed')");
}

// Saved with its script attached, loaded: the script is attached again,
// "Constructor" re-adds the managed object, which reads its body, then
// "Load" runs. The bytes come back the same.
TEST_F(ParticleScript, ScriptedEmitterIsSavedAndLoadedWithItsManagedObjects)
{
    WriteScript("Saved.lua", "constructed = 0\n"
                             "function Constructor() constructed = constructed + 1\n"
                             "  helper = GameObject() self:AddManagedObject(helper, 'helper') end\n"
                             "function Save() saved = 1 end\n"
                             "function Load() loaded = 1 end\n");
    DoMain("e = LineEmitter({X = 0, Y = 0}, {X = 4, Y = 0}) e:SetScript('Saved.lua') e:RunScript()\n");
    auto* emitter = Global<Zorvel::LineEmitter>("e");
    // RunScript already ran Constructor once, which added the helper.
    ASSERT_EQ(emitter->ManagedObjectCount(), 1u);
    // Moving the helper gives it a position that must come back from the saved body.
    static_cast<Zorvel::GameObject*>(emitter->ManagedObjectAt(0))->MoveToXY(12.0f, 34.0f);
    const std::vector<uint8_t> saved = ParticleTest::SavedBytes(*emitter);
    EXPECT_EQ(ScriptNumber(emitter->GetScript(), "saved"), 1.0);

    Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
    // Built with zero points; Load then supplies the line's end points from the saved bytes.
    Zorvel::LineEmitter loaded{Math::Point2D(), Math::Point2D()};
    loaded.Load(&in);
    // Every saved byte is read and the file reports no failure.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_FALSE(in.HasReadFailed());
    ASSERT_NE(loaded.GetScript(), nullptr);
    // constructed is 1 in the loaded emitter's own script, so Constructor ran once there on load.
    EXPECT_EQ(ScriptNumber(loaded.GetScript(), "constructed"), 1.0);
    EXPECT_EQ(ScriptNumber(loaded.GetScript(), "loaded"), 1.0);
    ASSERT_EQ(loaded.ManagedObjectCount(), 1u);
    // The helper re-added by Constructor then takes its body from the file, so it is at (12, 34)
    // again.
    EXPECT_EQ(static_cast<Zorvel::GameObject*>(loaded.ManagedObjectAt(0))->Position(), Math::Point2D(12.0f, 34.0f));
    EXPECT_EQ(loaded.B(), Math::Point2D(4, 0));
    EXPECT_TRUE(loaded.IsScripted());
    // Saving the loaded emitter gives back the original bytes.
    EXPECT_EQ(ParticleTest::SavedBytes(loaded), saved);
}

// A saved emitter whose script name climbs out of the scripts folder loads
// its geometry and runs no script.
TEST_F(ParticleScript, ASavedScriptNameOutsideTheScriptsFolderIsNotRun)
{
    WriteScript("In/Saved.lua", "where = 'inside'\n");
    // A file with the same name one folder up, which the patched name below points at.
    std::ofstream(std::filesystem::path(folder_) / "Resources" / "Saved.lua") << "where = 'outside'\n";
    DoMain("e = LineEmitter({X = 0, Y = 0}, {X = 4, Y = 0}) e:SetScript('In/Saved.lua') e:RunScript()\n");
    std::vector<uint8_t> saved = ParticleTest::SavedBytes(*Global<Zorvel::LineEmitter>("e"));
    // Both names are 12 characters long, so overwriting one with the other in place keeps every
    // length and offset in the saved bytes valid.
    const std::string from = "In/Saved.lua";
    const std::string to = "../Saved.lua";
    const auto at = std::search(saved.begin(), saved.end(), from.begin(), from.end());
    ASSERT_NE(at, saved.end());
    std::copy(to.begin(), to.end(), at);

    Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
    Zorvel::LineEmitter loaded{Math::Point2D(), Math::Point2D()};
    loaded.Load(&in);
    EXPECT_FALSE(in.HasReadFailed());
    // The patched name is read but no script is attached.
    EXPECT_EQ(loaded.GetScript(), nullptr);
    // The name is kept exactly as it was read.
    EXPECT_EQ(loaded.ScriptFile(), "../Saved.lua");
    EXPECT_EQ(loaded.B(), Math::Point2D(4, 0));
}

TEST_F(ParticleScript, CloneOfAScriptedSystemSeesItselfAsSelfAndIsInNoLayer)
{
    WriteScript("System.lua", "function Update(dt) ticks = (ticks or 0) + 1 end\n");
    DoMain("ps = ParticleSystem('/x/Spark.png', 3, 64, CreateVector(0, 0))\n"
           "ps:SetScript('System.lua') ps:RunScript()\n"
           "copy = ps:Clone()\n"
           "layer = copy:GetLayer()\n");
    auto* source = Global<ParticleSystem>("ps");
    auto* copy = Global<ParticleSystem>("copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    ASSERT_NE(copy->GetScript(), nullptr);
    // "self" in the copy's script is the copy, not the source.
    EXPECT_EQ(ScriptObject(copy->GetScript(), "self"), copy);
    EXPECT_EQ(copy->Particles().size(), 3u);
    // A cloned system is placed in no layer, so GetLayer returns nil.
    DoMain("assert(layer == nil)");
    copy->Tick(0.1f);
    // Ticking the copy runs Update once in the copy's script.
    EXPECT_EQ(ScriptNumber(copy->GetScript(), "ticks"), 1.0);
}

} // namespace
