// Saved games: the single pending file operation that the next update
// carries out, the Game's own saved state, and the listings of the "Saves"
// folder.
#include "Zorvel_Game.h"

#include "Collision2D_AssetLists.h"
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionEngine.h"
#include "Core_DiskFile.h"
#include "Core_MemoryFile.h"
#include "Core_Random.h"
#include "Core_Startup.h"
#include "Gui_HUD.h"
#include "PAL_FileSystem.h"
#include "PAL_MessageBox.h"
#include "PAL_Paths.h"
#include "PAL_ReplacementFile.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Renderer_TextureRegistry.h"
#include "Zorvel_Camera.h"
#include "Collision2D_MainCollisionObject.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace Zorvel {

namespace {

// Whether text, upper-cased, ends with the upper-case suffix.
bool EndsWithUpper(const Core::String& text, const char* suffix, size_t length)
{
    if (text.size() < length)
        return false;
    const size_t start = text.size() - length;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[start + i])) != suffix[i])
            return false;
    return true;
}

constexpr const char GameSavedSuffix[] = "_GAMESAVED";
constexpr const char ReplayDataSuffix[] = "_REPLAYDATA";

} // namespace

Core::String Game::SavesPath(const Core::String& name)
{
    return PAL::MakeResourcePath("\\Saves\\", name.c_str());
}

void Game::EnsureSavesFolder()
{
    const Core::String folder = PAL::MakeResourcePath("\\Saves", "");
    if (!PAL::IsDirectory(folder.c_str()))
        ::mkdir(folder.c_str(), 0777);
}

void Game::RequestSave(const Core::String& name)
{
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = SaveOperation;
    savePath_ = SavesPath(name);
}

void Game::RequestLoad(const Core::String& name)
{
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = LoadOperation;
    loadPath_ = SavesPath(name);
}

void Game::RequestReplayDataWrite(const Core::String& path)
{
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = WriteReplayDataOperation;
    replayName_ = path;
}

void Game::RequestReplayStart(const Core::String& path)
{
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = StartReplayOperation;
    replayName_ = path;
}

void Game::PerformFileOperation()
{
    switch (pendingFileOperation_) {
    case SaveOperation:
        PerformSave();
        break;
    case LoadOperation:
        PerformLoad();
        break;
    case StartReplayOperation:
        PerformReplayStartExchange();
        break;
    default:
        break;
    }
}

void Game::PerformSave()
{
    EnsureSavesFolder();
    WriteStateFile(savePath_);
    savePath_.clear();
}

void Game::WriteStateFile(const Core::String& path)
{
    // The file takes the place of an earlier one only once it is written
    // whole; until then, and when it cannot be, the earlier file stays as it
    // was. A state nested deeper than files are read is not written at all:
    // it would make a saved game that does not load.
    Core::DiskFile file(path, Core::DiskFile::WriteMode);
    if (file.HasFailed()) {
        ReportUnwrittenFile(path, std::strerror(errno));
        return;
    }
    currentFile_ = &file;
    Save(&file);
    currentFile_ = nullptr;
    if (file.GetDeepestWrite() > Core::File::MaxReadDepth) {
        file.Abandon();
        ReportUnwrittenFile(path, "its objects are nested too deep to be read back");
    } else if (!file.Close()) {
        ReportUnwrittenFile(path, std::strerror(errno));
    }
}

void Game::ReportUnwrittenFile(const Core::String& path, const char* reason)
{
    std::string text = "The game could not be saved to " + std::string(path.c_str()) + " (" + reason +
                       "); any earlier file of that name is unchanged.";
    PAL::ShowMessageBox(Core::String("Save Error"), Core::String(text.c_str()), PAL::MessageBoxIcon::Warning,
                        PAL::MessageBoxButton::OK);
}

void Game::PerformLoad()
{
    {
        Core::DiskFile file(loadPath_, Core::DiskFile::ReadMode);
        if (!file.HasFailed()) {
            currentFile_ = &file;
            Core::MemoryFile backup;
            Save(&backup);
            LoadOrRestore(file, backup);
            frameStartTime_ = Core::GetTime();
        }
    }
    loadPath_.clear();
    currentFile_ = nullptr;
}

