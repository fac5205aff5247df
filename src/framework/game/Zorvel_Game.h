#pragma once
#include "Collision2D_AssetRef.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_RenderingApplication.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ReplayFrame.h"
#include "Zorvel_ZorBroadcast.h"

#include <cstdint>
#include <memory>
#include <vector>

class LuaScript;
class SoundEngine;

namespace Collision2D { class CollisionActor; class CollisionEngine; struct DGEO_C; }
namespace Core { class DiskFile; class MemoryFile; }
namespace Physics2D { class PhysicsEngine; }
namespace Engine { class SceneGraph; }
namespace GUI { class HUD; }

namespace Zorvel {

class Level;
class LevelFactory;
class NetMessage;
class ZorNet;
class GameNetObjectHooks;
class ZorPlayer;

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

    /// The drawing that ends Update: the window cleared when the level asks
    /// for it (by the fast draw route, unless a viewport drawn covers the
    /// window and clears it again), the level's viewports and the HUD.
    void Draw(float dt);

    /// Deletes the HUD, shuts the network down, ends and releases the
    /// level, frees the collision assets, drops the factory, deletes the
    /// engines and the managed objects.
    void Shutdown() override;

    /// The display is gone and the process ends: the sound output is closed
    /// (its thread stopped, the device released), so that nothing is left
    /// playing into a device the process no longer serves.
    void OnDisplayLost() override;

    /// The host's engines (null once Shutdown has deleted them).
    Collision2D::CollisionEngine* GetCollisionEngine() override { return collisionEngine_; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return physicsEngine_; }
    /// The layer calls of the host, handed to the object's layer.
    void EraseGameObject(Core::Object* layer, GameObject* object) override;
    void RenameIndex(Core::Object* layer, GameObject* object, const Core::String& oldName,
                     const Core::String& newName) override;
    /// The network object, for the game objects.
    ZorNet* GetNetwork() override { return network_; }
    /// The sound engine, for the Sounds and the JukeBox.
    ::SoundEngine* GetSoundEngine() override { return soundEngine_; }
    /// The z order of a Zorvel::Layer (0 for anything else), and that of the
    /// sound listener camera's layer (0 without one).
    float LayerDepth(Core::Object* layer) override;
    float ListenerDepth() override;
    /// The level services of the host: viewports of the current level and
    /// their cameras' view volumes, layers, the collision assets.
    Core::Object* ViewportAt(int32_t index) override;
    bool ViewportFrustum(Core::Object* viewport, Math::Frustum& frustum) override;
    uint32_t LayerCount() override;
    Core::Object* LayerAt(uint32_t index) override;
    GameObject* FindLayerObject(Core::Object* layer, uint32_t id) override;
    void InsertGameObject(Core::Object* layer, GameObject* object) override;
    void ListCollisionAssets(std::vector<Collision2D::CollisionActor*>& list) override;
    void HoldUntilLevelEnds(Core::Object* object) override;

    /// Empty hook: the frame had to create the current level.
    virtual void OnGameStarted() {}
    /// Empty hook: called once, in Shutdown.
    virtual void OnGameEnded() {}
    /// Empty hook: every updated frame, before the level passes.
    virtual void OnPreUpdate(float) {}
    /// Empty hook: after the collision step.
    virtual void OnPostCollision(float) {}

    // ---- Network hooks (called during the network update) ----------------
    /// A player asks to join this host; true accepts.
    virtual bool OnJoinRequest(ZorPlayer*) { return true; }
    /// The answer to this peer's join request: 0 accepted, else the
    /// negative refusal reason.
    virtual void OnJoinResult(int) {}
    virtual void OnSessionJoined() {}
    virtual void OnSessionHosted() {}
    virtual void OnSessionEnded() {}
    virtual void OnPlayerAdded(ZorPlayer*) {}
    virtual void OnPlayerRemoved(ZorPlayer*) {}
    virtual void OnTextMessage(ZorPlayer*, const Core::String&) {}
    virtual void OnDataMessage(ZorPlayer*, int, int, const void*) {}

    /// Restitution and friction a contact gets unless FilterContact
    /// changes them.
    static constexpr float DefaultRestitution = 0.3f;
    static constexpr float DefaultFriction = 0.5f;

