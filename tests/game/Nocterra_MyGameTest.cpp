// The game's application factory and MyGame over the project's resources,
// and the failures of the level-factory script, in the test's own process.
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "GameApplicationTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_MessagePump.h"
#include "PAL_Paths.h"
#include "Physics2D_PhysicsEngine.h"
#include "Renderer_IRenderer.h"
#include "ProjectResources.h"
#include "Zorvel_Level.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

#include <lua.hpp>

namespace {

// Fixture giving each test its own resource root under the temp folder, named by test and process
// id, where every project resource folder is linked except Scripts; there only Library is linked
// and LevelFactory.Lua is a private copy, so a test can rewrite the factory script without
// touching the project's file.
class MyGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp before root_ is set, so TearDown then finds root_ empty
        // and removes nothing.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        // The failure tests look for "Script Error: " in captured stderr, so the error box is sent
        // there.
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        // The exit code is process-wide and a failure test leaves it at 1; resetting it lets later
        // tests expect 0.
        Engine::Application::SetExitCode(0);
        const std::string project = FindProjectResourceRoot();
        ASSERT_FALSE(project.empty()) << "the project's Resources folder was not found";
        // A root of the test's own (saved games go below it) whose
        // resources are the project's, its scripts folder excepted.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("nocterra_game_" + test + "_" + std::to_string(getpid()));
        const std::filesystem::path resources = std::filesystem::path(project) / "Resources";
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        // Scripts is skipped because it is rebuilt below; linking it whole would make the copied
        // factory script a write into the project's own folder.
        for (const auto& entry : std::filesystem::directory_iterator(resources)) {
            if (entry.path().filename() != "Scripts")
                std::filesystem::create_directory_symlink(entry.path(), root_ / "Resources" / entry.path().filename());
        }
        std::filesystem::create_directory_symlink(resources / "Scripts" / "Library",
                                                  root_ / "Resources" / "Scripts" / "Library");
        std::filesystem::copy_file(resources / "Scripts" / "LevelFactory.Lua", FactoryScriptPath());
        // Set last, once the tree exists, so every "\Resources\..." path the game resolves lands
        // under root_.
        PAL::SetResourceRoot(root_.c_str());
    }

    void TearDown() override
    {
        // The application is ended while the resource root still points at root_, and only then is
        // the root cleared and the tree removed.
        EndGameApplication(application_);
        PAL::SetResourceRoot(nullptr);
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }

    std::filesystem::path FactoryScriptPath() const { return root_ / "Resources" / "Scripts" / "LevelFactory.Lua"; }

    void WriteFactoryScript(const std::string& text) const
    {
        // Mode "w" truncates the copied script, so the written text is the whole factory.
        std::FILE* file = std::fopen(FactoryScriptPath().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    /// The application the game's factory makes; null when it made none.
    MyGame* Create()
    {
        CreateApplication(application_, "");
        return application_.GetAs<MyGame>();
    }

    // One frame is BeginFrame, Frame and EndFrame in this order; the save and load requests below
    // are carried out over such frames.
    void RunFrames(MyGame& game, int count)
    {
        for (int i = 0; i < count; ++i) {
            game.BeginFrame();
            game.Frame();
            game.EndFrame();
        }
    }

    std::string CurrentLevelName(MyGame& game)
    {
        Zorvel::Level* level = game.CurrentLevel();
        return level != nullptr ? std::string(level->Name().c_str()) : std::string("(no level)");
    }

    /// The number of different colours in the last frame drawn.
    static size_t DrawnColours(MyGame& game)
    {
        // Three bytes per pixel: at 1280 by 720 that is 2,764,800 bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(game.ResolutionWidth() * game.ResolutionHeight() * 3));
        game.GetRenderer()->ReadPixels(pixels);
        std::set<uint32_t> colours;
        // Packs each pixel into one 24-bit key, for example (255, 0, 16) becomes 0xFF0010, so the
        // set counts distinct colours.
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            colours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
        return colours.size();
    }

    Core::ObjectPtr application_;
    std::filesystem::path root_;
};

TEST_F(MyGameTest, TheFactoryStartsTheGameOnItsSplashScreen)
{
    MyGame* game = Create();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetWindow().GetTitle(), "Nocterra");
    EXPECT_EQ(game->GetWindowIcon(), PAL::MakeResourcePath("\\Resources\\GameIcon\\", "GameIcon.ico"));
    EXPECT_EQ(game->ResolutionWidth(), 1280);
    EXPECT_EQ(game->ResolutionHeight(), 720);
    EXPECT_EQ(game->GetDesiredFrameRate(), 60.0);
    EXPECT_TRUE(game->IsFrameRateLocked());
    EXPECT_EQ(game->MasterGain(), 1.0f);
    EXPECT_EQ(Physics2D::PhysicsEngine::GetScale(), 15.0f);
    EXPECT_EQ(game->PhysicsEngine()->GetAccuracy(), 150u);
    // Index 5 is the first level the factory is asked for, which is why the CreateLevelFails
    // script reports "image missing for 5".
    EXPECT_EQ(game->StartingLevelIndex(), 5u);
    RunFrames(*game, 3);
    EXPECT_EQ(CurrentLevelName(*game), "Splash");
    EXPECT_EQ(Engine::Application::ExitCode(), 0);
    EXPECT_GE(DrawnColours(*game), 2u) << "the splash screen is drawn, not one flat colour";

    // Scripts reach the game as the game's own class.
    lua_State* L = Script::MainState();
    // On failure luaL_dostring leaves the error message on the stack, which the streamed text
    // prints.
    ASSERT_EQ(luaL_dostring(L, "local game = Game.Get() return tostring(game), game:GetTitle()"), 0)
        << lua_tostring(L, -1);
    // The two results sit at -2 (tostring of the game) and -1 (its title).
    EXPECT_STREQ(lua_tostring(L, -2), "MyGame");
    EXPECT_STREQ(lua_tostring(L, -1), "Nocterra");
    lua_pop(L, 2);
}

