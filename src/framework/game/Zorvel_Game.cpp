/*
 * Runs the game loop over the current level. The constructor starts the sound output, builds the
 * HUD, scene graph and the collision, physics, sound and network engines, and makes this both the
 * instance and the current object host. Frame builds the first level when there is none, turns the
 * measured length of the previous frame into the dt passed to Update, and Update runs one frame in
 * a fixed order ending with drawing. Level changes are only requested by RequestLevel and its
 * helpers, and ProcessLevelSwitch carries them out at the start of the next Update through
 * TearDownLevel. Shutdown nulls every engine it deletes, so a destructor that follows deletes only
 * null pointers.
 */
#include "Zorvel_Game.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionEngine.h"
#include "Core_MakerScope.h"
#include "Core_ScriptHandle.h"
#include "Core_Startup.h"
#include "Engine_SceneGraph.h"
#include "Gui_HUD.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"
#include "PAL_Window.h"
#include "Physics2D_PhysicsEngine.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureRegistry.h"
#include "Sound_Engine.h"
#include "Zorvel_Camera.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_Line.h"
#include "Zorvel_Sound.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Viewport.h"
#include "Zorvel_GameNetObjectHooks.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <cstdio>

namespace Zorvel {

namespace {

// Without an output device the game runs silent; it says so once.
void ReportNoSoundDevice()
{
    // A process-wide flag: the message is written to stderr on the first failure only, however
    // many games fail to open sound.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fputs("Sound: no output device could be opened; the game runs without sound\n", stderr);
}

// Starts opening the sound output, which the sound engine takes once the
// window and the renderer are made: the two openings overlap. The video
// subsystem starts first, while this is the only thread: its start may fork
// a helper (the session bus's autolaunch, where no bus address is set), and
// a child forked while the sound thread held a lock (the allocator's) would
// wait for it for ever, and the start with it.
const Engine::ApplicationSettings& PrepareSoundOutput(const Engine::ApplicationSettings& settings)
{
    // Called inside the base-class initialiser, so video and the sound output start before
    // RenderingApplication's constructor runs.
    PAL::StartVideo();
    ::SoundEngine::PrepareOutput();
    return settings;
}

} // namespace

Game* Game::instance_ = nullptr;

Game::Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, uint32_t startingLevel)
    : Engine::RenderingApplication(PrepareSoundOutput(settings))
{
    hud_ = CORE_NEW GUI::HUD();
    instance_ = this;
    ObjectHost::SetCurrent(this);
    levelFactory_ = factory;
    frameStartTime_ = Core::GetTime();
    previousFrameDuration_ = 0.0;
    sceneGraph_ = CORE_NEW Engine::SceneGraph(GetRenderer());
    // levelFactory_ is set just above, so LevelsCount sees the factory; an index beyond the last
    // level falls back to 0, so with 5 levels a starting level of 7 gives 0.
    startingLevelIndex_ = startingLevel < LevelsCount() ? startingLevel : 0;
    currentLevelIndex_ = startingLevelIndex_;
    collisionEngine_ = CORE_NEW Collision2D::CollisionEngine();
    physicsEngine_ = CORE_NEW Physics2D::PhysicsEngine();
    // The physics engine calls BuildPhysicsContacts with this Game as its data when it updates its
    // contact list.
    physicsEngine_->SetContactListUpdate(&BuildPhysicsContacts);
    physicsEngine_->SetContactListUpdateData(this);
    soundEngine_ = CORE_NEW ::SoundEngine();
    // A failed start is only reported: the engine is kept, and later calls still go to it.
    if (!soundEngine_->Initialize(-1, 30))
        ReportNoSoundDevice();
    soundEngine_->SetDistanceModel(2);
    network_ = CORE_NEW ZorNet();
    // The hooks are owned here through unique_ptr; the network engine only gets the raw pointer.
    networkHooks_ = std::make_unique<GameNetObjectHooks>(*this);
    network_->SetObjectHooks(networkHooks_.get());
    resolutionWidth_ = settings.width;
    resolutionHeight_ = settings.height;
}

