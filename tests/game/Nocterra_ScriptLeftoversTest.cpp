// What a level script leaves behind in the real game: objects it makes and
// never places go when its level ends and stay out of the player's saves,
// and its texts, placed or not, never take the room of the game's own (the
// match's message log) nor make a saved game of the game's own refused. What
// it keeps past its level of the collision assets the game frees then finds
// no asset, never freed memory.
#include "Core_ScriptHandle.h"
#include "Engine_Text.h"
#include "Engine_TextCharge.h"
#include "Lua_ScriptHandles.h"
#include "ScreenTestSupport.h"
#include "ScriptCodeRunner.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class ScriptLeftovers : public OwnRootMatchScreenTest {
protected:
    /// Runs code as the current level's own script, for two frames.
    void RunLevelScript(const std::string& code)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua") << code;
        Zorvel::Level* level = game_->CurrentLevel();
        level->SetScriptFile("Leftovers.lua");
        level->AttachScript();
        Frames(2);
    }

    /// A number the scripts left in the shared globals.
    double Shared(const char* name)
    {
        lua_State* L = Script::MainState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    /// The log's text from its first written line.
    static std::string Written(const std::string& log)
    {
        return log.substr(std::min(log.find_first_not_of('\n'), log.size()));
    }

    /// The most bytes the log's text may hold now.
    size_t LogRoom() const
    {
        const ScrollTextField* log = FindScrollTextField("ScrollText");
        return log != nullptr ? log->TextNode()->TextRoom() : 0;
    }

    void WriteSave(const char* name, const std::vector<char>& bytes) const
    {
        std::ofstream out(root_ / "Saves" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

};

// A level script makes texts of 64 KiB until the last one it makes is cut:
// the room of the scripts' texts is full. Then the match (a new one after a
// level switch, or the one the script ran in) shows a new message and keeps
// every line of its log, and a match the game saved before loads.
TEST_F(ScriptLeftovers, AScriptsTextsLeaveTheMatchItsLogAndItsSavedGame)
{
    const struct {
        const char* where; // the level the script runs in: "Menu", or the match
        const char* make;  // an object holding the Lua string text
        const char* get;   // what reads its text back
        const char* keep;  // what the script does with it
    } cases[] = {
        {"Menu", "Text(text, '')", "GetText", ""},
        {"level0", "(function() local label = Label() label:SetText(text) return label end)()", "GetText", ""},
        {"level0", "ListItem(text)", "GetName", ""},
        {"level0", "(function() local box = TextBox() box:SetText(text) return box end)()", "GetText", ""},
        {"level0", "Text(text, ''):Clone()", "GetText", ""},
        // Last: what the game holds for the script outlives every level.
        {"Menu", "Text(text, '')", "GetText", "Game.Get():AddManagedObject(object, 'kept' .. made)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.where) + ": " + row.make + " " + row.keep);
        Show("level0");
        Match().ShowMessage("Shown before the save.", 1);
        const std::string saved = LogText();
        game_->RequestSave("before");
        Frame();

        if (std::string(row.where) == "Menu")
            Show("Menu");
        RunLevelScript(std::string("local text = string.rep('x', 65536)\n"
                                   "made, lastKept = 0, #text\n"
                                   "while lastKept == #text and made < 100 do\n"
                                   "    local object = ") + row.make + "\n"
                       "    made = made + 1\n"
                       "    lastKept = #object:" + row.get + "()\n    " + row.keep + "\n"
                       "end\n"
                       "_G.made, _G.lastKept = made, lastKept\n");
        ASSERT_GT(Shared("made"), 1);
        ASSERT_LT(Shared("lastKept"), 65536) << "the scripts' room was not filled";
        if (std::string(row.where) == "Menu")
            Show("level0");

        // The log shows the message and keeps every line it had but the
        // blank ones it scrolls out.
        const std::string shown = Written(LogText());
        EXPECT_NE(shown.find("Every effect of the match is told here."), std::string::npos) << shown;
        Match().ShowMessage("A new message.", 1);
        EXPECT_EQ(Written(LogText()), shown + "\n\nA new message.");
        game_->RequestLoad("before");
        Frames(2);
        EXPECT_EQ(LogText(), saved) << "the saved match did not load";
    }
}

// A level script places Texts of 64 KiB in the match's layer until the last
// one it places is cut (the scripts' room is full); then the match's log
// takes three messages, and the game's texts and the scripts' together hold
// more than the budget, as the game's may. The player's save of that match
// loads back into the same match (the same save bytes, the same log and its
// room), and so does a save after the load. A file holding more of the
// scripts' texts than the game could have made (the cut text whole) is
// refused and leaves the match exactly as it was.
TEST_F(ScriptLeftovers, AMatchWhoseScriptsFilledTheirRoomSavesAndLoadsBack)
{
    using Engine::TextCharge;
    ShowLoadedMatch();
    RunLevelScript("local text = string.rep('x', 65536)\n"
                   "local layer = Game.Get():GetCurrentLevel():GetLayer(0)\n"
                   "placed, lastKept = 0, #text\n"
                   "while lastKept == #text and placed < 100 do\n"
                   "    local object = Text(text, '')\n"
                   "    layer:AddGameObject(object)\n"
                   "    placed = placed + 1\n"
                   "    lastKept = #object:GetText()\n"
                   "end\n"
                   "_G.placed, _G.lastKept = placed, lastKept\n");
    ASSERT_GT(Shared("placed"), 3);
    const size_t lastKept = static_cast<size_t>(Shared("lastKept"));
    ASSERT_LT(lastKept, 65536u) << "the scripts' room was not filled";
    for (const char* message : {"The first of three.", "The second of three.", "The third of three."})
        Match().ShowMessage(message, 1);
    ASSERT_GT(TextCharge::TextBudgetUsed(), TextCharge::TextBudget()) << "the game's texts grew past the scripts'";

    const std::string log = LogText();
    const size_t logRoom = LogRoom();
    const uint64_t gamesTexts = TextCharge::TextBudgetUsed(Core::Maker::Game);
    const uint64_t scriptsTexts = TextCharge::TextBudgetUsed(Core::Maker::Script);
    const std::vector<char> saved = Save("full");
    ASSERT_GT(saved.size(), 4 * 65536u) << "the placed texts are saved";
    const std::vector<char> again = LoadAndSave("full", "again");
    EXPECT_TRUE(again == saved) << FirstDifference(saved, again);
    EXPECT_EQ(LogText(), log) << "the match was not loaded back";
    EXPECT_EQ(LogRoom(), logRoom);
    EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Game), gamesTexts);
    EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Script), scriptsTexts);
    const std::vector<char> twice = LoadAndSave("again", "twice");
    EXPECT_TRUE(twice == saved) << FirstDifference(saved, twice);

    // The cut text made whole: past what the scripts could have held.
    // A script's text is saved as its length, marked as the scripts', and
    // its bytes.
    const auto scriptsText = [](size_t bytes) {
        const uint32_t marked = static_cast<uint32_t>(bytes) | TextCharge::ScriptMadeMark;
        std::string written(4, '\0');
        std::memcpy(written.data(), &marked, 4);
        return written + std::string(bytes, 'x');
    };
    std::vector<char> hostile = saved;
    const std::string cut = scriptsText(lastKept);
    const auto at = std::search(hostile.begin(), hostile.end(), cut.begin(), cut.end());
    ASSERT_NE(at, hostile.end()) << "the cut text is saved as the scripts'";
    const std::string whole = scriptsText(65536);
    hostile.insert(hostile.erase(at, at + static_cast<std::ptrdiff_t>(cut.size())), whole.begin(), whole.end());
    WriteSave("hostile", hostile);
    const std::vector<char> after = LoadAndSave("hostile", "after");
    EXPECT_TRUE(after == saved) << FirstDifference(saved, after);
    EXPECT_EQ(LogText(), log) << "the refused load did not put the match back";
    EXPECT_EQ(LogRoom(), logRoom);
    EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Game), gamesTexts);
    EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Script), scriptsTexts);
}