    /// Hook called once per contact point that becomes a physics contact:
    /// a is the object whose body responds, b the other object (null for a
    /// static circle or segment). It may change restitution and friction,
    /// make the contact one-way (SetOneWayContact) or veto it by returning
    /// false. This one sets 0.3 and 0.5 and returns true.
    virtual bool FilterContact(GameObject* a, GameObject* b, float& restitution, float& friction);

    /// The physics engine's contact-list callback: turns this step's
    /// collision contacts of every object carrying a rigid body into
    /// physics contacts added to engine (see the source).
    static void BuildPhysicsContacts(Physics2D::PhysicsEngine* engine, void* data);

    /// The process-wide one-way flag: cleared before every FilterContact
    /// call; when the hook sets it, a contact between two objects moves
    /// only the first.
    static uint8_t OneWayContact() { return oneWayContact_; }
    static void SetOneWayContact(uint8_t oneWay) { oneWayContact_ = oneWay; }

    /// Pending file operations: at most one waits for the next update; a
    /// request replaces an earlier one.
    static constexpr uint32_t NoFileOperation = 0;
    static constexpr uint32_t SaveOperation = 1;
    static constexpr uint32_t LoadOperation = 2;
    static constexpr uint32_t WriteReplayDataOperation = 3;
    static constexpr uint32_t StartReplayOperation = 4;

    /// Saves the game as name in the "Saves" folder at the next update;
    /// ignored during a network game.
    void RequestSave(const Core::String& name);
    /// Loads the game saved as name at the next update; ignored during a
    /// network game.
    void RequestLoad(const Core::String& name);
    /// Writes the recorded replay frames to path at the next update;
    /// ignored during a network game.
    void RequestReplayDataWrite(const Core::String& path);
    /// Reads the replay frames from path at the next update, then saves the
    /// save path and loads the load path; ignored during a network game.
    void RequestReplayStart(const Core::String& path);

    uint32_t PendingFileOperation() const { return pendingFileOperation_; }
    const Core::String& SavePath() const { return savePath_; }
    const Core::String& LoadPath() const { return loadPath_; }
    /// The file a save or load is writing or reading; null otherwise.
    Core::DiskFile* CurrentFile() const { return currentFile_; }

    /// Carries out a pending save, load or replay start's state exchange.
    void PerformFileOperation();

    /// The whole game state: collision assets, collision engine, the
    /// current level with its layers and objects, the frame and level
    /// bookkeeping, HUD, window title, listener camera, object id counter,
    /// the physics engine and the random generator.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a game that ResetForLoad has emptied.
    void Load(Core::File* file) override;

    /// Appends the name of every file in the "Saves" folder (no folders).
    void ListSaveDirectory(std::vector<Core::String>& names) const;
    /// The saved games: every file of the "Saves" folder that is not part
    /// of a replay, sorted by name.
    void GetSavedGames(std::vector<Core::String>& names) const;
    /// The replays: the name of every "_replayData" file less that suffix,
    /// sorted by name.
    void GetReplayFiles(std::vector<Core::String>& names) const;

    /// Starts recording input under name: the starting state is saved as
    /// name + "_gameSaved" at the next update. Ignored while replaying.
    void ReplayRecordingStart(const Core::String& name);
    /// Stops recording; the frames are written as name + "_replayData" at
    /// the next update. Ignored unless recording.
    void ReplayRecordingStop();
    /// Plays the replay name back from the next update on, after saving the
    /// current state as "gameSaved_OnReplayStart".
    void ReplayStart(const Core::String& name);
    /// Ends a replay; the state from before it is loaded at the next update.
    void ReplayStop();
    bool IsRecording() const { return recording_; }
    bool IsReplaying() const { return replaying_; }
    const Core::String& ReplayName() const { return replayName_; }
    int32_t ReplayPosition() const { return replayPosition_; }
    const std::vector<ReplayFrame>& ReplayFrames() const { return replayFrames_; }

