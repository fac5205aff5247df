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
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_ScreenControls.h"
#include "Nocterra_ScrollTextField.h"
#include "PAL_MessagePump.h"
#include "PAL_Paths.h"
#include "PAL_Sleep.h"
#include "ProjectResources.h"
#include "Renderer_IRenderer.h"
#include "ScreenshotReference.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_StateMachine.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>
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

    /// The window's client pixel (from the top-left) of a level point.
    std::pair<int, int> ClientPixel(int x, int y) const
    {
        return {x + game_->ResolutionWidth() / 2, game_->ResolutionHeight() / 2 - 1 - y};
    }

    /// Pushes an SDL event of the game's window: the pointer moved to a
    /// level point. The game reads it once the fake devices are gone.
    void PushMotion(int x, int y)
    {
        const auto [clientX, clientY] = ClientPixel(x, y);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(game_->GetWindow().GetHandle());
        event.motion.x = clientX;
        event.motion.y = clientY;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    /// Pushes the SDL events of a left press or release at a level point.
    void PushButton(bool down, int x, int y)
    {
        const auto [clientX, clientY] = ClientPixel(x, y);
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(game_->GetWindow().GetHandle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = clientX;
        event.button.y = clientY;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    /// A left click at a level point as the SDL devices see it: the X
    /// pointer is put there first (so that no late event of its own takes
    /// it elsewhere), then the move, press and release are pushed and three
    /// frames run: the first one's pump takes the events, the second reads
    /// the press and the third its release.
    void SDLClick(int x, int y)
    {
        const auto [clientX, clientY] = ClientPixel(x, y);
        SDL_WarpMouseInWindow(game_->GetWindow().GetHandle(), clientX, clientY);
        PushMotion(x, y);
        PushButton(true, x, y);
        PushButton(false, x, y);
        Frames(3);
    }

    /// One frame drawn and read back whole.
    Screenshot DrawFrame()
    {
        game_->BeginFrame();
        game_->Frame();
        Screenshot shot = TakeScreenshot(*game_->GetRenderer(), game_->ResolutionWidth(), game_->ResolutionHeight(), 1);
        game_->EndFrame();
        return shot;
    }

    /// The box of the pixels a sprite draws: those that change when it is
    /// hidden, as {left, top, right, bottom} in window pixels (right and
    /// bottom exclusive); left not below right when it draws nothing.
    std::array<int, 4> DrawnBox(Zorvel::Sprite& sprite)
    {
        const Screenshot with = DrawFrame();
        const bool visible = sprite.Visible();
        sprite.ChangeVisible(false);
        const Screenshot without = DrawFrame();
        sprite.ChangeVisible(visible);
        std::array<int, 4> box{with.width, with.height, 0, 0};
        for (int y = 0; y < with.height; ++y) {
            for (int x = 0; x < with.width; ++x) {
                const size_t at = static_cast<size_t>((y * with.width + x) * 3);
                if (!std::equal(&with.rgb[at], &with.rgb[at] + 3, &without.rgb[at]))
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
            }
        }
        return box;
    }

    /// Whether two boxes of DrawnBox share no pixel.
    static bool Apart(const std::array<int, 4>& a, const std::array<int, 4>& b)
    {
        return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
    }

    static std::string BoxText(const std::array<int, 4>& box)
    {
        return "x " + std::to_string(box[0]) + "-" + std::to_string(box[2]) + ", y " + std::to_string(box[1]) + "-" +
               std::to_string(box[3]);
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

/// A screen test on the match screen: its level and the state of its turn
/// machine.
class MatchScreenTest : public ScreenTest {
protected:
    LevelPlay& Match() const { return *dynamic_cast<LevelPlay*>(game_->CurrentLevel()); }
    int32_t State() const { return Match().turnMachine.GetAs<TurnMachine>()->CurrentIndex(); }

    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && State() != state; ++i)
            Frame();
        return State() == state;
    }
};

/// A match screen test whose game reads the project's resources through a
/// root of the test's own (MakeOwnResourceRoot): its saved games ("Saves")
/// and the test's scripts go below it.
class OwnRootMatchScreenTest : public MatchScreenTest {
protected:
    void SetUp() override
    {
        MatchScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("nocterra_" + test + "_" + std::to_string(getpid()));
        ASSERT_FALSE(MakeOwnResourceRoot(root_).empty()) << "the project's Resources folder was not found";
        std::filesystem::create_directories(root_ / "Saves");
        PAL::SetResourceRoot(root_.c_str());
    }

    void TearDown() override
    {
        MatchScreenTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    /// The bytes of the saved game name in the test's Saves folder.
    std::vector<char> Bytes(const char* name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /// The player's save through the Game's file operation, as its next
    /// update makes it; the saved bytes.
    std::vector<char> Save(const char* name)
    {
        game_->RequestSave(name);
        game_->PerformFileOperation();
        return Bytes(name);
    }

    /// The player's load through the Game's file operation, then a save of
    /// what it left, with no frame between them; the bytes of that save.
    std::vector<char> LoadAndSave(const char* from, const char* to)
    {
        game_->RequestLoad(from);
        game_->PerformFileOperation();
        return Save(to);
    }

    /// Shows the match screen, loaded once from its own save: the HUD's
    /// cursor, made under the project's resource root before the test's
    /// root was set, is then named from the test's root as in every later
    /// save.
    void ShowLoadedMatch()
    {
        Show("level0");
        Save("shown");
        game_->RequestLoad("shown");
        game_->PerformFileOperation();
    }

    /// A text the scripts left in the shared globals ("(none)" for none).
    std::string SharedText(const char* name)
    {
        lua_State* L = Script::MainState();
        lua_getglobal(L, name);
        const char* value = lua_tostring(L, -1);
        std::string text = value != nullptr ? value : "(none)";
        lua_pop(L, 1);
        return text;
    }

    /// The match's message log's text.
    std::string LogText() const
    {
        const ScrollTextField* log = FindScrollTextField("ScrollText");
        return log != nullptr ? std::string(log->TextString().c_str()) : std::string("(no log)");
    }

    /// Where two saved files first differ, for a failure message.
    static std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b)
    {
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
               std::to_string(at.first - a.begin());
    }

    std::filesystem::path root_;
};