// Sets only the resolution: it builds no engine or HUD, and it does not become Instance or the
// current object host.
Game::Game() : Engine::RenderingApplication(Engine::ApplicationSettings(800, 600))
{
    resolutionWidth_ = 800;
    resolutionHeight_ = 600;
}

Game::~Game()
{
    delete hud_;
    hud_ = nullptr;
    currentLevel_ = nullptr;
    sceneGraph_ = nullptr;
    levelFactory_ = nullptr;
    // Shutdown deletes the engines; a Game destroyed without it frees them
    // here so that nothing leaks.
    FreeCollisionAssets();
    LetGoOfLevelObjects();
    // Each engine's live-object registration is dropped before that engine is deleted.
    ForgetScriptHandles(network_);
    ForgetScriptHandles(physicsEngine_);
    ForgetScriptHandles(collisionEngine_);
    delete network_;
    delete soundEngine_;
    // Sounds released after this point must not reach the freed engine.
    soundEngine_ = nullptr;
    delete physicsEngine_;
    delete collisionEngine_;
    // Cleared only when they still point here, so another Game built since keeps its place.
    if (instance_ == this)
        instance_ = nullptr;
    if (ObjectHost::Current() == this)
        ObjectHost::SetCurrent(nullptr);
}

// A layer that is not a Layer is ignored.
void Game::EraseGameObject(Core::Object* layer, GameObject* object)
{
    if (Layer* owner = dynamic_cast<Layer*>(layer))
        owner->EraseGameObject(object);
}

void Game::RenameIndex(Core::Object* layer, GameObject* object, const Core::String& oldName,
                       const Core::String& newName)
{
    if (Layer* owner = dynamic_cast<Layer*>(layer))
        owner->RenameIndex(object, oldName, newName);
}

int Game::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "Game");
}

Game* Game::Instance()
{
    return instance_;
}

Game* Game::CountedInstance()
{
    return Instance();
}

Engine::SceneGraph* Game::SceneGraph() const
{
    return sceneGraph_.GetAs<Engine::SceneGraph>();
}

Level* Game::CurrentLevel() const
{
    return currentLevel_.GetAs<Level>();
}

uint32_t Game::LevelsCount() const
{
    LevelFactory* factory = levelFactory_.GetAs<LevelFactory>();
    return factory != nullptr ? factory->GetLevelsCount() : 0;
}

bool Game::IsNetworkActive() const
{
    return network_ != nullptr && network_->IsActive();
}

bool Game::IsNetworkServer() const
{
    return network_ != nullptr && network_->IsHostMode();
}

Core::String Game::Directory()
{
    return PAL::GetResourceRoot();
}

Core::String Game::ExecutableName()
{
    return PAL::GetExecutableName();
}

Core::String Game::ExecutableNameNoExtension()
{
    return StripExeExtension(ExecutableName());
}

// The match is case-sensitive and only at the end: "game.exe" gives "game", "game.EXE" and "exe"
// stay as they are, ".exe" gives an empty string.
Core::String Game::StripExeExtension(const Core::String& name)
{
    static const Core::String extension = ".exe";
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name.substr(0, name.size() - extension.size());
    return name;
}

void Game::SetWindowTitle(const Core::String& title)
{
    // Copied by pointer and size, so embedded null characters reach the window, which shows at
    // most its MaxShownTitleBytes.
    GetWindow().SetTitle(std::string(title.c_str(), title.size()));
}

Core::String Game::GetWindowTitle()
{
    return Core::String(std::string_view(GetWindow().GetTitle()));
}

void Game::SetWindowIcon(const Core::String& path)
{
    GetWindow().SetIcon(std::string(path.c_str(), path.size()));
}

Core::String Game::GetWindowIcon()
{
    return Core::String(std::string_view(GetWindow().GetIcon()));
}

// Clamped to 0 through 10: 12 becomes 10, -1 becomes 0. Without a sound engine nothing happens.
void Game::SetMasterGain(float gain)
{
    if (soundEngine_ == nullptr)
        return;
    if (gain > 10.0f)
        gain = 10.0f;
    else if (gain < 0.0f)
        gain = 0.0f;
    soundEngine_->SetListenerGain(gain);
}

