#pragma once
// The real game for the benchmarks that run it: the game in this process as
// the executable builds it, and a match filled as it stands while a player
// thinks.
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MatchScene.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_TransitionSprite.h"
#include "PAL_MessagePump.h"
#include "Renderer_IRenderer.h"
#include "Zorvel_Level.h"

#include "BenchResources.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace Bench {

/// The game in this process, as the executable builds it, with its
/// level-factory script and Resources and its frame-rate lock off.
class GameInProcess {
public:
    GameInProcess()
    {
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
        FindResources("Animations");
        CreateApplication(application_, "");
        game_ = application_.GetAs<MyGame>();
        if (game_ != nullptr)
            game_->LockFrameRate(false);
    }

    ~GameInProcess()
    {
        if (game_ != nullptr)
            game_->Shutdown();
        application_.Reset();
        Script::ShutdownEngine();
    }

    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    bool Ready() const { return game_ != nullptr; }

    /// One whole frame: update, drawing, present, then the window's messages.
    void Frame()
    {
        game_->BeginFrame();
        game_->Frame();
        game_->EndFrame();
        PAL::PumpMessages();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::string LevelName() const
    {
        const Zorvel::Level* level = game_->CurrentLevel();
        return level != nullptr ? level->Name().c_str() : "";
    }

    /// Requests the screen and runs the frame that switches to it.
    bool Switch(const char* name)
    {
        game_->RequestLevelByName(name);
        Frame();
        return LevelName() == name;
    }

    /// Switches to the screen and lets it settle.
    bool Show(const char* name)
    {
        game_->RequestLevelByName(name);
        Frames(3);
        return LevelName() == name;
    }

    Zorvel::Level* CurrentLevel() const { return game_->CurrentLevel(); }

    /// The game itself.
    MyGame& Game() const { return *game_; }

    /// Draws the frames from now on by the route.
    void DrawBy(Renderer::DrawRoute route) { game_->GetRenderer()->SetDrawRoute(route); }

private:
    Core::ObjectPtr application_;
    MyGame* game_ = nullptr;
};

/// Twelve dominoes in columns 0-3 and twelve symbols and elements in
/// columns 4-5, sides alternating.
inline void FillBoard(LevelPlay& match)
{
    for (int32_t column = 0; column < 4; ++column) {
        for (int32_t row = 1; row < BoardSide; row += 2) {
            match.CreateArchetypeTile((column + row) % 2, (column * 3 + row) % 10);
            BoardTile* domino = match.newTile;
            domino->column = column;
            domino->row = row;
            domino->secondColumn = column;
            domino->secondRow = row - 1;
            domino->MoveTo(DominoCentre(column, row, 0, 1280, 720));
            match.board[BoardIndex(column, row)] = domino;
            match.board[BoardIndex(column, row - 1)] = domino;
        }
    }
    for (int32_t column = 4; column < BoardSide; ++column) {
        for (int32_t row = 0; row < BoardSide; ++row) {
            match.CreateSymbolTile((column + row) % 2, KindFire + (column * 6 + row) % 13);
            BoardTile* tile = match.newTile;
            tile->column = column;
            tile->row = row;
            tile->MoveTo(CellCentre(column, row, 1280, 720));
            match.board[BoardIndex(column, row)] = tile;
        }
    }
    match.newTile = nullptr;
}

/// A dealt match past its hand-over banner, in card selection, with both
/// hands of twelve cards and the board FillBoard lays.
inline void FillMatch(LevelPlay& match)
{
    match.actionCode = SelectCard;
    RemoveDisplayObject(match.turnBanner);
    RemoveDisplayObject(match.turnVeil);
    match.turnBanner = match.turnVeil = nullptr;
    while (match.hypnosHandCount < HandCapacity)
        match.DrawCardHypnos();
    while (match.epialesHandCount < HandCapacity)
        match.DrawCardEpiales();
    FillBoard(match);
}

} // namespace Bench