void Game::PerformReplayStartExchange()
{
    EnsureSavesFolder();
    WriteStateFile(savePath_);
    Core::DiskFile file(loadPath_, Core::DiskFile::ReadMode);
    if (!file.HasFailed()) {
        Core::MemoryFile backup;
        Save(&backup);
        LoadOrRestore(file, backup);
        if (!loadComplete_)
            replaying_ = false; // the starting state did not read: nothing to play on
        recording_ = false;
        frameStartTime_ = Core::GetTime();
    } else {
        replaying_ = false;
    }
    savePath_.clear();
}

void Game::LoadOrRestore(Core::File& file, const Core::MemoryFile& backup)
{
    // The state the file would replace must read back should the file be
    // refused: one that nests deeper than any file may stays as it is.
    loadComplete_ = false;
    if (backup.GetDeepestWrite() > Core::File::MaxReadDepth)
        return;
    // The images of the game being replaced stay loaded until the load is
    // over: those the loaded game uses again are not decoded again.
    const std::vector<Core::ObjectPtr> previousTextures = Renderer::HoldCachedTextures();
    const uint32_t levelIndex = currentLevelIndex_;
    const uint32_t startingLevelIndex = startingLevelIndex_;
    const uint32_t accuracy = physicsEngine_->GetAccuracy();
    ResetForLoad();
    Load(&file);
    if (loadComplete_ && LoadSucceeded(file))
        return;
    // The file is not a whole saved game: go back to the state it was to
    // replace rather than run on a half-read one. That state is the game's
    // own, which no bound meant for files from outside refuses.
    ResetForLoad();
    Core::MemoryFile again(backup.GetData(), backup.GetLength());
    again.MarkOwnState();
    Load(&again);
    const bool restored = loadComplete_ && LoadSucceeded(again);
    loadComplete_ = false;
    if (!restored)
        StartLevelAfresh(levelIndex, startingLevelIndex, accuracy);
}

void Game::StartLevelAfresh(uint32_t levelIndex, uint32_t startingLevelIndex, uint32_t accuracy)
{
    ResetForLoad();
    // The engine may be one a file brought, with its own contact settings.
    ForgetScriptHandles(physicsEngine_);
    delete physicsEngine_;
    physicsEngine_ = CORE_NEW Physics2D::PhysicsEngine();
    physicsEngine_->SetContactListUpdate(&BuildPhysicsContacts);
    physicsEngine_->SetContactListUpdateData(this);
    physicsEngine_->SetAccuracy(accuracy);
    startingLevelIndex_ = startingLevelIndex;
    requestedLevelIndex_ = levelIndex;
    levelSwitchPending_ = true;
    ProcessLevelSwitch();
}

bool Game::LoadSucceeded(const Core::File& file) const
{
    // A level stored as released cannot be run.
    return !file.HasReadFailed() && CurrentLevel() != nullptr && !CurrentLevel()->IsReleased() &&
           physicsEngine_ != nullptr;
}

void Game::Save(Core::File* file)
{
    // An asset deleted meanwhile is saved as an empty actor: the others keep
    // their places, which sprites save.
    Collision2D::SaveAssetList(*file, collisionAssets_);
    collisionEngine_->Save(*file);
    file->WriteObject(currentLevel_.Get());
    Core::File::WriteDouble(*file, previousFrameDuration_);
    Core::File::WriteInt32(*file, resolutionWidth_);
    Core::File::WriteInt32(*file, resolutionHeight_);
    Core::File::WriteInt32(*file, currentLevelIndex_);
    Core::File::WriteInt32(*file, startingLevelIndex_);
    Core::File::WriteInt32(*file, requestedLevelIndex_);
    Core::File::WriteByte(*file, levelSwitchPending_);
    Core::File::WriteByte(*file, oneWayContact_);
    Core::File::WriteByte(*file, recording_);
    if (hud_ != nullptr)
        hud_->Save(*file);
    Core::File::WriteString(*file, Core::String(GetWindow().GetTitle().c_str()));
    Camera::SaveActiveListener(*file);
    Core::File::WriteInt32(*file, GameObject::GetIdCounter());
    Core::File::WriteInt32(*file, physicsEngine_->GetContactListUpdate() == &BuildPhysicsContacts ? 1 : 0);
    Core::File::WriteInt32(*file, physicsEngine_->GetContactListUpdateData() == this ? 1 : 0);
    file->WriteObject(physicsEngine_);
    // The generator goes with the state, so that a replay draws the numbers
    // the recording drew.
    Core::File::WriteInt32(*file, Core::Random::GetState());
}