float Game::MasterGain() const
{
    // Reports 1 when there is no sound engine.
    return soundEngine_ != nullptr ? soundEngine_->GetListenerGain() : 1.0f;
}

void Game::Frame()
{
    LevelFactory* factory = levelFactory_.GetAs<LevelFactory>();
    // The first frame with a factory builds the level, runs the game and level start hooks and
    // restarts the frame clock, so the build time never reaches dt.
    if (currentLevel_.Get() == nullptr && factory != nullptr) {
        currentLevel_ = BuildLevel(*factory, currentLevelIndex_);
        OnGameStarted();
        if (Level* level = CurrentLevel())
            level->OnStart();
        frameStartTime_ = Core::GetTime();
    }
    // The duration is divided by 1000, so a 16.7 duration gives dt 0.0167. A zero duration, as
    // right after a build or a level switch, skips Update for that frame entirely.
    const float dt = static_cast<float>(previousFrameDuration_ / 1000.0);
    if (dt != 0.0f)
        Update(dt);
    const double now = Core::GetTime();
    // Measured from this frame's start, or from a clock reset made during it, so the next frame's
    // dt covers this whole Update and drawing.
    previousFrameDuration_ = now - frameStartTime_;
    frameStartTime_ = now;
}

void Game::Update(float dt)
{
    // A replay write is checked before a replay start, so both requests are served in the same
    // frame if both were set; then the general file operation runs.
    if (pendingFileOperation_ == WriteReplayDataOperation)
        WritePendingReplayData();
    if (pendingFileOperation_ == StartReplayOperation)
        ReadPendingReplayData();
    PerformFileOperation();
    // Whatever happened, even a file that did not open, nothing stays pending.
    pendingFileOperation_ = NoFileOperation;
    // The level switch comes before input and updates, so a new level's first frame starts with
    // its input reset by TearDownLevel and then polled fresh.
    ProcessLevelSwitch();
    // During a replay the mouse comes from the recording; the keyboard is
    // still polled so that its stop key is seen.
    if (!replaying_)
        GetMouse()->Update();
    GetKeyboard()->Update();
    if (replaying_)
        FeedReplayFrame(dt);
    if (hud_ != nullptr)
        hud_->Update(dt);
    // Recording is skipped while a replay plays, so a replay is never recorded over itself.
    if (recording_ && !replaying_)
        RecordReplayFrame(dt);
    OnPreUpdate(dt);
    Level* level = CurrentLevel();
    if (level != nullptr)
        level->UpdateLayers(dt);
    // Waiting scripts are resumed once per frame, right after pass 1.
    Script::UpdateScripts(dt);
    // CurrentLevel is fetched again rather than reused, so the later stages see the level current
    // at that point, or are skipped when there is none.
    level = CurrentLevel();
    if (level != nullptr) {
        level->RunFirstHookPass(dt);
        level->RunSecondHookPass(dt);
    }
    // Physics steps before collision, then OnPostCollision runs, and physics finishes its
    // post-collision step after the game has seen the collisions.
    physicsEngine_->Update(dt);
    collisionEngine_->Update(dt);
    OnPostCollision(dt);
    physicsEngine_->PostCollisionUpdate(dt);
    network_->UpdatePlayerInput(dt);
    network_->Update(dt);
    RefreshOnlineSessions();
    // Finished sounds outside layers are freed each frame.
    Sound::ReleaseFinishedUnlayered();
    level = CurrentLevel();
    if (level != nullptr)
        level->UpdateTransforms();
    // The scene graph updates after the level has written its transforms, and drawing comes last.
    SceneGraph()->UpdateAsCurrent(dt);
    Draw(dt);
}

// The drawable size is the renderer's, in pixels; it is compared with the level's viewports.
bool Game::WindowCoveredBy(const Level& level)
{
    int32_t width = 0, height = 0;
    GetRenderer()->GetDrawableSize(width, height);
    return level.ViewportsCoverWindow(width, height);
}

