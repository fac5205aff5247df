// Rule tests on a dealt match: tiles are laid by hand, the mouse is fed and
// polled between calls, and the match's rule operations are called
// directly, with the sounds played and the messages shown recorded.
#pragma once
#include "Input_Mouse.h"
#include "MatchTestSupport.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_ScrollTextField.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace RulesTest {

using MatchTest::CellPixelX;
using MatchTest::CellPixelY;
using MatchTest::playedSounds;

/// The log text of these messages appended to an empty log.
inline std::string Logged(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += "\n\n" + message;
    return text;
}

class RulesFixture : public MatchTest::MatchFixture {
public:
    void SetUp() override
    {
        MatchTest::MatchFixture::SetUp();
        if (IsSkipped())
            return;
        Start();
        Frame();
        level_ = &Match();
        ASSERT_EQ(level_->hypnosHandCount, 5) << "the match was not dealt";
        ClearRecords();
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

    /// Lays a tile as the one just laid, with its candidates, in the state
    /// of that action code.
    BoardTile* LayAsNew(int32_t kind, int32_t side, int32_t column, int32_t row, int32_t orientation,
                        std::initializer_list<BoardTile*> candidates, int32_t code)
    {
        BoardTile* laid = Lay(kind, side, column, row, orientation);
        level_->newTile = laid;
        int32_t entry = 0;
        for (BoardTile* candidate : candidates)
            level_->neighbourTiles[entry++] = candidate;
        level_->actionCode = code;
        return laid;
    }

    /// Puts the mouse over a window pixel (y from the bottom) with the left
    /// (1) or right (2) button going down in this poll, or none (0).
    void Mouse(int x, int y, int button = 0)
    {
        input_.ReleaseAll();
        MoveMouse(x, y);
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

    LevelPlay* level_ = nullptr;
};

} // namespace RulesTest