void Game::Load(Core::File* file)
{
    // The game-wide fields (resolution, title, level bookkeeping, recording,
    // id counter, generator) are read into locals and applied only once the
    // whole file has read: a refused file leaves them as the game had them.
    loadComplete_ = false;
    uint32_t assetCount = 0;
    Core::File::ReadInt32(*file, assetCount);
    // Every asset record takes at least its 4-byte animation count.
    if (!file->CheckCount(assetCount, 4))
        return;
    std::vector<Collision2D::CollisionActor*> loaded;
    for (uint32_t i = 0; i < assetCount; ++i) {
        loaded.push_back(CORE_NEW Collision2D::CollisionActor());
        collisionAssets_.emplace_back(loaded.back());
    }
    for (Collision2D::CollisionActor* asset : loaded) {
        asset->Load(file);
        if (file->HasReadFailed())
            return;
    }
    if (!collisionEngine_->Load(*file))
        return;
    currentLevel_ = file->ReadObjectAs<Level>();
    if (currentLevel_.Get() == nullptr || file->HasReadFailed())
        return;
    // The saved collision objects carry no owners: they are the objects
    // holding their ids.
    RelinkCollisionOwners();
    SavedGameFields fields;
    Core::File::ReadDouble(*file, fields.previousFrameDuration);
    Core::File::ReadInt32(*file, fields.resolutionWidth);
    Core::File::ReadInt32(*file, fields.resolutionHeight);
    Core::File::ReadInt32(*file, fields.currentLevelIndex);
    Core::File::ReadInt32(*file, fields.startingLevelIndex);
    Core::File::ReadInt32(*file, fields.requestedLevelIndex);
    Core::File::ReadByte(*file, fields.levelSwitchPending);
    Core::File::ReadByte(*file, fields.oneWayContact);
    Core::File::ReadByte(*file, fields.recording);
    if (hud_ != nullptr)
        hud_->Load(*file);
    Core::File::ReadString(*file, fields.title);
    Camera::LoadActiveListener(*file);
    Core::File::ReadInt32(*file, fields.idCounter);
    int32_t handlerInstalled = 0;
    int32_t handlerDataIsGame = 0;
    Core::File::ReadInt32(*file, handlerInstalled);
    Core::File::ReadInt32(*file, handlerDataIsGame);
    if (!ReadPhysicsEngine(*file))
        return;
    if (handlerInstalled == 1)
        physicsEngine_->SetContactListUpdate(&BuildPhysicsContacts);
    if (handlerDataIsGame == 1)
        physicsEngine_->SetContactListUpdateData(this);
    RelinkRigidBodies();
    Core::File::ReadInt32(*file, fields.randomState);
    if (!LoadSucceeded(*file))
        return;
    ApplySavedGameFields(fields);
    loadComplete_ = true;
}

void Game::ApplySavedGameFields(const SavedGameFields& fields)
{
    previousFrameDuration_ = fields.previousFrameDuration;
    resolutionWidth_ = fields.resolutionWidth;
    resolutionHeight_ = fields.resolutionHeight;
    currentLevelIndex_ = fields.currentLevelIndex;
    startingLevelIndex_ = fields.startingLevelIndex;
    requestedLevelIndex_ = fields.requestedLevelIndex;
    levelSwitchPending_ = fields.levelSwitchPending;
    oneWayContact_ = fields.oneWayContact;
    recording_ = fields.recording;
    GetWindow().SetTitle(fields.title.c_str());
    GameObject::SetIdCounter(fields.idCounter);
    Core::Random::SetState(fields.randomState);
}