    /// Appends this frame's changed input and time step to the recording.
    void RecordReplayFrame(float dt);
    /// Feeds the next recorded frame into the devices and dt; the stop key
    /// or the end of the frames stops the replay.
    void FeedReplayFrame(float& dt);
    /// Writes the recorded frames to the replay name.
    void WritePendingReplayData();
    /// Reads the frames of the replay name; a file that does not open, or
    /// does not read whole, cancels the replay.
    void ReadPendingReplayData();
    /// Writes the frame count and every recorded frame.
    void WriteReplayFrames(Core::File& file) const;
    /// Appends the frames the file holds; false when it does not read whole
    /// (nothing appended then).
    bool ReadReplayFrames(Core::File& file);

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
    /// A client in a network game tells the host it loaded the level (the
    /// host answers with the snapshot of the networked objects).
    void AnnounceLevelLoaded();

    /// The teardown before a load: the level switch without a new level.
    void ResetForLoad();

    /// A debugging aid: adds to the current level's layer of layerIndex one
    /// Line per line of the grid of the collision layer of the same index.
    void ShowCollisionGrid(uint32_t layerIndex);

    /// Deletes every asset with its animations and their frames and empties
    /// the list (what a counted holder still holds is left to it).
    void FreeCollisionAssets();
    /// Appends a collision asset; the Game owns it from then on.
    void AddCollisionAsset(Collision2D::CollisionActor* asset);
    /// Copies the asset pointers into list (which keeps its earlier
    /// entries); an asset that a counted holder has deleted meanwhile is
    /// null there, so that the others keep their places.
    void CopyCollisionAssets(std::vector<Collision2D::CollisionActor*>& list) const;

    // ---- Network glue -----------------------------------------------------
    /// Restarts the network as a client listening for sessions of networkId;
    /// true when it started.
    bool NetworkStart(const Core::String& networkId);
    /// Restarts a started network as the host of a session and hosts it with
    /// the host's own player; false without a prior NetworkStart.
    bool HostNetworkGame(const Core::String& sessionName, const Core::String& playerName,
                         const Core::String& password, uint32_t maxPlayers);
    /// Joins the session of the record.
    bool JoinNetworkGame(const Core::String& playerName, const ZorBroadcast& session, const Core::String& password);
    /// Shuts the network down; true when one was running.
    bool NetworkShutdown();
    /// Rebuilds the online sessions: the discovered sessions whose network
    /// id is ours.
    void RefreshOnlineSessions();
    uint32_t OnlineSessionsCount() const { return static_cast<uint32_t>(onlineSessions_.size()); }
    /// Copies the session at index into session; false (session untouched)
    /// outside the list.
    bool GetOnlineSession(uint32_t index, ZorBroadcast& session) const;
    /// The network object's event callback: calls the hook of the event's
    /// kind on the Game; false without a Game, or the join request's answer.
    static bool OnNetworkEvent(NetMessage* event);

    // ---- Managed objects -----------------------------------------------------
    /// Hands object to the Game under name, held by a counted reference
    /// until Shutdown: it lives on while a layer or another owner still
    /// holds it. False, and nothing handed over, for the Game itself; an
    /// object handed over already keeps its first name.
    bool AddManagedObject(Core::Object* object, const Core::String& name);
    size_t ManagedObjectCount() const { return managedObjects_.size(); }
    Core::Object* ManagedObjectAt(size_t index) const { return managedObjects_[index].Get(); }
    const Core::String& ManagedObjectName(size_t index) const { return managedObjectNames_[index]; }