// A level script makes a Form holding a TextBox of 64 KiB and a ListBox
// holding a ListItem of 64 KiB, and places neither. The player's save is as
// small as one made without them; loading it twice gives the same saves
// and leaves the game's texts, the scripts' and the log's room as the
// first load left them.
TEST_F(ScriptLeftovers, FormsAndListBoxesAScriptNeverPlacedStayOutOfTheSaves)
{
    using Engine::TextCharge;
    ShowLoadedMatch();
    const std::vector<char> without = Save("without");
    RunLevelScript("local form = Form()\n"
                   "local box = TextBox() box:SetText(string.rep('x', 65536)) form:AddControl(box)\n"
                   "local list = ListBox() list:AddItem(ListItem(string.rep('y', 65536)))\n"
                   "_G.kept = #box:GetText() + #list:GetItem(0):GetName()\n");
    ASSERT_EQ(Shared("kept"), 2 * 65536);
    const std::vector<char> dropped = Save("dropped");
    EXPECT_LE(dropped.size(), without.size() + 1024) << "what no form or list box holds is saved";

    const std::vector<char> first = LoadAndSave("dropped", "first");
    const uint64_t gamesTexts = TextCharge::TextBudgetUsed(Core::Maker::Game);
    const uint64_t scriptsTexts = TextCharge::TextBudgetUsed(Core::Maker::Script);
    const size_t logRoom = LogRoom();
    EXPECT_TRUE(first == dropped) << FirstDifference(dropped, first);
    for (const char* load : {"dropped", "first"}) {
        SCOPED_TRACE(load);
        const std::vector<char> again = LoadAndSave(load, "again");
        EXPECT_TRUE(again == dropped) << FirstDifference(dropped, again);
        EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Game), gamesTexts);
        EXPECT_EQ(TextCharge::TextBudgetUsed(Core::Maker::Script), scriptsTexts);
        EXPECT_EQ(LogRoom(), logRoom);
    }
}