void Game::Draw(float dt)
{
    Level* level = CurrentLevel();
    // By the fast route the window is cleared only where no viewport clears
    // it again.
    const bool viewportsClear = GetRenderer()->IsFastDrawRoute() && level != nullptr && WindowCoveredBy(*level);
    if (level != nullptr && level->ClearBackBuffer() && !viewportsClear)
        SceneGraph()->ClearWindow(level->ClearColor());
    if (level != nullptr)
        level->Render(dt);
    if (hud_ != nullptr)
        hud_->Render();
}

// The HUD goes first, the network shuts down before the level ends, and the level's end hooks and
// OnGameEnded run while the engines still exist; collision assets, held objects and handle
// registrations go before the engines themselves.
void Game::Shutdown()
{
    delete hud_;
    hud_ = nullptr;
    if (network_ != nullptr)
        network_->Shutdown();
    if (Level* level = CurrentLevel()) {
        level->EndObjects();
        level->OnEnd();
        OnGameEnded();
        level->Release();
        currentLevel_ = nullptr;
    }
    FreeCollisionAssets();
    LetGoOfLevelObjects();
    levelFactory_ = nullptr;
    ForgetScriptHandles(network_);
    ForgetScriptHandles(physicsEngine_);
    ForgetScriptHandles(collisionEngine_);
    delete network_;
    network_ = nullptr;
    delete soundEngine_;
    soundEngine_ = nullptr;
    // Runs with soundEngine_ already null, so releasing these sounds does not reach the deleted
    // engine.
    Sound::ReleaseFinishedUnlayered();
    delete physicsEngine_;
    physicsEngine_ = nullptr;
    delete collisionEngine_;
    collisionEngine_ = nullptr;
    replayFrames_.clear();
    managedObjects_.clear();
    managedObjectNames_.clear();
}

// Only shuts the sound engine down; it is not deleted and soundEngine_ keeps pointing at it.
void Game::OnDisplayLost()
{
    if (soundEngine_ != nullptr)
        soundEngine_->Shutdown();
}

// Adds columns + 1 vertical and rows + 1 horizontal lines as ordinary game objects of the layer,
// so they stay until the level ends. Origin 0, cell 10 and 3 columns give vertical lines at x = 0,
// 10, 20 and 30.
void Game::ShowCollisionGrid(uint32_t layerIndex)
{
    Level* level = CurrentLevel();
    Layer* layer = level != nullptr ? level->LayerAt(layerIndex) : nullptr;
    if (layer == nullptr || collisionEngine_ == nullptr)
        return;
    const Collision2D::LayerGridInfo grid = collisionEngine_->GetLayerGrid(layerIndex);
    const float x0 = grid.originX;
    const float y0 = grid.originY;
    const float cell = grid.cellSize;
    const float right = x0 + static_cast<float>(grid.columns) * cell;
    const float top = y0 + static_cast<float>(grid.rows) * cell;
    for (int32_t i = 0; i <= grid.columns; ++i) {
        const float x = x0 + static_cast<float>(i) * cell;
        layer->InsertGameObject(CORE_NEW Line(Math::Vector2D(x, y0), Math::Vector2D(x, top)), false, nullptr);
    }
    for (int32_t j = 0; j <= grid.rows; ++j) {
        const float y = y0 + static_cast<float>(j) * cell;
        layer->InsertGameObject(CORE_NEW Line(Math::Vector2D(x0, y), Math::Vector2D(right, y)), false, nullptr);
    }
}

// Returns false, leaving the frustum untouched, for an object that is not a Viewport or a viewport
// without a camera.
bool Game::ViewportFrustum(Core::Object* object, Math::Frustum& frustum)
{
    auto* viewport = dynamic_cast<Viewport*>(object);
    Camera* camera = viewport != nullptr ? viewport->GetCameraObject() : nullptr;
    if (camera == nullptr)
        return false;
    camera->ApplyToViewport(frustum, viewport->Width(), viewport->Height());
    return true;
}

