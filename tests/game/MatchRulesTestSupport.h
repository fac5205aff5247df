// A match of the game on a real window (Xvfb): the application the game's
// factory makes, switched to the match level of the shipped level factory
// and dealt. Rule tests then lay tiles by hand, feed the mouse and call the
// match's rule operations directly, recording the sounds played and the
// messages shown.
#pragma once
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "FakeInputDevices.h"
#include "Input_Mouse.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_ScrollTextField.h"
#include "PAL_MessagePump.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace MatchTest {

/// The sounds played since the last clear, by file name.
inline std::vector<std::string> playedSounds;

inline void RecordSound(const Core::String& resourcePath)
{
    const std::string path(resourcePath.c_str());
    const size_t slash = path.find_last_of('\\');
    playedSounds.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
}

/// The window pixel (y from the bottom edge) at the centre of a board cell.
inline int CellPixelX(int column) { return BoardLeftPixel + BoardCellPixels * column + BoardCellPixels / 2; }
inline int CellPixelY(int row) { return BoardBottomPixel + BoardCellPixels * row + BoardCellPixels / 2; }

/// The log text of these messages appended to an empty log.
inline std::string Logged(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += "\n\n" + message;
    return text;
}

class MatchFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty()) << "the project's Resources folder was not found";
        PAL::SetResourceRoot(root.c_str());
        previousObserver_ = SetOneShotSoundObserver(&RecordSound);
        CreateApplication(application_, "");
        game_ = application_.GetAs<MyGame>();
        ASSERT_NE(game_, nullptr);
        game_->RequestLevelByName("level0");
        for (int frame = 0; frame < 10 && (level_ == nullptr || level_->hypnosHandCount < 5); ++frame) {
            RunFrame();
            level_ = dynamic_cast<LevelPlay*>(game_->CurrentLevel());
        }
        ASSERT_NE(level_, nullptr) << "the match level did not start";
        // The log the rules write to, in case the level's script made a
        // plain text in its place.
        if (FindScrollTextField("ScrollText") == nullptr) {
            Core::ObjectPtr log(CORE_NEW ScrollTextField());
            log.GetAs<ScrollTextField>()->ChangeName("ScrollText");
            MatchLayer()->InsertGameObject(log.GetAs<ScrollTextField>(), false, nullptr);
        }
        ClearRecords();
    }

    void TearDown() override
    {
        if (Engine::Application* application = application_.GetAs<Engine::Application>())
            application->Shutdown();
        application_ = nullptr;
        Script::ShutdownEngine();
        while (!PAL::PumpMessages()) {
        }
        Engine::Application::SetExitCode(0);
        SetOneShotSoundObserver(previousObserver_);
        PAL::SetResourceRoot(nullptr);
    }

    void RunFrame()
    {
        game_->BeginFrame();
        game_->Frame();
    }

    /// Forgets the sounds played and empties the message log.
    void ClearRecords()
    {
        playedSounds.clear();
        if (ScrollTextField* log = FindScrollTextField("ScrollText")) {
            log->ChangeText("");
            ScrollTextField::messageLineCount = 0;
        }
    }

    /// The message log's text.
    std::string LogText() const
    {
        const ScrollTextField* log = FindScrollTextField("ScrollText");
        return log != nullptr ? std::string(log->TextString().c_str()) : std::string("(no log)");
    }

    /// Lays a tile of kind for side with its first cell at (column, row).
    BoardTile* Lay(int32_t kind, int32_t side, int32_t column, int32_t row, int32_t orientation = 0)
    {
        BoardTile* saved = level_->newTile;
        if (kind <= KindSoldier)
            level_->CreateArchetypeTile(side, kind);
        else
            level_->CreateSymbolTile(side, kind);
        BoardTile* tile = level_->newTile;
        level_->newTile = saved;
        tile->orientation = orientation;
        tile->column = column;
        tile->row = row;
        tile->ChangeRotation(OrientationRotation(orientation));
        level_->board[BoardIndex(column, row)] = tile;
        if (kind <= KindSoldier) {
            const CellOffset second = SecondCellOffset(orientation);
            tile->secondColumn = column + second.dc;
            tile->secondRow = row + second.dr;
            level_->board[BoardIndex(tile->secondColumn, tile->secondRow)] = tile;
            tile->MoveTo(DominoCentre(column, row, orientation, 1280, 720));
        } else {
            tile->MoveTo(CellCentre(column, row, 1280, 720));
        }
        return tile;
    }

    /// Puts the mouse over a window pixel (y from the bottom) with the left
    /// (1) or right (2) button going down in this poll, or none (0).
    void Mouse(int x, int y, int button = 0)
    {
        input_.ReleaseAll();
        input_.MoveCursor(x, 719 - y);
        Input::Mouse::GetInstance()->Update();
        if (button != 0) {
            input_.Hold(button);
            Input::Mouse::GetInstance()->Update();
        }
    }

    /// The same over a level position (origin at the window centre, y up).
    void MouseAtLevel(float x, float y, int button = 0)
    {
        Mouse(static_cast<int>(x) + 640, static_cast<int>(y) + 360, button);
    }

    void ClickCell(int column, int row) { Mouse(CellPixelX(column), CellPixelY(row), 1); }

    /// Whether object has been taken off the screen.
    static bool IsGone(const Zorvel::GameObject* object)
    {
        return object == nullptr || object->IsDestroyRequested();
    }

    FakeInputDevices input_;
    Core::ObjectPtr application_;
    MyGame* game_ = nullptr;
    LevelPlay* level_ = nullptr;
    OneShotSoundObserver previousObserver_ = nullptr;
};

} // namespace MatchTest