TEST_F(MyGameTest, LoadingASavedGameRestartsTheScriptsAndTheLevelFactory)
{
    MyGame* game = Create();
    ASSERT_NE(game, nullptr);
    RunFrames(*game, 2);
    game->RequestSave("slot");
    RunFrames(*game, 2);
    // Set after the save, so only a restarted script engine loses it on load.
    lua_pushboolean(Script::MainState(), 1);
    lua_setglobal(Script::MainState(), "fromBefore");

    game->RequestLoad("slot");
    RunFrames(*game, 2);
    lua_State* L = Script::MainState();
    lua_getglobal(L, "fromBefore");
    EXPECT_TRUE(lua_isnil(L, -1)) << "the script engine was restarted";
    lua_pop(L, 1);
    EXPECT_EQ(CurrentLevelName(*game), "Splash");

    // The restarted level-factory script still answers by name.
    game->RequestLevelByName("Menu");
    RunFrames(*game, 2);
    EXPECT_EQ(CurrentLevelName(*game), "Menu");
    EXPECT_EQ(Engine::Application::ExitCode(), 0);
}

// Each level of the game, its music playing, saved, loaded and saved again
// through the Game gives the same bytes.
TEST_F(MyGameTest, EveryLevelOfTheGameReadsBackToTheSameBytes)
{
    MyGame* game = Create();
    ASSERT_NE(game, nullptr);
    game->LockFrameRate(false);
    const auto bytes = [&](const char* name) {
        // Saves are written under root_/Saves, which is removed with the root in TearDown.
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The two other victory screens are HypnosWin's class with other images.
    for (const char* level : {"TitleSplash", "Menu", "level0", "Tutorial", "Credits", "Splash", "HypnosWin"}) {
        SCOPED_TRACE(level);
        game->RequestLevelByName(level);
        RunFrames(*game, 4);
        ASSERT_EQ(CurrentLevelName(*game), level);
        game->RequestSave("first");
        // Each request is carried out at once, so the three files are written in this order with
        // no frame between them.
        game->PerformFileOperation();
        game->RequestLoad("first");
        game->PerformFileOperation();
        game->RequestSave("again");
        game->PerformFileOperation();
        const std::vector<char> first = bytes("first");
        const std::vector<char> again = bytes("again");
        // A missing file reads as an empty vector, and two empty vectors would compare equal; the
        // size floor rules that out.
        ASSERT_GT(first.size(), 1000u);
        EXPECT_EQ(again.size(), first.size());
        // On a mismatch the message gives the offset of the first differing byte.
        EXPECT_TRUE(again == first) << "first difference at "
                                    << std::mismatch(first.begin(), first.end(), again.begin(), again.end()).first -
                                           first.begin();
    }
}

// One broken factory script, the message the error box must contain, and whether the factory still
// returns a game and a level.
struct ScriptFailure {
    const char* name;
    const char* script; // null: no level-factory script at all
    bool gameMade;      // the failure shows at the first frame
    const char* message;
    bool levelMade = false; // the failing script is not the level's making
};

// The first three cases fail while the factory loads, so no game is made; the last two make the
// game and fail on its first frame.
const ScriptFailure ScriptFailures[] = {
    {"Missing", nullptr, false, "LevelFactory.Lua"},
    {"DoesNotCompile", "function GetLevelsCount( return 1 end", false, "LevelFactory.Lua"},
    {"FailsWhileRunning", "error('no levels today')", false, "no levels today"},
    {"CreateLevelFails",
     "function GetLevelsCount() return 6 end\n"
     "function CreateLevel(index) error('image missing for ' .. index) end\n"
     "function GetLevelIndexFromName(name) return -1 end\n"
     "function Reset() end\n",
     true, "image missing for 5"},
    // An object's script file that is not there: the level is made, the
    // object's script cannot be loaded.
    {"ObjectScriptMissing",
     "function GetLevelsCount() return 6 end\n"
     "function CreateLevel(index)\n"
     "  local object = GameObject.new() object:SetScript('NoSuchObject.lua') object:RunScript()\n"
     "  return Level.new()\n"
     "end\n"
     "function GetLevelIndexFromName(name) return -1 end\n"
     "function Reset() end\n",
     true, "NoSuchObject.lua", true},
};

// Reuses MyGameTest's private root so each parameter writes its own factory script.
class ScriptFailureTest : public MyGameTest, public ::testing::WithParamInterface<ScriptFailure> {};

TEST_P(ScriptFailureTest, ShowsTheScriptErrorBoxAndEndsWithCodeOne)
{
    const ScriptFailure& failure = GetParam();
    // A null script deletes the copied factory file, so the game finds none.
    if (failure.script == nullptr)
        std::filesystem::remove(FactoryScriptPath());
    else
        WriteFactoryScript(failure.script);

    ::testing::internal::CaptureStderr();
    MyGame* game = Create();
    if (game != nullptr)
        RunFrames(*game, 1);
    const std::string output = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(game != nullptr, failure.gameMade);
    EXPECT_NE(output.find("Script Error: "), std::string::npos) << output;
    EXPECT_NE(output.find(failure.message), std::string::npos) << output;
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_FALSE(PAL::PumpMessages()) << "the quit message is posted";
    if (game != nullptr) {
        // Only ObjectScriptMissing expects a current level, since its CreateLevel returns a Level
        // before the object's script fails.
        EXPECT_EQ(game->CurrentLevel() != nullptr, failure.levelMade);
    }
}

// Each case is named by its name field, for example LevelFactory/ScriptFailureTest.Missing.
INSTANTIATE_TEST_SUITE_P(LevelFactory, ScriptFailureTest, ::testing::ValuesIn(ScriptFailures),
                         [](const ::testing::TestParamInfo<ScriptFailure>& info) { return info.param.name; });

} // namespace
