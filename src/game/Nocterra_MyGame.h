#pragma once
#include "Core_ObjectPtr.h"
#include "Engine_ApplicationSettings.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Game.h"

#include <cstdint>

class MyLevelFactory;

/// The game's script start-up, run in the main script state right after
/// Script::InitEngine (and again after every restart of the script engine):
/// runs the library scripts, registers the script classes in their fixed
/// order and then the function libraries "Game" (Get), "Time" (GetTime),
/// "HUD" (Get) and "Random" (SetSeed). Does nothing without a main state.
void GameScriptStartup();

/// The start-up record of the game: 1280 x 720, refresh rate 85, windowed,
/// vertical synchronisation on.
Engine::ApplicationSettings GameStartupSettings();

/// The level the game starts with: the level factory's index of the splash.
constexpr uint32_t GameStartingLevel = 5;

/// The game's application: the framework's Game at 60 locked frames per
/// second, master volume 1, titled "Nocterra" with the game's icon. It owns
/// the script engine: its destruction closes it, and loading a saved game
/// restarts it with the level-factory script before the game is read.
class MyGame : public Zorvel::Game {
public:
    /// The Game over factory (which it owns from now on), settings and the
    /// starting level, then the game's frame rate, volume, title and icon.
    MyGame(MyLevelFactory* factory, const Engine::ApplicationSettings& settings, uint32_t startingLevel);

    /// The script class's constructor: raises a script error and builds
    /// nothing (a second game would take the running one's window, input
    /// and renderer).
    explicit MyGame(lua_State* L);

    /// Closes the script engine, then the Game goes.
    ~MyGame() override;

    MyGame(const MyGame&) = delete;
    MyGame& operator=(const MyGame&) = delete;

    /// Restarts the script engine (start-up and level-factory script
    /// included), then reads the saved game.
    void Load(Core::File* file) override;

    /// Pushes a handle with the metatable "MyGame"; returns 1.
    int PushToScript(lua_State* L) override;

    /// Frames per second the game is locked to.
    static constexpr double FrameRate = 60.0;
    /// Physics units per world unit.
    static constexpr float PhysicsScale = 15.0f;
    /// Sweeps of the physics engine's constraint solver per step.
    static constexpr uint32_t SolverAccuracy = 150;
    /// The title of the game's window.
    static const char* const WindowTitle;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<MyGame> ScriptMethods[];

private:
    // The factory the Game owns, held here too so that it outlives the
    // script engine's shutdown in the destructor.
    Core::ObjectPtr factory_;
    // This game turned deferred texture decoding on (and turns it off).
    bool defersTextureDecoding_ = false;
};