    // ---- Script methods (the Game is already removed from the stack) ---------
    /// The script methods in their fixed order; the game's subclass repeats
    /// them at the head of its own table (ZORVEL_GAME_SCRIPT_METHODS).
    static const Script::MethodEntry<Game> ScriptMethods[];
    int ScriptObjectFunction(lua_State* L);
    int ScriptSetTitle(lua_State* L);
    int ScriptGetTitle(lua_State* L);
    int ScriptSetIcon(lua_State* L);
    int ScriptGetIcon(lua_State* L);
    int ScriptGetDirectory(lua_State* L);
    int ScriptGetExecutableName(lua_State* L);
    int ScriptGetExecutableNameNoExtension(lua_State* L);
    int ScriptGetCurrentLevel(lua_State* L);
    int ScriptGetCurrentLevelIndex(lua_State* L);
    int ScriptGetLevelsCount(lua_State* L);
    int ScriptGoToLevel(lua_State* L);
    int ScriptGoToNextLevel(lua_State* L);
    int ScriptGoToPreviousLevel(lua_State* L);
    int ScriptGoToLastLevel(lua_State* L);
    int ScriptGoToFirstLevel(lua_State* L);
    int ScriptGoToStartingLevel(lua_State* L);
    int ScriptRestartLevel(lua_State* L);
    int ScriptSave(lua_State* L);
    int ScriptLoad(lua_State* L);
    int ScriptGetCollisionEngine(lua_State* L);
    int ScriptGetPhysicsEngine(lua_State* L);
    int ScriptGetSoundEngine(lua_State* L);
    int ScriptGetNetworkEngine(lua_State* L);
    int ScriptGetSceneGraph(lua_State* L);
    int ScriptSetMasterVolume(lua_State* L);
    int ScriptGetMasterVolume(lua_State* L);
    int ScriptGetResolutionWidth(lua_State* L);
    int ScriptGetResolutionHeight(lua_State* L);
    int ScriptAddCollisionAssets(lua_State* L);
    int ScriptGetCollisionAssets(lua_State* L);
    int ScriptNetworkStart(lua_State* L);
    int ScriptNetworkShutdown(lua_State* L);
    int ScriptHostNetworkGame(lua_State* L);
    int ScriptJoinNetworkGame(lua_State* L);
    int ScriptIsNetworkGame(lua_State* L);
    int ScriptIsServer(lua_State* L);
    int ScriptGetOnlineSessionsCount(lua_State* L);
    int ScriptGetOnlineSession(lua_State* L);
    int ScriptReplayRecordingStart(lua_State* L);
    int ScriptReplayRecordingStop(lua_State* L);
    int ScriptReplayStart(lua_State* L);
    int ScriptReplayStop(lua_State* L);
    int ScriptSetDesiredFrameRate(lua_State* L);
    int ScriptLockFrameRate(lua_State* L);
    int ScriptIsFrameRateLocked(lua_State* L);
    int ScriptGetDesiredFrameRate(lua_State* L);
    int ScriptGetCurrentFrameRate(lua_State* L);
    int ScriptGetKeyboard(lua_State* L);
    int ScriptGetMouse(lua_State* L);
    int ScriptSetVSync(lua_State* L);
    int ScriptIsVSync(lua_State* L);
    int ScriptToggleFullScreen(lua_State* L);
    int ScriptIsFullScreen(lua_State* L);
    int ScriptAutoToggleFullScreen(lua_State* L);
    int ScriptExit(lua_State* L);
    int ScriptGetReplayFiles(lua_State* L);
    int ScriptGetSavedGames(lua_State* L);
    int ScriptSetOneWayCollision(lua_State* L);
    int ScriptAddManagedObject(lua_State* L);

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
    // What scripts made for the level that ends goes: what the Game held
    // for them and what they never placed.
    void LetGoOfLevelObjects();
    // The level of index that the factory builds: the game's own, whatever
    // scripts the factory runs.
    Level* BuildLevel(LevelFactory& factory, uint32_t index);
    // Whether a viewport the level draws covers the whole window.
    bool WindowCoveredBy(const Level& level);
    // Calls the hook of a network event; the event's answer.
    bool DispatchNetworkEvent(NetMessage* event);
    // The engines handed to scripts are marked live while the Game owns
    // them, so that a handle kept past their deletion raises an error.
    static void ForgetScriptHandles(const void* engine);

