// A save a script asks for in the frame its level starts, before the
// level's first update, while the objects it placed are still queued to
// join their layer: the save loads back whole, and the loaded objects'
// bodies move them.
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "ScreenTestSupport.h"
#include "ScriptCodeRunner.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"

#include <string>
#include <vector>

namespace {

class EarlySaves : public OwnRootMatchScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EarlySaves, LoadWholeWithTheirQueuedObjectsMovedByTheirBodies)
{
    const char* name = GetParam();
    ShowLoadedMatch();
    Frames(2);
    // The level starts; in that frame, before its first update, a script
    // places an object with a moving body and a form, and saves.
    game_->RequestLevelByName(name);
    game_->ProcessLevelSwitch();
    ASSERT_EQ(LevelName(), name);
    const std::string error = RunScriptCode(Script::MainState(), "local level = Game.Get():GetCurrentLevel()\n"
                "local layer = level:GetLayer(0)\n"
                "local object = GameObject() object:SetName('early') layer:AddGameObject(object)\n"
                "object:AddPhysicalProperties(MassProperties(1, 1), 0) object:SetVelocity(CreateVector(30, 0))\n"
                "local form = Form() form:SetName('earlyForm') HUD.Get():AddForm(form)\n"
                "Game.Get():Save('early')\n");
    ASSERT_EQ(error, "(no error)");
    game_->PerformFileOperation();
    const std::vector<char> early = Bytes("early");
    ASSERT_FALSE(early.empty());
    Frames(3);
    // The player loads that save and saves at once: the same bytes.
    game_->RequestLoad("early");
    game_->PerformFileOperation();
    const std::vector<char> again = Save("again");
    EXPECT_TRUE(again == early) << FirstDifference(early, again);
    Frames(2);
    ASSERT_GT(game_->CurrentLevel()->LayerCount(), 0u);
    Zorvel::Layer* layer = game_->CurrentLevel()->LayerAt(0);
    std::vector<Zorvel::GameObject*> found;
    layer->CollectGameObjectsByName("early", found);
    ASSERT_EQ(found.size(), 1u);
    const std::vector<Core::ObjectPtr>& bodies = game_->PhysicsEngine()->GetRigidBodies();
    const uint32_t id = found[0]->PhysicsId();
    ASSERT_TRUE(id >= 1 && id <= bodies.size() && bodies[id - 1]) << id;
    EXPECT_EQ(bodies[id - 1].GetAs<Physics2D::RigidBody>()->GetOwner(), found[0]) << "the loaded object's body moves nothing";
}

INSTANTIATE_TEST_SUITE_P(Levels, EarlySaves,
                         ::testing::Values("TitleSplash", "Menu", "Tutorial", "Credits", "Splash", "HypnosWin",
                                           "EpialesWin", "NoWin", "level0"));

} // namespace