Core::Object* Game::ViewportAt(int32_t index)
{
    Level* level = CurrentLevel();
    // A negative index or no level gives null.
    return level != nullptr && index >= 0 ? level->ViewportAt(static_cast<uint32_t>(index)) : nullptr;
}

float Game::LayerDepth(Core::Object* layer)
{
    const Layer* owner = dynamic_cast<const Layer*>(layer);
    return owner != nullptr ? owner->ZOrder() : 0.0f;
}

float Game::ListenerDepth()
{
    const Camera* camera = Camera::ActiveListener();
    // The listener's depth is the ZOrder of its owning layer; 0 when there is no listener or the
    // layer is not a Layer.
    return camera != nullptr ? LayerDepth(camera->OwningLayer()) : 0.0f;
}

uint32_t Game::LayerCount()
{
    Level* level = CurrentLevel();
    return level != nullptr ? level->LayerCount() : 0;
}

Core::Object* Game::LayerAt(uint32_t index)
{
    Level* level = CurrentLevel();
    return level != nullptr ? level->LayerAt(index) : nullptr;
}

GameObject* Game::FindLayerObject(Core::Object* layer, uint32_t id)
{
    auto* owner = dynamic_cast<Layer*>(layer);
    return owner != nullptr ? owner->FindGameObject(id) : nullptr;
}

void Game::InsertGameObject(Core::Object* layer, GameObject* object)
{
    if (auto* owner = dynamic_cast<Layer*>(layer))
        owner->InsertGameObject(object, false, nullptr);
}

void Game::ListCollisionAssets(std::vector<Collision2D::CollisionActor*>& list)
{
    CopyCollisionAssets(list);
}

// Held until LetGoOfLevelObjects clears the list, at a level's teardown or at shutdown.
void Game::HoldUntilLevelEnds(Core::Object* object)
{
    heldUntilLevelEnds_.emplace_back(object);
}

// Null entries are skipped, and the list is cleared before DeleteAll, so collisionAssets_ never
// holds an actor being deleted.
void Game::FreeCollisionAssets()
{
    std::vector<Collision2D::CollisionActor*> assets;
    for (const Collision2D::AssetRef<Collision2D::CollisionActor>& asset : collisionAssets_)
        if (Collision2D::CollisionActor* actor = asset.Get())
            assets.push_back(actor);
    collisionAssets_.clear();
    Collision2D::CollisionActor::DeleteAll(assets);
}

void Game::AddCollisionAsset(Collision2D::CollisionActor* asset)
{
    collisionAssets_.emplace_back(asset);
}

void Game::CopyCollisionAssets(std::vector<Collision2D::CollisionActor*>& list) const
{
    // Unlike FreeCollisionAssets, null entries are copied as well; the list is appended to, not
    // replaced.
    for (const Collision2D::AssetRef<Collision2D::CollisionActor>& asset : collisionAssets_)
        list.push_back(asset.Get());
}

// Returns true for a duplicate without adding it; managedObjectNames_ runs in step with
// managedObjects_, one name per object.
bool Game::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // A Game holding a reference to itself would never go.
    if (object == static_cast<Core::Object*>(this))
        return false;
    // Each object is held once, under the name it came with first.
    if (std::find(managedObjects_.begin(), managedObjects_.end(), object) == managedObjects_.end()) {
        managedObjects_.emplace_back(object);
        managedObjectNames_.push_back(name);
    }
    return true;
}

void Game::ForgetScriptHandles(const void* engine)
{
    // Only an engine with a nonzero live serial is unregistered; a null engine is skipped.
    if (engine != nullptr && Core::GetLiveSerial(engine) != 0)
        Core::UnregisterLiveObject(engine);
}

// An index past the end returns the level count and changes nothing; a valid one is stored for the
// next Update, and several requests in one frame leave the last.
uint32_t Game::RequestLevel(uint32_t index)
{
    const uint32_t count = LevelsCount();
    if (index >= count)
        return count;
    requestedLevelIndex_ = index;
    levelSwitchPending_ = true;
    return index;
}

