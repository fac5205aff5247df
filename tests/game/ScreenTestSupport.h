#pragma once
// The real game (its application factory, level-factory script and
// resources) on a window under Xvfb, driven frame by frame with fake mouse
// input; the screens' pauses go through a sleep that only records them.
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "FakeInputDevices.h"
#include "GameApplicationTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_ScreenControls.h"
#include "PAL_MessagePump.h"
#include "PAL_Paths.h"
#include "PAL_Sleep.h"
#include "ProjectResources.h"
#include "Renderer_IRenderer.h"
#include "ScreenshotReference.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        // Tests share a process: a quit an earlier one left in the message
        // queue (a script error's report posts one) would end this game's
        // first frame before its input is read.
        while (!PAL::PumpMessages()) {
        }
        Engine::Application::SetExitCode(0);
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty()) << "the project's Resources folder was not found";
        PAL::SetResourceRoot(root.c_str());
        sleeps().clear();
        previousSleep_ = PAL::SetSleepFunction(&RecordSleep);
        input_ = std::make_unique<FakeInputDevices>();
        CreateApplication(application_, "");
        game_ = application_.GetAs<MyGame>();
        ASSERT_NE(game_, nullptr);
        // The test steps frames as fast as it can.
        game_->LockFrameRate(false);
    }

    void TearDown() override
    {
        EndGameApplication(application_);
        PAL::SetSleepFunction(previousSleep_);
        input_.reset();
        PAL::SetResourceRoot(nullptr);
    }

    /// Every pause asked for, in milliseconds, in order.
    static std::vector<double>& sleeps()
    {
        static std::vector<double> recorded;
        return recorded;
    }

    static void RecordSleep(double milliseconds) { sleeps().push_back(milliseconds); }

    /// One frame of the game; notes a quit message posted during it.
    void Frame()
    {
        game_->BeginFrame();
        game_->Frame();
        game_->EndFrame();
        quitPosted_ = quitPosted_ || !PAL::PumpMessages();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::string LevelName() const
    {
        Zorvel::Level* level = game_->CurrentLevel();
        return level != nullptr ? level->Name().c_str() : "(no level)";
    }

    /// Frames until the level of that name is current; false after
    /// maxFrames.
    bool RunUntilLevel(const std::string& name, int maxFrames)
    {
        for (int i = 0; i < maxFrames && LevelName() != name; ++i)
            Frame();
        return LevelName() == name;
    }

    /// Switches to the level of that name, attaches its objects and lets
    /// the mouse take input again (it waits for a quiet frame after a switch).
    void Show(const char* name)
    {
        game_->RequestLevelByName(name);
        Frames(3);
        ASSERT_EQ(LevelName(), name);
    }

    /// Puts the cursor on a point in level coordinates (origin at the
    /// window's centre, y up).
    void Point(int x, int y)
    {
        input_->MoveCursor(x + game_->ResolutionWidth() / 2, game_->ResolutionHeight() / 2 - 1 - y);
    }

    /// A left click at a level point: pressed for one frame, released in the
    /// next.
    void Click(int x, int y)
    {
        Point(x, y);
        input_->Hold(1);
        Frame();
        input_->Hold(1, false);
        Frame();
    }

    static Zorvel::Sprite& Sprite(const char* name)
    {
        Zorvel::Sprite* sprite = FindSpriteByName(name);
        if (sprite == nullptr)
            throw std::runtime_error(std::string("no sprite ") + name);
        return *sprite;
    }

    /// The current screen drawn, compared with its reference.
    void ExpectLooksLikeReference(const std::string& name)
    {
        game_->BeginFrame();
        game_->Frame();
        const Screenshot shot = TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(),
                                               game_->ResolutionHeight(), ReferenceBlock);
        if (const char* folder = std::getenv("NOCTERRA_SCREENSHOT_DOCS")) {
            const Screenshot large = TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(),
                                                    game_->ResolutionHeight(), DocumentBlock);
            EXPECT_TRUE(WriteScreenshot(large, std::string(folder) + "/" + name + ".png"));
        }
        game_->EndFrame();
        EXPECT_EQ(CompareWithReference(shot, name, ReferenceTolerance), "");
    }

    /// References are the frame shrunk 8 times (160 x 90); the README's
    /// pictures 3 times.
    static constexpr int ReferenceBlock = 8;
    static constexpr int DocumentBlock = 3;
    static constexpr int ReferenceTolerance = 12;

    Core::ObjectPtr application_;
    MyGame* game_ = nullptr;
    std::unique_ptr<FakeInputDevices> input_;
    PAL::SleepFunction previousSleep_ = nullptr;
    bool quitPosted_ = false;
};
