// Managed objects in a running game: a level script hands objects to other
// objects to manage, lets the managers go, and the frames go on with every
// object that a layer or another owner still holds.
#include "Core_ObjectPtr.h"
#include "GameTestSupport.h"
#include "Lua_ClassBinding.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <lua.hpp>

namespace {

// One level whose script is the given file.
class ManagingLevelFactory : public Zorvel::LevelFactory {
public:
    explicit ManagingLevelFactory(std::string script) : script_(std::move(script)) {}
    uint32_t GetLevelsCount() override { return 1; }
    Zorvel::Level* CreateLevel(uint32_t) override
    {
        Zorvel::Level* level = CORE_NEW Zorvel::Level();
        level->SetScriptFile(script_.c_str());
        level->AttachScript();
        return level;
    }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }

private:
    std::string script_;
};

// The level script around each case: in its first update it makes a layer
// and runs Build, in its third Drop lets managers go, and in its eighth
// Check writes what it found into "result" ("ok" when all is as it should
// be); a case that lets more go there checks again in the twelfth (After).
// Between them the layers attach, tick and detach their objects.
const char* const LevelFrame = R"(
frame = 0
result = 'not checked'
function Update(dt)
    frame = frame + 1
    if frame == 1 then
        layer = Layer:new(0)
        self:AddLayer(layer)
        Build()
    elseif frame == 3 then
        Drop()
    elseif frame == 8 then
        result = Check()
    elseif frame == 12 and After and result == 'ok' then
        result = After()
    end
end
)";

struct ManagedCase {
    const char* name;
    const char* script; // defines Build, Drop, Check and maybe After
};

const ManagedCase ManagedCases[] = {
    {"AnObjectCannotManageItself", R"(
function Build()
    selfish = GameObject.new()
    refused = selfish:AddManagedObject(selfish, 'me')
    layer:AddGameObject(selfish)
end
function Drop() selfish:Destroy() end
function Check()
    if refused ~= false then return 'managing itself gave ' .. tostring(refused) end
    if layer:GetGameObjectsCount() ~= 0 then return 'the object stayed in its layer' end
    return 'ok'
end
)"},
    {"AnObjectInALayerOutlivesItsManager", R"(
function Build()
    owner = GameObject.new()
    part = GameObject.new()
    part:SetName('part')
    added = owner:AddManagedObject(part, 'part')
    layer:AddGameObject(owner)
    layer:AddGameObject(part)
end
function Drop() owner:Destroy() end
function Check()
    if added ~= true then return 'managing gave ' .. tostring(added) end
    if layer:GetGameObjectsCount() ~= 1 then return 'objects in the layer: ' .. layer:GetGameObjectsCount() end
    if layer:GetGameObjects()[1]:GetName() ~= 'part' then return 'the layer lost the part' end
    if pcall(owner.GetID, owner) then return 'the manager is still there' end
    return 'ok'
end
)"},
    {"AManagedLayerOutlivesItsManager", R"(
function Build()
    owner = GameObject.new()
    upper = Layer:new(1)
    self:AddLayer(upper)
    owner:AddManagedObject(upper, 'upper')
    layer:AddGameObject(owner)
    walker = GameObject.new()
    walker:SetLifeTime(100)
    upper:AddGameObject(walker)
end
function Drop() owner:Destroy() end
function Check()
    if self:GetLayersCount() ~= 2 then return 'layers: ' .. self:GetLayersCount() end
    if upper:GetZOrder() ~= 1 then return 'the managed layer changed' end
    if walker:GetAge() <= 0 then return 'the managed layer stopped ticking its objects' end
    return 'ok'
end
)"},
    {"AnObjectManagedByTwoOwnersGoesWithTheLast", R"(
function Build()
    first = GameObject.new()
    second = GameObject.new()
    shared = GameObject.new()
    first:AddManagedObject(shared, 'shared')
    second:AddManagedObject(shared, 'shared')
    layer:AddGameObject(first)
    layer:AddGameObject(second)
end
function Drop() first:Destroy() end
function Check()
    if not pcall(shared.GetID, shared) then return 'the shared object went with its first owner' end
    second:Destroy()
    return 'ok'
end
function After()
    if layer:GetGameObjectsCount() ~= 0 then return 'the owners stayed in their layer' end
    if pcall(shared.GetID, shared) then return 'the shared object outlived both owners' end
    return 'ok'
end
)"},
    {"TheLevelAndTheGameLetGoOfWhatALayerHolds", R"(
function Build()
    kept = GameObject.new()
    layer:AddGameObject(kept)
    byLevel = self:AddManagedObject(kept, 'kept')
    byGame = game:AddManagedObject(kept, 'kept')
    levelItself = self:AddManagedObject(self, 'level')
end
function Drop() end
function Check()
    if byLevel ~= true or byGame ~= true then return 'managing gave ' .. tostring(byLevel) .. tostring(byGame) end
    if levelItself ~= false then return 'the level managing itself gave ' .. tostring(levelItself) end
    return 'ok'
end
)"},
};

class ManagedObjectsInGame : public GameTest::GameFixture, public ::testing::WithParamInterface<ManagedCase> {
protected:
    void WriteLevelScript(const std::string& text) const
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Managing.lua") << LevelFrame << text;
    }

    // The level script's global name, as text ("nil" when it is none).
    std::string LevelGlobal(const char* name)
    {
        lua_State* thread = Game().CurrentLevel()->GetScript()->GetThread();
        lua_getglobal(thread, name);
        const char* value = lua_tostring(thread, -1);
        std::string text = value != nullptr ? value : "nil";
        lua_pop(thread, 1);
        return text;
    }

    Zorvel::Game& StartManaging()
    {
        lua_State* L = Script::MainState();
        Script::ClassBinding<Zorvel::Level>::Register(L);
        Script::ClassBinding<Zorvel::Layer>::Register(L);
        Script::ClassBinding<Zorvel::GameObject>::Register(L);
        Script::ClassBinding<GameTest::ScriptedGame>::Register(L);
        game_ = CORE_NEW GameTest::ScriptedGame(CORE_NEW ManagingLevelFactory("Managing.lua"), 0);
        Game().PushToScript(L);
        lua_setglobal(L, "game");
        return Game();
    }
};

TEST_P(ManagedObjectsInGame, TheFramesGoOnWithWhatOthersStillHold)
{
    WriteLevelScript(GetParam().script);
    StartManaging();
    for (int i = 0; i < 14; ++i)
        RunFrame(10);
    ASSERT_NE(Game().CurrentLevel(), nullptr);
    EXPECT_EQ(LevelGlobal("result"), "ok");
    // The level ends and the game shuts down with what is left.
    Game().Shutdown();
}

INSTANTIATE_TEST_SUITE_P(LevelScript, ManagedObjectsInGame, ::testing::ValuesIn(ManagedCases),
                         [](const ::testing::TestParamInfo<ManagedCase>& info) { return info.param.name; });

} // namespace
