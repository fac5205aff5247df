/*
 * Tests the Lua side of Zorvel::GameObject through a fixture that runs chunks in the main Lua
 * state and writes script files for objects to attach. Objects are made either from Lua or in C++
 * with ChangeScripted, ChangeScriptFile and AttachScript. They are then driven through OnStart,
 * Tick, RequestDestroy and OnEnd, and script globals are read back to count which events ran.
 * Other tests cover the saving and cloning of managed objects, the argument rules of placement
 * methods, and the order of the method table, including a derived class that repeats the base
 * entries. Objects built inside Lua are handed to the test by TakeGlobal, so they are deleted when
 * the test ends.
 */
#include "Core_MemoryFile.h"
#include "Engine_TransformationGroup.h"
#include "Lua_ScriptHandles.h"
#include "ObjectTestSupport.h"
#include "Zorvel_GameObjectScriptMethods.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Zorvel::GameObject;

// Adds object ownership and a shared script to ObjectTest::ScriptedObjectTest, whose main_ state,
// DoMain, WriteScript, ScriptNumber and MainNumber the tests rely on.
class GameObjectScript : public ObjectTest::ScriptedObjectTest {
protected:
    /// The object a main-state global holds; the test owns it from then on.
    std::unique_ptr<GameObject> TakeGlobal(const char* name)
    {
        // Push the global, convert it, then pop it so the main stack is back at its old height;
        // the dynamic_cast gives null for any value that is not a GameObject, and callers check
        // for that with ASSERT_TRUE.
        lua_getglobal(main_, name);
        auto* object = dynamic_cast<GameObject*>(Script::ToCoreObject(main_, -1));
        lua_pop(main_, 1);
        return std::unique_ptr<GameObject>(object);
    }

    // Records each event in a global counter so tests can see how often it ran.
    static const char* const CountingScript;
};

// Update also moves the object one unit along x, so two ticks from x = 0 end at x = 2. Constructor
// stores self:GetID() in selfId to show that self is bound to the owning object. `constructed or
// 0` makes a second run of the chunk count up instead of starting again.
const char* const GameObjectScript::CountingScript = R"(
constructed = (constructed or 0) + 1
updates, lastDt, destroys, starts, ends = 0, 0, 0, 0, 0
function Constructor() selfId = self:GetID() end
function OnStart() starts = starts + 1 end
function OnEnd() ends = ends + 1 end
function Update(dt) updates = updates + 1; lastDt = dt; self:SetPositionX(self:GetPositionX() + 1) end
function Destroy() destroys = destroys + 1 end
function Add(a, b) return a + b end
)";