// Every object of every class a script can make with no arguments, or clone,
// that the script never places goes when its level ends (but the collision
// assets' parts, which their keeper deletes): a handle the script kept
// raises the script error of a deleted object. What it gave to a holder
// that outlives the level (the game) stays.
TEST_F(ScriptLeftovers, WhatAScriptNeverPlacedGoesWhenItsLevelEnds)
{
    Show("Menu");
    const std::string made = RunScriptCode(Script::MainState(), R"(
        made, kinds = {}, {}
        for name, class in pairs(_G) do
            if type(class) == 'table' and rawget(class, 'className') == name and rawget(class, 'new') then
                local ok, object = pcall(class)
                if ok and type(object) == 'userdata' then
                    table.insert(made, object)
                    table.insert(kinds, name)
                    local cloned, copy = pcall(function() return object:Clone() end)
                    if cloned and type(copy) == 'userdata' then
                        table.insert(made, copy)
                        table.insert(kinds, name .. ':Clone()')
                    end
                end
            end
        end
        lost = Text('lost', '')
        kept = Text('kept', '')
        Game.Get():AddManagedObject(kept, 'kept')
    )");
    ASSERT_EQ(made, "(no error)");
    Show("Credits");

    lua_State* L = Script::MainState();
    lua_getglobal(L, "made");
    lua_getglobal(L, "kinds");
    const int count = static_cast<int>(lua_objlen(L, -2));
    EXPECT_GT(count, 80);
    int engineObjects = 0;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -2, i);
        lua_rawgeti(L, -2, i);
        const Script::BindingInfo* binding = Script::GetBindingInfo(L, -2);
        ASSERT_NE(binding, nullptr) << lua_tostring(L, -1);
        // Objects of the value classes belong to their handles; collision
        // frames, animations and actors are left to whoever keeps the
        // collision assets, which deletes those given to it with their level.
        const std::string kind = lua_tostring(L, -1);
        const bool keepers = kind == "CollisionFrame" || kind == "CollisionAnimation" || kind == "CollisionActor";
        const bool live = Core::IsHandleLive(*static_cast<const Core::ScriptHandle*>(lua_touserdata(L, -2)));
        if (binding->isCoreObject) {
            ++engineObjects;
            EXPECT_EQ(live, keepers) << kind << (live ? " outlived its level" : " went with the level");
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 2);
    EXPECT_GT(engineObjects, 70);
    EXPECT_NE(RunScriptCode(L, "lost:GetText()").find("has been deleted"), std::string::npos);
    EXPECT_EQ(RunScriptCode(L, "assert(kept:GetText() == 'kept')"), "(no error)");
}


// A force names the last body it was added to, without holding it. A level
// script in the match adds one force to the body of an object it places and
// then to another object's body, takes it off that body again and lets the
// body go. The steps that follow, and the player's save and load, read
// nothing of the body that went.
TEST_F(ScriptLeftovers, AForceWhoseLastBodyWentLeavesTheStepsOfTheBodyThatHoldsIt)
{
    Show("level0");
    RunLevelScript("local level = Game.Get():GetCurrentLevel()\n"
                   "local pushed = GameObject() pushed:SetName('pushed') level:GetLayer(0):AddGameObject(pushed)\n"
                   "pushed:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                   "local force = ConstantForce({X = 10, Y = 0}, 0)\n"
                   "local other = GameObject() other:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                   "_G.added = tostring(pushed:AddForce(force)) .. ' ' .. tostring(other:AddForce(force))\n"
                   "_G.gone = tostring(other:RemoveForce(0)) .. ' ' .. tostring(other:RemovePhysicalProperties())\n");
    ASSERT_EQ(SharedText("added"), "true true");
    ASSERT_EQ(SharedText("gone"), "true true");
    Frames(2);

    // A level that runs its script again once loaded places nothing more.
    std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua") << "";
    game_->RequestSave("pushed");
    Frame();
    const std::string saved = LogText();
    Match().ShowMessage("Shown after the save.", 1);
    game_->RequestLoad("pushed");
    Frames(2);
    EXPECT_EQ(LogText(), saved) << "the saved match did not load";
}

