#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_RenderingApplication.h"
#include "Zorvel_ObjectHost.h"

#include <cstdint>
#include <vector>

class LuaScript;
class SoundEngine;

namespace Collision2D { class CollisionEngine; }
namespace Physics2D { class PhysicsEngine; }
namespace Engine { class SceneGraph; }
namespace GUI { class HUD; }

namespace Zorvel {

class Level;
class LevelFactory;
class ZorNet;

/// The framework's application object: it owns the scene graph, the
/// collision, physics and sound engines, the network object, the HUD, the
/// level factory and the current level, and drives one frame of them in a
/// fixed order. Requests to change the level only record a target that the
/// next frame's update carries out. The full constructor installs it as the
/// host through which game objects reach the engines.
class Game : public Engine::RenderingApplication, public ObjectHost {
public:
    /// Builds the rendering application from settings, then the HUD, the
    /// scene graph and the engines; keeps a reference to factory. A starting
    /// index that is not below the factory's level count becomes 0. Records
    /// this Game as the instance.
    Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, uint32_t startingLevel);

    /// A Game that is never driven (a script value): 800 x 600, windowed, no
    /// HUD, no scene graph, no engines, no factory; not the instance.
    Game();

    /// Deletes the HUD when Shutdown has not, drops the level, the scene
    /// graph and the factory.
    ~Game() override;

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// The Game's own script: always null.
    LuaScript* GetScript() override { return script_; }

    /// Pushes a handle with the metatable "Game"; returns 1.
    int PushToScript(lua_State* L) override;

    /// The frame driver: creates and starts the current level when there is
    /// none; then, with the previous frame's duration as the time step, runs
    /// Update when that step is not 0.
    void Frame() override;

    /// One frame's work in its fixed order (see the steps in the source).
    virtual void Update(float dt);

    /// Deletes the HUD, shuts the network down, ends and releases the
    /// level, frees the collision assets, drops the factory, deletes the
    /// engines and the managed objects.
    void Shutdown() override;

    /// The host's engines (null once Shutdown has deleted them).
    Collision2D::CollisionEngine* GetCollisionEngine() override { return collisionEngine_; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return physicsEngine_; }
    /// The layer calls of the host, handed to the object's layer.
    void EraseGameObject(Core::Object* layer, GameObject* object) override;
    void RenameIndex(Core::Object* layer, GameObject* object, const Core::String& oldName,
                     const Core::String& newName) override;

    /// Empty hook: the frame had to create the current level.
    virtual void OnGameStarted() {}
    /// Empty hook: called once, in Shutdown.
    virtual void OnGameEnded() {}
    /// Empty hook: every updated frame, before the level passes.
    virtual void OnPreUpdate(float) {}
    /// Empty hook: after the collision step.
    virtual void OnPostCollision(float) {}

    /// The Game made by the full constructor (the last one made).
    static Game* Instance();

    /// The same as Instance; the count is left alone: the main function's
    /// reference keeps the Game alive.
    static Game* CountedInstance();

    Collision2D::CollisionEngine* CollisionEngine() const { return collisionEngine_; }
    Physics2D::PhysicsEngine* PhysicsEngine() const { return physicsEngine_; }
    ::SoundEngine* SoundEngine() const { return soundEngine_; }
    ZorNet* NetworkEngine() const { return network_; }
    Engine::SceneGraph* SceneGraph() const;
    GUI::HUD* HUD() const { return hud_; }
    /// The current level; null before the first frame.
    Level* CurrentLevel() const;
    uint32_t CurrentLevelIndex() const { return currentLevelIndex_; }
    uint32_t StartingLevelIndex() const { return startingLevelIndex_; }
    int ResolutionWidth() const { return resolutionWidth_; }
    int ResolutionHeight() const { return resolutionHeight_; }

    /// The factory's level count; 0 without a factory.
    uint32_t LevelsCount() const;

    /// True while a network game runs; true when this peer is its host.
    bool IsNetworkActive() const;
    bool IsNetworkServer() const;

    /// Requests the level of index: when it is below the level count, the
    /// next update switches to it and the index is returned; otherwise
    /// nothing changes and the count is returned.
    uint32_t RequestLevel(uint32_t index);

    /// Requests the level the factory knows by name; unknown names change
    /// nothing.
    void RequestLevelByName(const Core::String& name);

    /// Requests the next level; nothing on the last one.
    void GoToNextLevel();
    /// Requests the previous level; nothing on level 0.
    void GoToPreviousLevel();
    void GoToLastLevel();
    void GoToFirstLevel();
    void GoToStartingLevel();
    /// Requests a fresh level of the current index.
    void RestartLevel();

    /// Whether a level switch waits for the next update.
    bool IsLevelSwitchPending() const { return levelSwitchPending_; }

    /// Carries out a pending level switch.
    void ProcessLevelSwitch();

    /// The teardown before a load: the level switch without a new level.
    void ResetForLoad();

    /// A debugging aid: adds to the current level's layer of layerIndex one
    /// Line per line of the grid of the collision layer of the same index.
    void ShowCollisionGrid(uint32_t layerIndex);

    /// Frees the sprite collision assets built by scripts.
    void FreeCollisionAssets();

    /// The executable's directory (the resource root), without a trailing
    /// separator.
    static Core::String Directory();
    /// The executable's file name.
    static Core::String ExecutableName();
    /// The executable's file name less a final ".exe" (compared exactly, so
    /// ".EXE" stays); any other name whole.
    static Core::String ExecutableNameNoExtension();
    /// name less a final ".exe" (compared exactly); any other name whole.
    static Core::String StripExeExtension(const Core::String& name);

    /// The rendering window's title and icon; the icon path goes to the
    /// window unchanged.
    void SetWindowTitle(const Core::String& title);
    Core::String GetWindowTitle();
    void SetWindowIcon(const Core::String& path);
    Core::String GetWindowIcon();

    /// Sets the sound listener's gain, clamped to 0..10.
    void SetMasterGain(float gain);
    /// The sound listener's gain (1 without a sound engine).
    float MasterGain() const;

protected:
    /// The Game that Instance answers.
    static Game* instance_;

private:
    // The level switch's teardown shared with the load reset.
    void TearDownLevel();

    LuaScript* script_ = nullptr;
    std::vector<Core::Object*> managedObjects_;
    std::vector<Core::String> managedObjectNames_;
    Core::ObjectPtr levelFactory_;
    Core::ObjectPtr sceneGraph_;
    Collision2D::CollisionEngine* collisionEngine_ = nullptr;
    Physics2D::PhysicsEngine* physicsEngine_ = nullptr;
    ::SoundEngine* soundEngine_ = nullptr;
    ZorNet* network_ = nullptr;
    Core::ObjectPtr currentLevel_;
    double frameStartTime_ = 0.0;
    double previousFrameDuration_ = 0.0;
    int32_t resolutionWidth_ = 0;
    int32_t resolutionHeight_ = 0;
    uint32_t currentLevelIndex_ = 0;
    uint32_t startingLevelIndex_ = 0;
    uint32_t requestedLevelIndex_ = 0;
    bool levelSwitchPending_ = false;
    uint32_t pendingFileOperation_ = 0;
    GUI::HUD* hud_ = nullptr;
};

} // namespace Zorvel