TEST_F(GameObjectScript, ScriptConstructorsMakeScriptedObjectsWithIds)
{
    // Resetting the counter makes the ids 0, 1 and 2 follow the order of the three constructor
    // spellings in the chunk.
    GameObject::ResetIdCounter();
    // The three spellings are a dot call, a call of the class table itself, and a colon call; each
    // one must yield a scripted object.
    DoMain("a = GameObject.new() b = GameObject() c = GameObject:new()");
    auto a = TakeGlobal("a");
    auto b = TakeGlobal("b");
    auto c = TakeGlobal("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->IsScripted());
    EXPECT_TRUE(a->ScriptFile().empty());
    EXPECT_EQ(a->Id(), 0u);
    EXPECT_EQ(b->Id(), 1u);
    EXPECT_EQ(c->Id(), 2u);
    EXPECT_EQ(a->GetScript(), nullptr);
}

// An object that is scripted but has no script file still ages, builds its transform, saves a
// non-empty body and runs its end events.
TEST_F(GameObjectScript, ObjectWithoutScriptFileIsTickedDrawnAndSaved)
{
    DoMain("bare = GameObject.new()");
    auto bare = TakeGlobal("bare");
    bare->ChangeLifeTime(10.0f);
    bare->OnStart();
    bare->Tick(0.5f);
    bare->RebuildTransform();
    bare->SceneNode()->Update(0.5f);
    Core::MemoryFile file;
    bare->Save(&file);
    bare->RequestDestroy();
    bare->OnEnd();
    EXPECT_EQ(bare->Age(), 0.5f);
    EXPECT_GT(file.GetLength(), 0);
}

TEST_F(GameObjectScript, EventsRunWithSelfBoundAndDestroyRunsOnce)
{
    WriteScript("Counter.lua", CountingScript);
    DoMain("obj = GameObject.new() obj:SetScript('Counter.lua') obj:RunScript()");
    auto object = TakeGlobal("obj");
    LuaScript* script = object->GetScript();
    ASSERT_NE(script, nullptr);
    // Constructor ran during RunScript, so selfId already holds the object's id.
    EXPECT_EQ(ScriptNumber(script, "selfId"), object->Id());
    object->OnStart();
    // Each tick of 0.25 calls Update once: updates goes 1, 2, lastDt ends at 0.25, and x goes 0 to
    // 1 to 2.
    object->Tick(0.25f);
    object->Tick(0.25f);
    EXPECT_EQ(ScriptNumber(script, "updates"), 2.0);
    EXPECT_EQ(ScriptNumber(script, "lastDt"), 0.25);
    EXPECT_EQ(object->PositionX(), 2.0f);
    object->RequestDestroy();
    // The second request must not call the script's Destroy again, so destroys stays at 1.
    object->RequestDestroy();
    EXPECT_EQ(ScriptNumber(script, "destroys"), 1.0);
    object->OnEnd();
    EXPECT_EQ(ScriptNumber(script, "starts"), 1.0);
    EXPECT_EQ(ScriptNumber(script, "ends"), 1.0);

    // ObjectFunction runs a function of the object's script for the caller.
    DoMain("sum = obj:ObjectFunction('Add', 1, 2, 3)");
    // 5 is the sum of the last two numbers passed, 2 + 3.
    EXPECT_EQ(MainNumber("sum"), 5.0);
}

// The first attach loads Counter.lua; the file is then deleted, so the second attach can only
// succeed by reusing what the first one loaded.
TEST_F(GameObjectScript, SecondAttachOfTheSameFileReusesTheCompiledChunk)
{
    WriteScript("Counter.lua", CountingScript);
    GameObject first;
    first.ChangeScripted(true);
    first.ChangeScriptFile("Counter.lua");
    first.AttachScript(false);
    std::filesystem::remove(std::filesystem::path(folder_) / "Resources" / "Scripts" / "Counter.lua");
    GameObject second;
    second.ChangeScripted(true);
    second.ChangeScriptFile("Counter.lua");
    second.AttachScript(false);
    ASSERT_NE(second.GetScript(), nullptr);
    // Constructor ran for the second object with its own self, which shows that the reused chunk
    // is bound to that object.
    EXPECT_EQ(ScriptNumber(second.GetScript(), "selfId"), second.Id());
}

TEST_F(GameObjectScript, WaitingScriptGetsNoEventsAndYieldsInsideEventsAreRefused)
{
    // The main chunk defines Update and then waits five frames, so the script is still waiting
    // when the tick comes.
    WriteScript("Waits.lua", "updates = 0\nfunction Update(dt) updates = updates + 1 end\nScript.WaitFrame(5)\n");
    WriteScript("YieldsInUpdate.lua", "after = 0\nfunction Update(dt) Script.WaitFrame(1) after = 1 end\n");
    GameObject waiting;
    waiting.ChangeScripted(true);
    waiting.ChangeScriptFile("Waits.lua");
    waiting.AttachScript(true);
    waiting.Tick(0.1f);
    // No Update ran while the chunk was waiting.
    EXPECT_EQ(ScriptNumber(waiting.GetScript(), "updates"), 0.0);

    // "Constructor" runs even while the main chunk waits; the wait then
    // ends as usual and the events start.
    WriteScript("WaitsThenBuilds.lua",
                "built = 0\nfunction Constructor() built = built + 1 end\n"
                "function Update(dt) built = built + 10 end\nScript.WaitFrame(1)\nresumed = 1\n");
    GameObject builder;
    builder.ChangeScripted(true);
    builder.ChangeScriptFile("WaitsThenBuilds.lua");
    builder.AttachScript(false);
    // Constructor has already run once, even though the main chunk is suspended in its wait.
    EXPECT_EQ(ScriptNumber(builder.GetScript(), "built"), 1.0);
    EXPECT_TRUE(builder.GetScript()->IsWaiting());
    // Two frame updates end the WaitFrame(1) here, so the rest of the chunk runs and sets resumed.
    Script::UpdateScripts(0.1f);
    Script::UpdateScripts(0.1f);
    EXPECT_EQ(ScriptNumber(builder.GetScript(), "resumed"), 1.0);
    builder.Tick(0.1f);
    // The tick now calls Update, which adds 10 to the 1 left by Constructor, giving 11.
    EXPECT_EQ(ScriptNumber(builder.GetScript(), "built"), 11.0);

    GameObject yielding;
    yielding.ChangeScripted(true);
    yielding.ChangeScriptFile("YieldsInUpdate.lua");
    yielding.AttachScript(true);
    yielding.Tick(0.1f);
    // The WaitFrame inside Update must neither leave the script waiting nor let the line after it
    // run, so after stays 0.
    EXPECT_FALSE(yielding.GetScript()->IsWaiting());
    EXPECT_EQ(ScriptNumber(yielding.GetScript(), "after"), 0.0);
}

TEST_F(GameObjectScript, EventCallsFindTheCurrentFunctionOnEveryCall)
{
    // Update replaces itself, then a second script function removes it, and
    // a third one yields: each tick calls what the script holds right then.
    WriteScript("Redefines.lua", R"(
n = 0
function Update(dt)
    n = n + 1
    Update = function(dt) n = n + 100 end
end
function Remove() Update = nil end
function Yield() Update = function(dt) coroutine.yield() n = -1 end end
)");
    GameObject object;
    object.ChangeScripted(true);
    object.ChangeScriptFile("Redefines.lua");
    object.AttachScript(true);
    LuaScript* script = object.GetScript();
    ASSERT_NE(script, nullptr);
    lua_State* thread = script->GetThread();
    // The height is saved so that each event call can be checked to leave the thread's stack as it
    // found it.
    const int height = lua_gettop(thread);
    object.Tick(0.1f);
    // The first tick sets n to 1 and installs the new Update; the second tick calls that new one,
    // giving 1 + 100 = 101.
    object.Tick(0.1f);
    EXPECT_EQ(ScriptNumber(script, "n"), 101.0);

    lua_getfield(thread, LUA_GLOBALSINDEX, "Remove");
    // Remove sets Update to nil, so the next tick finds no function and n stays at 101.
    lua_call(thread, 0, 0);
    object.Tick(0.1f);
    EXPECT_EQ(ScriptNumber(script, "n"), 101.0);
    // A tick with no Update to call leaves nothing behind on the stack.
    EXPECT_EQ(lua_gettop(thread), height);

    // A yield inside an event cannot suspend the script's thread.
    lua_getfield(thread, LUA_GLOBALSINDEX, "Yield");
    lua_call(thread, 0, 0);
    object.Tick(0.1f);
    // Status 0 means the thread was not suspended; n stays 101 because the statement after the
    // yield never runs.
    EXPECT_EQ(lua_status(thread), 0);
    EXPECT_EQ(ScriptNumber(script, "n"), 101.0);
    EXPECT_EQ(lua_gettop(thread), height);
}

TEST_F(GameObjectScript, EventCallsAreMadeAnewForARestartedEngine)
{
    WriteScript("Counter.lua", CountingScript);
    // The second pass restarts the engine, sets main_ again because the old state is gone, and
    // registers the class again; the check passes only if the event call works against the new
    // state.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            Script::ShutdownEngine();
            Script::InitEngine();
            main_ = Script::MainState();
            Script::ClassBinding<GameObject>::Register(main_);
        }
        GameObject object;
        object.ChangeScripted(true);
        object.ChangeScriptFile("Counter.lua");
        object.AttachScript(false);
        ASSERT_NE(object.GetScript(), nullptr);
        object.Tick(0.5f);
        EXPECT_EQ(ScriptNumber(object.GetScript(), "updates"), 1.0) << "run " << run;
    }
}