void Game::RequestLevelByName(const Core::String& name)
{
    LevelFactory* factory = levelFactory_.GetAs<LevelFactory>();
    uint32_t index = 0;
    if (factory != nullptr && factory->GetLevelIndexFromName(name, index))
        RequestLevel(index);
}

// At the last level this does nothing.
void Game::GoToNextLevel()
{
    if (currentLevelIndex_ + 1 < LevelsCount())
        RequestLevel(currentLevelIndex_ + 1);
}

void Game::GoToPreviousLevel()
{
    if (currentLevelIndex_ != 0)
        RequestLevel(currentLevelIndex_ - 1);
}

void Game::GoToLastLevel()
{
    // With no levels the subtraction wraps to the largest uint32_t, which RequestLevel rejects, so
    // no switch is requested.
    RequestLevel(LevelsCount() - 1);
}

void Game::GoToFirstLevel()
{
    RequestLevel(0);
}

void Game::GoToStartingLevel()
{
    RequestLevel(startingLevelIndex_);
}

// A restart takes the full switch path: the level is torn down and built again.
void Game::RestartLevel()
{
    RequestLevel(currentLevelIndex_);
}

// Needs the collision, physics and sound engines to exist: they are reset without a null check, so
// this must not run after Shutdown.
void Game::TearDownLevel()
{
    if (hud_ != nullptr)
        hud_->Clear();
    if (Level* level = CurrentLevel()) {
        level->EndObjects();
        level->OnEnd();
        level->Release();
    }
    currentLevel_ = nullptr;
    collisionEngine_->Reset();
    physicsEngine_->Reset();
    soundEngine_->Reset();
    GetKeyboard()->Reset();
    GetMouse()->Reset();
    FreeCollisionAssets();
    LetGoOfLevelObjects();
    // What the level's scripts made is garbage now: it goes with the level.
    Script::CollectGarbage();
}

void Game::LetGoOfLevelObjects()
{
    heldUntilLevelEnds_.clear();
    // Last, once every holder that ends with the level has let go: what
    // scripts made and placed went with its holder.
    Script::MadeObjects::DeleteUnplaced();
}

Level* Game::BuildLevel(LevelFactory& factory, uint32_t index)
{
    // For the scope's life, objects made while the factory builds the level are made under
    // Maker::Game.
    const Core::MakerScope game(Core::Maker::Game);
    return factory.CreateLevel(index);
}

void Game::ProcessLevelSwitch()
{
    if (!levelSwitchPending_)
        return;
    // The images of the level being left stay loaded until the next level
    // is built: those the two levels share are not decoded again. The rest
    // are freed when this switch ends.
    const std::vector<Core::ObjectPtr> previousTextures = Renderer::HoldCachedTextures();
    TearDownLevel();
    currentLevelIndex_ = requestedLevelIndex_;
    LevelFactory* factory = levelFactory_.GetAs<LevelFactory>();
    if (factory != nullptr)
        factory->Reset();
    if (IsNetworkActive())
        network_->ClearBaseNetObjects();
    // The new level's objects are numbered from 0 again.
    GameObject::ResetIdCounter();
    if (factory != nullptr)
        currentLevel_ = BuildLevel(*factory, currentLevelIndex_);
    if (Level* level = CurrentLevel())
        level->OnStart();
    levelSwitchPending_ = false;
    // The clock restarts after the build, so the switch time is not part of the next dt.
    frameStartTime_ = Core::GetTime();
    AnnounceLevelLoaded();
}

void Game::AnnounceLevelLoaded()
{
    // Only a network client asks the host for a snapshot of the new level.
    if (IsNetworkActive() && !IsNetworkServer())
        network_->RequestSnapshot();
}

// Tears down like a level switch but builds nothing; the next Frame with a factory builds the
// level at currentLevelIndex_ unless a level is set first.
void Game::ResetForLoad()
{
    TearDownLevel();
    if (LevelFactory* factory = levelFactory_.GetAs<LevelFactory>())
        factory->Reset();
    GameObject::ResetIdCounter();
    levelSwitchPending_ = false;
    frameStartTime_ = Core::GetTime();
}

} // namespace Zorvel
