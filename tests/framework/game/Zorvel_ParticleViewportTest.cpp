// A particle system asks the running game whether its bounding square is in
// a viewport's view: by the current level's viewport index or by viewport.
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "TwoViewportFactory.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "Renderer_GLFunctions.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_Viewport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using GameTest::fakeNow;
using GameTest::FakeClock;

// Each test gets a fresh game on a fake clock, with its own resource root and a script engine;
// TearDown undoes these steps in reverse order.
class ParticleViewports : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeNow = 1000.0;
        // The old clock function is kept so TearDown can put it back.
        previousClock_ = Core::SetClockFunction(FakeClock);
        // The process id in the folder name keeps test processes running at once from sharing a
        // resource root.
        root_ = std::filesystem::path(::testing::TempDir()) / ("zorvel_particle_viewports_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        factory_ = CORE_NEW TwoViewportFactory();
        // The camera is handed to the factory before the Game is built from it.
        factory_->camera = &camera_;
        game_ = CORE_NEW Zorvel::Game(factory_, Engine::ApplicationSettings(160, 120), 0);
        // One frame is run so the game has a current level, which the test asserts.
        game_.GetAs<Zorvel::Game>()->Frame();
    }

    void TearDown() override
    {
        // The game is shut down and released before the script engine it may still use goes away.
        game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::filesystem::remove_all(root_);
        Core::SetClockFunction(previousClock_);
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Zorvel::Camera camera_;
    TwoViewportFactory* factory_ = nullptr;
    Core::ObjectPtr game_;
};

TEST_F(ParticleViewports, SystemInFrontOfTheCameraIsInItsViewportOnly)
{
    Zorvel::Game& game = *game_.GetAs<Zorvel::Game>();
    ASSERT_NE(game.CurrentLevel(), nullptr);
    Zorvel::ParticleSystem system("/x/Spark.png", 4, 64.0f, Math::Vector2D());
    // The transform is rebuilt so the bounding square follows the system's position before each
    // query.
    system.RebuildTransform();
    EXPECT_TRUE(system.IsInViewport(0));
    EXPECT_FALSE(system.IsInViewport(1)) << "a viewport without camera";
    // Indexes past either end of the viewport list give false.
    EXPECT_FALSE(system.IsInViewport(99));
    EXPECT_FALSE(system.IsInViewport(-1));
    EXPECT_TRUE(system.IsInViewport(game.ViewportAt(0)));
    // A null object gives false.
    EXPECT_FALSE(system.IsInViewport(static_cast<Core::Object*>(nullptr)));
    EXPECT_FALSE(system.IsInViewport(&camera_)) << "not a viewport";

    // Far along the x axis, the square leaves viewport 0's view.
    system.MoveToXY(100000.0f, 0.0f);
    system.RebuildTransform();
    EXPECT_FALSE(system.IsInViewport(0));
    // A default-built system has no node to test.
    Zorvel::ParticleSystem empty;
    EXPECT_FALSE(empty.IsInViewport(0)) << "no node";
}

} // namespace