TEST_F(GameObjectScript, ManagedObjectsAreClonedIntoTheClonesScript)
{
    // Constructor makes two objects and registers them with the owner under the names partA and
    // partB.
    WriteScript("Owner.lua", R"(
function Constructor()
    partA = GameObject.new() partA:SetName('A')
    partB = GameObject.new() partB:SetName('B')
    self:AddManagedObject(partA, 'partA')
    self:AddManagedObject(partB, 'partB')
end)");
    GameObject owner;
    owner.ChangeScripted(true);
    owner.ChangeScriptFile("Owner.lua");
    owner.AttachScript(false);
    ASSERT_EQ(owner.ManagedObjectCount(), 2u);

    // The clone copies the managed objects and gets its own script that has not run yet, so that
    // script is still waiting.
    std::unique_ptr<GameObject> clone(owner.Create());
    EXPECT_TRUE(clone->IsClonedScript());
    ASSERT_NE(clone->GetScript(), nullptr);
    EXPECT_TRUE(clone->GetScript()->IsWaiting());
    ASSERT_EQ(clone->ManagedObjectCount(), 2u);
    // The copies are separate objects, and each keeps its registered name.
    EXPECT_NE(clone->ManagedObjectAt(0), owner.ManagedObjectAt(0));
    EXPECT_EQ(clone->ManagedObjectName(1), "partB");
    lua_State* thread = clone->GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "partB");
    // The clone's script global partB refers to the clone's own copy, not to the owner's object.
    EXPECT_EQ(Script::ToCoreObject(thread, -1), clone->ManagedObjectAt(1));
    lua_pop(thread, 1);
    // Attaching runs Constructor for the clone, which adds two more managed objects: 2 + 2 = 4.
    clone->AttachScript(false);
    EXPECT_EQ(clone->ManagedObjectCount(), 4u);
}