    // The file operations of PerformFileOperation.
    void PerformSave();
    // Writes the game's state (Save) to the file at path, in place of any
    // file there, or reports why it could not. A state nested deeper than
    // Core::File::MaxReadDepth is not written, as it could not be loaded.
    void WriteStateFile(const Core::String& path);
    // Tells the player that the file at path was not written, and why;
    // whatever file was there is unchanged.
    static void ReportUnwrittenFile(const Core::String& path, const char* reason);
    void PerformLoad();
    void PerformReplayStartExchange();
    // Loads from file into a game emptied by ResetForLoad; when the file
    // turns out unreadable, the state in backup is loaded back instead, and
    // when that does not read whole either, the level the game ran starts
    // afresh from the level factory.
    void LoadOrRestore(Core::File& file, const Core::MemoryFile& backup);
    // Empties the game and starts the level of levelIndex as a level
    // switch does, with a new physics engine of the solver accuracy the game
    // had before the load. The resolution, window title and recording state
    // stay the game's: no refused file changed them.
    void StartLevelAfresh(uint32_t levelIndex, uint32_t startingLevelIndex, uint32_t accuracy);
    // Whether a load from file left a complete game behind.
    bool LoadSucceeded(const Core::File& file) const;
    // The path of name in the "Saves" folder.
    static Core::String SavesPath(const Core::String& name);
    // Creates the "Saves" folder when it is missing.
    static void EnsureSavesFolder();
    // The steps of the bridge from collision contacts to physics contacts.
    void AddPairContacts(Physics2D::PhysicsEngine& engine, GameObject& a, const Collision2D::DGEO_C& record);
    void AddPairPoints(Physics2D::PhysicsEngine& engine, GameObject& a, GameObject* b,
                       const Math::Point2D& referenceA, const Math::Point2D& referenceB, float penetration,
                       const Math::Vector2D* points, const Math::Vector2D* normals, uint32_t count);
    void AddStaticContacts(Physics2D::PhysicsEngine& engine, GameObject& a, const Math::Point2D& position,
                           float penetration, const Math::Vector2D* points, const Math::Vector2D* normals,
                           uint32_t count);
    // The game-wide fields of a saved game, held until the whole file has
    // read.
    struct SavedGameFields {
        double previousFrameDuration = 0.0;
        int32_t resolutionWidth = 0;
        int32_t resolutionHeight = 0;
        uint32_t currentLevelIndex = 0;
        uint32_t startingLevelIndex = 0;
        uint32_t requestedLevelIndex = 0;
        bool levelSwitchPending = false;
        uint8_t oneWayContact = 0;
        bool recording = false;
        Core::String title;
        uint32_t idCounter = 0;
        uint32_t randomState = 0;
    };
    // Makes the fields of a saved game that read whole the game's own.
    void ApplySavedGameFields(const SavedGameFields& fields);
    // Replaces the physics engine with the one the file holds; false (and
    // a fresh engine) when it holds none.
    bool ReadPhysicsEngine(Core::File& file);
    // Re-links the loaded physics engine's bodies to their objects.
    void RelinkRigidBodies();
    // Makes every object of the level the owner of the collision object its
    // collision id names.
    void RelinkCollisionOwners();
    // Every object of every layer of the current level, layers in order,
    // each layer's objects in ascending id, then those queued to join it.
    void CollectLevelObjects(std::vector<GameObject*>& objects) const;

    static uint8_t oneWayContact_;

    LuaScript* script_ = nullptr;
    // Counted: a managed object goes when its last holder lets it go.
    std::vector<Core::ObjectPtr> managedObjects_;
    // What scripts made for the level and nothing else need hold (the
    // animations sprites are built from), let go when the level ends.
    std::vector<Core::ObjectPtr> heldUntilLevelEnds_;
    std::vector<Core::String> managedObjectNames_;
    Core::ObjectPtr levelFactory_;
    Core::ObjectPtr sceneGraph_;
    Collision2D::CollisionEngine* collisionEngine_ = nullptr;
    Physics2D::PhysicsEngine* physicsEngine_ = nullptr;
    ::SoundEngine* soundEngine_ = nullptr;
    ZorNet* network_ = nullptr;
    /// What the network needs of this game's objects, layers and levels.
    std::unique_ptr<GameNetObjectHooks> networkHooks_;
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
    Core::String savePath_;
    Core::String loadPath_;
    Core::DiskFile* currentFile_ = nullptr;
    bool recording_ = false;
    bool replaying_ = false;
    std::vector<ReplayFrame> replayFrames_;
    Core::String replayName_;
    int32_t replayPosition_ = 0;
    // A script may also give an asset to a counted holder, which deletes it
    // when it lets go: the list finds such an asset gone.
    std::vector<Collision2D::AssetRef<Collision2D::CollisionActor>> collisionAssets_;
    std::vector<ZorBroadcast> onlineSessions_;
    bool loadComplete_ = false; // whether the latest Load read a whole game
    GUI::HUD* hud_ = nullptr;
};

} // namespace Zorvel