bool Game::ReadPhysicsEngine(Core::File& file)
{
    ForgetScriptHandles(physicsEngine_);
    delete physicsEngine_;
    physicsEngine_ = file.ReadObjectAs<Physics2D::PhysicsEngine>();
    // An engine that something else in the file already holds is not ours
    // to own.
    if (physicsEngine_ != nullptr && physicsEngine_->GetReferenceCount() == 0)
        return true;
    // The game never runs without an engine.
    physicsEngine_ = CORE_NEW Physics2D::PhysicsEngine();
    physicsEngine_->SetContactListUpdate(&BuildPhysicsContacts);
    physicsEngine_->SetContactListUpdateData(this);
    return false;
}

void Game::RelinkRigidBodies()
{
    const std::vector<Core::ObjectPtr> bodies = physicsEngine_->GetRigidBodies();
    GameObject::RebindRigidBodyCallbacks(bodies);
    std::vector<GameObject*> objects;
    CollectLevelObjects(objects);
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i])
            continue;
        const uint32_t id = static_cast<uint32_t>(i + 1);
        for (GameObject* object : objects)
            if (object->LoadedPhysicsId() == id)
                bodies[i].GetAs<Physics2D::RigidBody>()->SetOwner(object);
    }
}

void Game::RelinkCollisionOwners()
{
    std::vector<GameObject*> objects;
    CollectLevelObjects(objects);
    // A collision object two objects name goes to the first of them.
    for (GameObject* object : objects)
        if (auto* held = dynamic_cast<Collision2D::MainCollisionObject*>(
                collisionEngine_->GetObject(object->LoadedCollisionId()));
            held != nullptr && held->GetOwner() == nullptr)
            held->SetOwner(object);
}

void Game::CollectLevelObjects(std::vector<GameObject*>& objects) const
{
    objects.clear();
    Level* level = CurrentLevel();
    if (level == nullptr)
        return;
    std::vector<GameObject*> layerObjects;
    for (uint32_t i = 0; i < level->LayerCount(); ++i) {
        if (Layer* layer = level->LayerAt(i)) {
            layer->CollectGameObjects(layerObjects);
            objects.insert(objects.end(), layerObjects.begin(), layerObjects.end());
            layer->CollectQueuedGameObjects(objects);
        }
    }
}


void Game::ListSaveDirectory(std::vector<Core::String>& names) const
{
    const Core::String folder = PAL::MakeResourcePath("\\Saves", "");
    std::vector<std::string> entries;
    PAL::ListDirectory(folder.c_str(), entries);
    for (const std::string& entry : entries) {
        const Core::String path = SavesPath(Core::String(entry.c_str()));
        // A file still being written, or left behind by a game that ended
        // while writing it, is not a save.
        if (!PAL::IsDirectory(path.c_str()) && !PAL::IsSystemFile(path.c_str()) &&
            !PAL::ReplacementFile::IsTemporaryName(entry))
            names.emplace_back(entry.c_str());
    }
}

void Game::GetSavedGames(std::vector<Core::String>& names) const
{
    names.clear();
    std::vector<Core::String> entries;
    ListSaveDirectory(entries);
    for (const Core::String& entry : entries)
        if (!EndsWithUpper(entry, GameSavedSuffix, sizeof(GameSavedSuffix) - 1) &&
            !EndsWithUpper(entry, ReplayDataSuffix, sizeof(ReplayDataSuffix) - 1))
            names.push_back(entry);
}

void Game::GetReplayFiles(std::vector<Core::String>& names) const
{
    names.clear();
    std::vector<Core::String> entries;
    ListSaveDirectory(entries);
    const size_t suffixLength = sizeof(ReplayDataSuffix) - 1;
    for (const Core::String& entry : entries)
        if (EndsWithUpper(entry, ReplayDataSuffix, suffixLength))
            names.emplace_back(entry.substr(0, entry.size() - suffixLength).c_str());
}

} // namespace Zorvel