TEST_F(GameObjectScript, SavedScriptedObjectReloadsItsManagedObjects)
{
    WriteScript("Owner.lua", R"(
function Constructor()
    part = GameObject.new()
    self:AddManagedObject(part, 'part')
end
function Save() saves = (saves or 0) + 1 end
function Load() loads = (loads or 0) + 1 end)");
    GameObject owner;
    owner.ChangeScripted(true);
    owner.ChangeScriptFile("Owner.lua");
    owner.AttachScript(false);
    // Moving the managed object to y = 8 lets the load prove that its body was saved with the
    // owner.
    static_cast<GameObject*>(owner.ManagedObjectAt(0))->MoveToXY(7.0f, 8.0f);
    Core::MemoryFile file;
    owner.Save(&file);
    EXPECT_EQ(ScriptNumber(owner.GetScript(), "saves"), 1.0);

    Core::MemoryFile in(file.GetData(), file.GetLength());
    GameObject loaded;
    // Load must read the whole body, rebuild the managed object at its saved place and call the
    // script's Load once.
    loaded.Load(&in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(loaded.ManagedObjectCount(), 1u);
    EXPECT_EQ(static_cast<GameObject*>(loaded.ManagedObjectAt(0))->PositionY(), 8.0f);
    EXPECT_EQ(ScriptNumber(loaded.GetScript(), "loads"), 1.0);
}

TEST_F(GameObjectScript, PlacementMethodsFollowTheirArgumentRules)
{
    // Placement calls with partial arguments: one number to SetPosition leaves x at 0, two numbers
    // set both, and a point table sets both. One number to SetScale leaves the x scale at 1. The
    // queries for a mount, tile map entries or a collided tile map give nil when there is nothing
    // to return.
    DoMain(R"(
o = GameObject.new()
o:SetPosition(3)
x1 = o:GetPositionX()
o:SetPosition(3, 4)
y2 = o:GetPositionY()
o:SetPosition(CreatePoint(5, 6))
p = o:GetPosition()
o:SetScale(2)
sx = o:GetScaleX()
o:SetModulationColor(CreateColor(0.5, 0.25, 1, 0.75))
g = o:GetModulationG()
o:SetLifeTime(3)
destroyed = o:IsDestroyed()
noMount = o:GetMount(0)
entries = o:GetTileMapNewEntries_UsingBoundingRectangle(1, 2, 3, 4, 5)
noTileMap = o:GetCollidedTileMap()
)");
    auto object = TakeGlobal("o");
    EXPECT_EQ(MainNumber("x1"), 0.0);
    EXPECT_EQ(MainNumber("y2"), 4.0);
    DoMain("px, py = p.X, p.Y");
    EXPECT_EQ(MainNumber("px"), 5.0);
    EXPECT_EQ(MainNumber("py"), 6.0);
    EXPECT_EQ(MainNumber("sx"), 1.0);
    EXPECT_EQ(MainNumber("g"), 0.25);
    EXPECT_EQ(object->ModulationColor().a, 0.75f);
    EXPECT_EQ(object->LifeTime(), 3.0f);
    DoMain("assert(destroyed == false and noMount == nil and entries == nil and noTileMap == nil)");
}

// Reads the table up to its entry with a null name and compares the names, in order, with the 111
// expected ones.
TEST(GameObjectMethods, TheTableHoldsTheMethodsInTheirOrder)
{
    const std::vector<std::string> expected = {
        "ObjectFunction", "AddManagedObject", "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted",
        "GetMountSupport", "GetLayer", "SetName", "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge",
        "ResetAge", "SetVisible", "GetVisible", "Destroy", "IsDestroyed", "SetPosition", "SetPositionX",
        "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition", "SetZOrder", "GetZOrder",
        "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle", "SetDirection", "SetDirectionX",
        "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX", "SetScaleY",
        "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY", "GetCenter", "GetCenterX",
        "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG", "SetModulationB",
        "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity", "GetOpacity",
        "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject",
        "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties",
        "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity",
        "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce",
        "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse",
        "GetNetworkOwner", "ChangeNetworkOwner", "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles",
        "GetNumberOfCollidedLineSegments", "GetNumberOfCollidedTileMaps", "GetCollidedSprite",
        "GetCollidedTileMap", "IsCollidedWithSprite", "IsCollidedWithSpriteLineSegment",
        "IsCollidedWithSpriteCircle", "IsCollidedWithLineSegment", "IsCollidedWithCircle",
        "IsCollidedWithTileMap", "IsMyLineSegmentCollided", "IsMyCircleCollided",
        "GetTileMapNewEntries_UsingBoundingRectangle", "GetTileMapStaticEntries_UsingBoundingRectangle",
        "GetTileMapNewEntries_UsingHotSpot", "GetTileMapStaticEntries_UsingHotSpot", "GetCollidedCircleData",
        "GetCollidedLineSegmentData", "GetCollidedTileMapData", "GetCollidedSpriteData", "SetScript", "RunScript"};
    std::vector<std::string> names;
    for (const auto* entry = GameObject::ScriptMethods; entry->name != nullptr; ++entry)
        names.push_back(entry->name);
    EXPECT_EQ(names.size(), 111u);
    EXPECT_EQ(names, expected);
}

// A derived class repeats the base methods and adds its own.
class Crate : public GameObject {
public:
    // Passes the Lua state through to the GameObject constructor.
    explicit Crate(lua_State* L) : GameObject(L) {}
    // Pushes the object as a Crate, so that Lua sees the Crate table with both the base methods
    // and GetWeight.
    int PushToScript(lua_State* L) override { return Script::ClassBinding<Crate>::Push(L, this); }
    // Pushes the fixed weight 12 and returns 1, the number of results left for Lua.
    int ScriptGetWeight(lua_State* L)
    {
        lua_pushnumber(L, 12);
        return 1;
    }
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Crate> ScriptMethods[];
};

const char* const Crate::ScriptClassName = "Crate";
// The macro expands into the base entries bound to Crate; GetWeight follows them, and the null
// entry closes the table.
const Script::MethodEntry<Crate> Crate::ScriptMethods[] = {
    ZORVEL_GAMEOBJECT_SCRIPT_METHODS(Crate){"GetWeight", &Crate::ScriptGetWeight},
    {nullptr, nullptr},
};

TEST_F(GameObjectScript, DerivedClassesRepeatTheBaseMethods)
{
    Script::ClassBinding<Crate>::Register(main_);
    // A base method and a Crate method both work on one Crate made in Lua.
    DoMain("crate = Crate.new() crate:SetPosition(2, 3) crateY = crate:GetPositionY() weight = crate:GetWeight()");
    auto crate = TakeGlobal("crate");
    EXPECT_EQ(MainNumber("crateY"), 3.0);
    EXPECT_EQ(MainNumber("weight"), 12.0);
    // Index 111 is the first entry after the 111 entries that the base list supplies.
    EXPECT_EQ(Crate::ScriptMethods[111].name, std::string("GetWeight"));
}

} // namespace