// A body names its object without keeping it, and the game's engine holds a
// body once. A level script in the match gives a placed object a moving
// body, leaves that body where a step would still reach it (added to the
// game's engine again, or to an engine of the script's own), and removes the
// object from its layer. The steps that follow move no object: not one the
// script places afterwards, where the removed one was, and the removed
// object's body holds no slot of the game's engine.
TEST_F(ScriptLeftovers, ABodyLeftWhereAStepReachesItMovesNoObjectOnceItsObjectHasGone)
{
    const struct {
        const char* where;
        const char* leave; // leaves the body of `moving`; sets _G.slots
        const char* step;  // what steps a body the game's engine does not
    } cases[] = {
        {"added to the game's engine again",
         "local before = #engine:GetRigidBodyList()\n"
         "engine:AddRigidBody(engine:GetRigidBody(moving:GetPhysicsId()))\n"
         "_G.slots = #engine:GetRigidBodyList() - before + 1\n",
         ""},
        {"added to an engine the script made",
         "_G.mine = PhysicsEngine()\n"
         "_G.mine:AddRigidBody(engine:GetRigidBody(moving:GetPhysicsId()))\n"
         "_G.slots = 1\n",
         "_G.mine:Update(0.02)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        Show("level0");
        RunLevelScript(std::string("local layer = Game.Get():GetCurrentLevel():GetLayer(0)\n"
                                   "local engine = Game.Get():GetPhysicsEngine()\n"
                                   "local moving = GameObject() layer:AddGameObject(moving)\n"
                                   "moving:SetPosition({X = 100, Y = 100})\n"
                                   "moving:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                                   "moving:SetVelocity({X = 600, Y = 0})\n") +
                       row.leave + "layer:RemoveGameObject(moving)\n");
        EXPECT_EQ(Shared("slots"), 1) << "the body took a second slot";
        Frames(2);
        // Objects placed now take the memory the removed one had, if any
        // does; each stays where it was placed.
        lua_State* L = Script::MainState();
        ASSERT_EQ(RunScriptCode(L, "local layer = Game.Get():GetCurrentLevel():GetLayer(0)\n"
                                   "_G.still = {}\n"
                                   "for i = 1, 8 do\n"
                                   "    local object = GameObject() layer:AddGameObject(object)\n"
                                   "    object:SetPosition({X = 10 * i, Y = 20})\n"
                                   "    _G.still[i] = object\n"
                                   "end\n"),
                  "(no error)");
        for (int frame = 0; frame < 5; ++frame) {
            ASSERT_EQ(RunScriptCode(L, row.step), "(no error)");
            Frame();
        }
        ASSERT_EQ(RunScriptCode(L, "_G.moved = 0\n"
                                   "for i, object in ipairs(_G.still) do\n"
                                   "    if object:GetPositionX() ~= 10 * i or object:GetPositionY() ~= 20 then\n"
                                   "        _G.moved = _G.moved + 1\n"
                                   "    end\n"
                                   "end\n"
                                   "_G.bodies = 0\n"
                                   "for _, body in pairs(Game.Get():GetPhysicsEngine():GetRigidBodyList()) do\n"
                                   "    _G.bodies = _G.bodies + 1\n"
                                   "end\n"),
                  "(no error)");
        EXPECT_EQ(Shared("moved"), 0) << "a step moved an object the script placed afterwards";
        EXPECT_EQ(Shared("bodies"), 0) << "the removed object's body kept a slot";
    }
}

// An object the game keeps across a level's end (AddManagedObject) keeps no
// id of a body the level's end dropped: in the next level it has no body,
// and removing or changing its body leaves the body of a new object with the
// same id alone. It may take a body again.
TEST_F(ScriptLeftovers, AKeptObjectsBodyIdNamesNoBodyOfTheNextLevel)
{
    Show("Menu");
    RunLevelScript("local kept = GameObject()\n"
                   "kept:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                   "Game.Get():AddManagedObject(kept, 'kept')\n"
                   "_G.kept = kept\n"
                   "_G.keptId = kept:GetPhysicsId()\n");
    ASSERT_EQ(Shared("keptId"), 1);
    Show("level0");
    RunLevelScript("local placed = GameObject() Game.Get():GetCurrentLevel():GetLayer(0):AddGameObject(placed)\n"
                   "placed:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                   "local kept = _G.kept\n"
                   "_G.ids = kept:GetPhysicsId() .. ' ' .. placed:GetPhysicsId()\n"
                   "_G.changed = tostring(kept:SetVelocity({X = 5, Y = 0})) .. ' ' ..\n"
                   "    tostring(kept:RemovePhysicalProperties())\n"
                   "_G.placedBody = tostring(placed:SetVelocity({X = 1, Y = 0}))\n"
                   "_G.again = tostring(kept:AddPhysicalProperties(MassProperties(1, 1), 0)) .. ' ' ..\n"
                   "    kept:GetPhysicsId() .. ' ' .. placed:GetPhysicsId()\n");
    EXPECT_EQ(SharedText("ids"), "0 1");
    EXPECT_EQ(SharedText("changed"), "false false");
    EXPECT_EQ(SharedText("placedBody"), "true");
    EXPECT_EQ(SharedText("again"), "true 2 1");
}

// An object that removes its own physical properties leaves its body, which
// a script also put in an engine of its own, naming no object: that engine's
// steps leave the object where it is.
TEST_F(ScriptLeftovers, ABodyItsObjectRemovedMovesThatObjectNoMore)
{
    Show("level0");
    RunLevelScript("local engine = Game.Get():GetPhysicsEngine()\n"
                   "local moving = GameObject() Game.Get():GetCurrentLevel():GetLayer(0):AddGameObject(moving)\n"
                   "moving:SetPosition({X = 100, Y = 100})\n"
                   "moving:AddPhysicalProperties(MassProperties(1, 1), 0)\n"
                   "moving:SetVelocity({X = 600, Y = 0})\n"
                   "_G.mine = PhysicsEngine()\n"
                   "_G.mine:AddRigidBody(engine:GetRigidBody(moving:GetPhysicsId()))\n"
                   "_G.removed = tostring(moving:RemovePhysicalProperties())\n"
                   "_G.moving = moving\n");
    ASSERT_EQ(SharedText("removed"), "true");
    lua_State* L = Script::MainState();
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(RunScriptCode(L, "_G.mine:Update(0.02)"), "(no error)");
        Frame();
    }
    ASSERT_EQ(RunScriptCode(L, "_G.at = _G.moving:GetPositionX() .. ' ' .. _G.moving:GetPositionY()"), "(no error)");
    EXPECT_EQ(SharedText("at"), "100 100");
}

// An object the game keeps across a level's end (AddManagedObject) keeps no
// id of a collision object the level's end dropped: in the next level it has
// none, and removing it leaves a new object's entry under the same id alone.
// It may take a collision object again.
TEST_F(ScriptLeftovers, AKeptObjectsCollisionIdNamesNoEntryOfTheNextLevel)
{
    Show("Menu");
    RunLevelScript("local kept = GameObject()\n"
                   "kept:AddCollision(DynamicObject(), 0)\n"
                   "Game.Get():AddManagedObject(kept, 'kept')\n"
                   "_G.kept = kept\n"
                   "_G.keptId = kept:GetCollisionId()\n");
    ASSERT_NE(Shared("keptId"), 0);
    Show("level0");
    RunLevelScript("local placed = GameObject() Game.Get():GetCurrentLevel():GetLayer(0):AddGameObject(placed)\n"
                   "placed:AddCollision(DynamicObject(), 0)\n"
                   "local kept, id = _G.kept, placed:GetCollisionId()\n"
                   "_G.same = tostring(id == _G.keptId)\n"
                   "_G.ids = kept:GetCollisionId() .. ' ' .. tostring(kept:GetCollisionObject())\n"
                   "kept:RemoveCollision()\n"
                   "_G.placed = tostring(placed:GetCollisionId() == id) .. ' ' ..\n"
                   "    tostring(placed:GetCollisionObject() ~= nil)\n"
                   "kept:AddCollision(DynamicObject(), 0)\n"
                   "_G.again = tostring(kept:GetCollisionId() ~= 0 and kept:GetCollisionId() ~= id)\n");
    ASSERT_EQ(SharedText("same"), "true") << "the placed object's entry took another id than the kept one had";
    EXPECT_EQ(SharedText("ids"), "0 nil");
    EXPECT_EQ(SharedText("placed"), "true true");
    EXPECT_EQ(SharedText("again"), "true");
}

// A collision object the engine holds, given to another object or to its own
// again, is refused: the one entry stays its object's, and goes when that
// object removes it or leaves its layer.
TEST_F(ScriptLeftovers, ACollisionObjectGivenTwiceTakesOneEntry)
{
    Show("level0");
    RunLevelScript("local layer = Game.Get():GetCurrentLevel():GetLayer(0)\n"
                   "local results = {}\n"
                   "for _, how in ipairs({'remove', 'leave'}) do\n"
                   "    local a = GameObject() layer:AddGameObject(a)\n"
                   "    local b = GameObject() layer:AddGameObject(b)\n"
                   "    a:AddCollision(DynamicObject(), 0)\n"
                   "    local id = a:GetCollisionId()\n"
                   "    b:AddCollision(a:GetCollisionObject(), 0)\n"
                   "    a:AddCollision(a:GetCollisionObject(), 0)\n"
                   "    local given = tostring(a:GetCollisionId() == id) .. ' ' .. b:GetCollisionId()\n"
                   "    if how == 'remove' then a:RemoveCollision() else layer:RemoveGameObject(a) end\n"
                   "    results[#results + 1] = given .. ' ' .. tostring(b:GetCollisionObject())\n"
                   "    _G.b = b\n"
                   "end\n"
                   "_G.results = table.concat(results, ', ')\n");
    EXPECT_EQ(SharedText("results"), "true 0 nil, true 0 nil");
    Frames(3);
    lua_State* L = Script::MainState();
    ASSERT_EQ(RunScriptCode(L, "_G.last = _G.b:GetCollisionId() .. ' ' .. tostring(_G.b:GetCollisionObject())"),
              "(no error)");
    EXPECT_EQ(SharedText("last"), "0 nil");
}

// The menu's script gives a holder that the game keeps for it
// (AddManagedObject) an object it never places: the level's end deletes that
// object unless the holder holds it. In the match the holder reads what it
// holds, is placed where it is drawn and saved, and the player saves and
// loads; the loaded holder reads it again. A holder that only names the
// object finds none once it has gone (nil to the script, saved as none); one
// that holds it keeps it.
enum class HolderPlace {
    Form,     // a control of a form on the match's HUD
    List,     // an item of a list box on such a form
    Layer,    // an object of the match's first layer
    Viewport, // a viewport of the match's level
};

struct HolderCase {
    const char* name;
    const char* give;   // the menu's script: makes holder and gives it the object
    const char* read;   // what the holder holds, as a text
    const char* reads;  // what read gives in the match
    HolderPlace place;  // where the match places holder
    const char* loaded; // what read gives once the match has been saved and loaded
};

const HolderCase HolderCases[] = {
    {"AControlsUserData", "holder = Label() holder:SetUserData(Text('lost', ''))", "tostring((holder:GetUserData()))",
     "nil", HolderPlace::Form, "nil"},
    {"AListItemsData", "holder = ListItem('item') holder:SetData(Text('lost', ''))", "tostring((holder:GetData()))",
     "nil", HolderPlace::List, "nil"},
    {"AControlsParent", "holder = Label() Form():AddControl(holder)", "tostring(holder:GetParent() ~= nil)", "false",
     HolderPlace::Form, "true"},
    {"AListBoxsItems", "holder = ListBox() holder:AddItem(ListItem('item'))",
     "holder:GetItemsCount() .. ' ' .. holder:GetItem(0):GetName()", "1 item", HolderPlace::Form, "1 item"},
    {"AViewportsCamera", "holder = Viewport(0, 0, 8, 8) holder:SetCamera(Camera())", "tostring((holder:GetCamera()))",
     "nil", HolderPlace::Viewport, "nil"},
    {"AGameObjectsMounts", "holder = GameObject() holder:Mount(GameObject())", "tostring(holder:GetMountsCount())",
     "0", HolderPlace::Layer, "0"},
    {"AMountsSupport", "holder = GameObject() GameObject():Mount(holder)",
     "tostring(holder:IsMounted()) .. ' ' .. tostring((holder:GetMountSupport()))", "false nil", HolderPlace::Layer,
     "false nil"},
    {"AParticleSystemsEmitter", "holder = ParticleSystem() holder:SetEmitter(PointEmitter())",
     "tostring(holder:GetEmitter() ~= nil)", "true", HolderPlace::Layer, "true"},
};

// The match's script code that places holder there.
std::string PlaceHolder(HolderPlace place)
{
    const std::string form = "local form = Form() form:SetName('holders') HUD.Get():AddForm(form)\n";
    switch (place) {
    case HolderPlace::Form: return form + "holder:SetName('holder') form:AddControl(holder)";
    case HolderPlace::List:
        return form + "local list = ListBox() list:SetName('list') form:AddControl(list) list:AddItem(holder)";
    case HolderPlace::Layer: return "holder:SetName('holder') level:GetLayer(0):AddGameObject(holder)";
    case HolderPlace::Viewport: return "level:AddViewport(holder)";
    }
    return "";
}

// An expression for the holder that the match placed there.
std::string FindHolder(HolderPlace place)
{
    switch (place) {
    case HolderPlace::Form: return "HUD.Get():GetForm('holders'):GetControl('holder')";
    case HolderPlace::List: return "HUD.Get():GetForm('holders'):GetControl('list'):GetItem(0)";
    case HolderPlace::Layer: return "level:GetGameObjectsByName('holder')[1]";
    case HolderPlace::Viewport: return "level:GetViewport(level:GetViewportsCount() - 1)";
    }
    return "nil";
}

void PrintTo(const HolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptObjectHolders : public ScriptLeftovers, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(ScriptObjectHolders, ReadDrawSaveAndLoadWhatTheirLevelsEndLeftThem)
{
    const HolderCase& row = GetParam();
    Show("Menu");
    RunLevelScript(std::string(row.give) +
                   "\nGame.Get():AddManagedObject(holder, 'holder')\n_G.holder, _G.given = holder, 'yes'\n");
    ASSERT_EQ(SharedText("given"), "yes");

    Show("level0");
    RunLevelScript(std::string("local level, holder = Game.Get():GetCurrentLevel(), _G.holder\n_G.reads = ") +
                   row.read + "\n" + PlaceHolder(row.place) + "\n_G.placed = 'yes'\n");
    ASSERT_EQ(SharedText("placed"), "yes");
    EXPECT_EQ(SharedText("reads"), row.reads);
    Frames(2);

    // A level that runs its script again once loaded places nothing more.
    std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua") << "";
    game_->RequestSave("holders");
    Frame();
    const std::string saved = LogText();
    Match().ShowMessage("Shown after the save.", 1);
    game_->RequestLoad("holders");
    Frames(2);
    ASSERT_EQ(LogText(), saved) << "the saved match did not load";
    RunLevelScript(std::string("local level = Game.Get():GetCurrentLevel()\nlocal holder = ") + FindHolder(row.place) +
                   "\n_G.loaded = holder == nil and 'no holder' or " + row.read + "\n");
    EXPECT_EQ(SharedText("loaded"), row.loaded);
    Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Holders, ScriptObjectHolders, ::testing::ValuesIn(HolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's script gives the game a collision actor (one animation of one
// frame) and a collision body built on it, which the game keeps for it
// (AddManagedObject); then it does more. The credits' script uses what was
// kept after the switch freed the assets, and tells what it found.
struct KeptCollisionCase {
    const char* name;
    const char* before; // more of the menu's script
    const char* after;  // the credits' script, which sets found
    const char* found;
};

const KeptCollisionCase KeptCollisionCases[] = {
    {"TheBodysFrameShapes", "",
     "found = select('#', body:GetLineSegments()) .. ' ' .. select('#', body:GetCircles())", "0 0"},
    {"TheBodysBoundingRectangle", "",
     "body:SetBoundingRectangle(ZorRect(1, 2, 3, 4)) found = select('#', body:GetHotSpots())", "0"},
    {"TheBodyPlacedInTheNextLevel", "",
     "local owner = GameObject() owner:AddCollision(body, 0)\n"
     "game:GetCurrentLevel():GetLayer(0):AddGameObject(owner)\n"
     "found = tostring(owner:GetCollisionObject() ~= nil) .. ' ' .. select('#', body:GetLineSegments())",
     "true 0"},
    {"AnActorKeptBesideTheAssets",
     "local other = CollisionActor() other:AddCollisionAnimation(animation)\n"
     "game:AddManagedObject(other, 'other') _G.other = other",
     "local fresh = DynamicObject() fresh:AddCollisionData(_G.other, 0, 0)\n"
     "game:AddCollisionAssets(_G.other)\n"
     "found = select('#', fresh:GetLineSegments())",
     "0"},
    {"AnAssetTheGameAlsoManages", "game:AddManagedObject(actor, 'actor')",
     "local fresh = DynamicObject() fresh:AddCollisionData(actor, 0, 0) found = select('#', fresh:GetLineSegments())",
     "0"},
    {"AnAssetAnUnplacedObjectManages", "GameObject():AddManagedObject(actor, 'actor')",
     "local ok, message = pcall(actor.AddCollisionAnimation, actor, CollisionAnimation())\n"
     "found = tostring(ok) .. ' ' .. tostring(string.match(message, 'has been deleted'))",
     "false has been deleted"},
    {"AnAssetWhoseManagerGoesFirst",
     "local holder = GameObject() holder:AddManagedObject(actor, 'actor')\n"
     "game:GetCurrentLevel():GetLayer(0):AddGameObject(holder) holder:Destroy()",
     "local ok, message = pcall(actor.AddCollisionAnimation, actor, CollisionAnimation())\n"
     "found = tostring(ok) .. ' ' .. tostring(string.match(message, 'has been deleted'))",
     "false has been deleted"},
};

void PrintTo(const KeptCollisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeptCollisionAssets : public ScriptLeftovers, public ::testing::WithParamInterface<KeptCollisionCase> {};

TEST_P(KeptCollisionAssets, FindNoAssetOnceTheirLevelHasFreedThem)
{
    Show("Menu");
    RunLevelScript(std::string("local game = Game.Get()\n"
                               "local frame = CollisionFrame()\n"
                               "frame:AddCollisionData({X = 0, Y = 0}, {X = 4, Y = 0}, 1, false)\n"
                               "frame:AddCollisionData({X = 1, Y = 1}, 2, 2, false)\n"
                               "frame:AddCollisionData({X = 3, Y = 0}, false)\n"
                               "frame:SetBoundingRectangle(ZorRect(5, -1, 6, -2), false)\n"
                               "local animation = CollisionAnimation() animation:AddCollisionFrame(frame)\n"
                               "local actor = CollisionActor() actor:AddCollisionAnimation(animation)\n"
                               "game:AddCollisionAssets(actor)\n"
                               "local body = DynamicObject() body:AddCollisionData(actor, 0, 0)\n"
                               "game:AddManagedObject(body, 'body')\n"
                               "_G.actor, _G.body, _G.lines = actor, body, select('#', body:GetLineSegments())\n") +
                   GetParam().before + "\n_G.built = 'yes'\n");
    ASSERT_EQ(SharedText("built"), "yes");
    ASSERT_EQ(Shared("lines"), 1) << "the body had its frame";
    Show("Credits");
    RunLevelScript(std::string("local game, body, actor = Game.Get(), _G.body, _G.actor\n") + GetParam().after +
                   "\n_G.found = found\n");
    Frames(2);
    EXPECT_EQ(SharedText("found"), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Uses, KeptCollisionAssets, ::testing::ValuesIn(KeptCollisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A level script in the match calls Destroy on a control wherever it
// stands. The HUD's next update destroys it: it lists no child, and its
// child, which nothing else keeps, is gone. Where it has a parent, the
// parent drops it at its own next update (for a control placed nowhere,
// once that is placed).
struct DestroyCase {
    const char* name;
    const char* before;  // a frame ahead of destroy (form is a shown form)
    const char* destroy; // calls Destroy
    const char* after;   // a text of what the next update left
    const char* found;
    const char* then;    // what the script does next, a frame ahead of later
    const char* later;   // a text of what that frame left
    const char* foundLater;
    bool saved;          // the player saves and loads between destroy and its update
};

const DestroyCase DestroyCases[] = {
    {"OnAShownForm", "",
     "target = Label() form:AddControl(target) grand = Label() target:AddControl(grand) target:Destroy()",
     "target:GetControlsCount() .. ' ' .. alive(grand) .. ' ' .. holds(form)", "0 false true", "",
     "holds(form) .. ' ' .. alive(target)", "false false", false},
    {"BelowAControlPlacedNowhere", "",
     "top = Control() target = Label() top:AddControl(target) grand = Label() target:AddControl(grand)\n"
     "target:Destroy()",
     "target:GetControlsCount() .. ' ' .. alive(grand) .. ' ' .. holds(top)", "0 false true",
     "form:AddControl(top)", "holds(top) .. ' ' .. alive(target)", "false false", false},
    {"WithNoParent", "", "target = Control() grand = Label() target:AddControl(grand) target:Destroy()",
     "target:GetControlsCount() .. ' ' .. alive(grand) .. ' ' .. tostring((target:GetParent()))", "0 false nil", "",
     "alive(target)", "false", false},
    {"RemovedFromItsForm",
     "target = Label() form:AddControl(target) Game.Get():AddManagedObject(target, 'target') target:Destroy()",
     "grand = Label() target:AddControl(grand) target:Destroy()",
     "target:GetControlsCount() .. ' ' .. alive(grand) .. ' ' .. holds(form)", "0 false false", "",
     "alive(target) .. ' ' .. tostring((target:GetParent()))", "true nil", false},
    {"QueuedTwice", "",
     "target = Label() form:AddControl(target) grand = Label() target:AddControl(grand)\n"
     "target:Destroy() target:Destroy()",
     "target:GetControlsCount() .. ' ' .. alive(grand) .. ' ' .. holds(form)", "0 false true", "",
     "holds(form) .. ' ' .. alive(target)", "false false", false},
    {"InsideASubtreeDestroyedBefore", "",
     "top = Label() form:AddControl(top) target = Label() top:AddControl(target) grand = Label()\n"
     "target:AddControl(grand) top:Destroy() target:Destroy()",
     "top:GetControlsCount() .. ' ' .. alive(target) .. ' ' .. alive(grand)", "0 false false", "",
     "alive(top)", "false", false},
    {"AfterALoad", "target = Label() form:AddControl(target) target:AddControl(Label())", "target:Destroy()",
     "form:GetControl('target'):GetControlsCount() .. ' ' .. holds(form)", "0 true", "", "holds(form)", "false",
     true},
};

void PrintTo(const DestroyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptDestroy : public ScriptLeftovers, public ::testing::WithParamInterface<DestroyCase> {
protected:
    /// Runs code as the level's own script with the shared controls as
    /// locals (form is the shown form named 'shown'); no frame follows.
    void RunWithControls(const std::string& code)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua")
            << "local form = HUD.Get():GetForm('shown')\n"
               "local top, target, grand = _G.top, _G.target, _G.grand\n"
               "local function alive(control) return tostring((pcall(control.GetName, control))) end\n"
               "local function holds(parent) return tostring(parent:GetControl('target') ~= nil) end\n"
            << code << "\nif target then pcall(target.SetName, target, 'target') end\n"
            << "_G.top, _G.target, _G.grand = top, target, grand\n";
        game_->CurrentLevel()->SetScriptFile("Leftovers.lua");
        game_->CurrentLevel()->AttachScript();
    }

    /// What the text expression gives, run as the level's script.
    std::string Found(const char* text)
    {
        RunWithControls(std::string("_G.found = ") + text);
        const std::string found = SharedText("found");
        RunWithControls("_G.found = nil");
        return found;
    }
};

TEST_P(ScriptDestroy, DestroyIsCarriedOutAtTheNextUpdateWhereverTheControlStands)
{
    const DestroyCase& row = GetParam();
    ShowLoadedMatch();
    RunWithControls("local shown = Form() shown:SetName('shown') HUD.Get():AddForm(shown)");
    RunWithControls(std::string(row.before) + "\n_G.built = 'yes'");
    ASSERT_EQ(SharedText("built"), "yes");
    Frames(2);
    RunWithControls(std::string(row.destroy) + "\n_G.destroyed = 'yes'");
    ASSERT_EQ(SharedText("destroyed"), "yes");
    // The load runs the level's script again: it then does nothing.
    RunWithControls("");
    if (row.saved) {
        game_->RequestSave("queued");
        Frame();
        game_->RequestLoad("queued");
    }
    Frame();
    EXPECT_EQ(Found(row.after), row.found);
    RunWithControls(std::string(row.then) + "\n_G.went = 'on'");
    ASSERT_EQ(SharedText("went"), "on");
    Frame();
    EXPECT_EQ(Found(row.later), row.foundLater);
}

INSTANTIATE_TEST_SUITE_P(Places, ScriptDestroy, ::testing::ValuesIn(DestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A form a level script never placed, holding a text box of 64 KiB, is
// destroyed: until the HUD's next update drops it, the player's save is as
// small as one made without it.
TEST_F(ScriptLeftovers, AFormDestroyedWithoutBeingPlacedStaysOutOfTheSave)
{
    ShowLoadedMatch();
    const std::vector<char> without = Save("without");
    RunLevelScript("local form = Form() local box = TextBox() box:SetText(string.rep('x', 65536))\n"
                   "form:AddControl(box) _G.form = form\n");
    std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua") << "_G.form:Destroy()\n";
    game_->CurrentLevel()->AttachScript();
    Frame();
    EXPECT_LE(Save("destroyed").size(), without.size() + 1024);
}

// A shown form holds a label whose user data names an object a level script
// made, and a list box whose item's data names another of the same kind.
// While nothing but those names holds them, the player's save is as small
// as one made before they were named. Once the game keeps them for the
// script (AddManagedObject; for a text box on a form placed nowhere, its
// form), the save carries them, but nothing of a game loaded from it keeps
// them: eight loads of it, whole or cut short and refused, leave the texts'
// budget as the first load left it, and the loaded names read nil.
struct NamedCase {
    const char* name;
    const char* make; // an expression making an object that holds big
    const char* kept; // what the game keeps for the script for object
};

const NamedCase NamedCases[] = {
    {"AFormWithATextBox", "(function() local f = Form() local b = TextBox() b:SetText(big) f:AddControl(b) return f end)()",
     "object"},
    {"ATextBoxOnAFormPlacedNowhere",
     "(function() local f = Form() local b = TextBox() b:SetText(big) f:AddControl(b) return b end)()",
     "object:GetParent()"},
    {"AText", "Text(big, '')", "object"},
    {"AListBox", "(function() local l = ListBox() l:AddItem(ListItem(big)) return l end)()", "object"},
};

void PrintTo(const NamedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptNamedObjects : public ScriptLeftovers, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(ScriptNamedObjects, StayOutOfSavesUnlessKeptAndGoWithEveryLoad)
{
    using Engine::TextCharge;
    const NamedCase& row = GetParam();
    ShowLoadedMatch();
    RunLevelScript("local form = Form() form:SetName('holders') HUD.Get():AddForm(form)\n"
                   "local label = Label() label:SetName('label') form:AddControl(label)\n"
                   "local list = ListBox() list:SetName('list') form:AddControl(list) list:AddItem(ListItem('item'))\n");
    const std::vector<char> without = Save("without");
    const std::string holders = "local form = HUD.Get():GetForm('holders')\n"
                                "local label, list = form:GetControl('label'), form:GetControl('list')\n";
    const std::string names = "tostring(label:GetUserData() ~= nil) .. ' ' .. tostring(list:GetItem(0):GetData() ~= nil)";
    RunLevelScript(holders + "local big = string.rep('x', 65536)\n"
                   "_G.a, _G.b = " + row.make + ", " + row.make + "\n"
                   "label:SetUserData(_G.a) list:GetItem(0):SetData(_G.b)\n_G.names = " + names + "\n");
    ASSERT_EQ(SharedText("names"), "true true");
    const std::vector<char> unkept = Save("unkept");
    EXPECT_LE(unkept.size(), without.size() + 1024) << "what only names held was saved";

    RunLevelScript("for name, object in pairs({a = _G.a, b = _G.b}) do\n"
                   "    Game.Get():AddManagedObject(" + std::string(row.kept) + ", name)\n"
                   "end\n");
    const std::vector<char> kept = Save("kept");
    ASSERT_GT(kept.size(), without.size() + 2 * 65536) << "what the game kept was not saved";
    WriteSave("cut", std::vector<char>(kept.begin(), kept.end() - 4));

    // A level that runs its script again once loaded places nothing more.
    std::ofstream(root_ / "Resources" / "Scripts" / "Leftovers.lua") << "";
    uint64_t budget = 0;
    for (int load = 0; load < 8; ++load) {
        const char* name = load == 0 ? "unkept" : load % 2 == 1 ? "kept" : "cut";
        SCOPED_TRACE(std::to_string(load) + ": " + name);
        game_->RequestLoad(name);
        game_->PerformFileOperation();
        if (load == 0)
            budget = TextCharge::TextBudgetUsed();
        EXPECT_EQ(TextCharge::TextBudgetUsed(), budget);
    }
    RunLevelScript(holders + "_G.names = " + names + "\n");
    EXPECT_EQ(SharedText("names"), "false false");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptNamedObjects, ::testing::ValuesIn(NamedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
