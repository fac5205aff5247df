// What scripts ask of the Game outside the frame: saves, loads and replay
// steps recorded for the next update, and the save-folder listings.
#include "Zorvel_Game.h"

#include "PAL_FileSystem.h"
#include "PAL_Paths.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Zorvel {

// This single flag is shared by every Game instance and starts false.
bool Game::oneWayCollision_ = false;

namespace {

// Each Request method below overwrites pendingFileOperation_ with one of these values. Of several
// requests in a row, only the last one's value stays.
constexpr uint32_t SaveOperation = 1;
constexpr uint32_t LoadOperation = 2;
constexpr uint32_t WriteReplayDataOperation = 3;
constexpr uint32_t StartReplayOperation = 4;

const char* const GameSavedSuffix = "_gameSaved";
const char* const ReplayDataSuffix = "_replayData";
const char* const StateBeforeReplay = "gameSaved_OnReplayStart";

// Each byte goes through unsigned char before std::toupper, which is undefined for negative char
// values.
std::string UpperCase(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool EndsWith(const std::string& text, const std::string& ending)
{
    // The size check comes first, so the subtraction below cannot wrap around for an ending longer
    // than the text.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

Core::String Game::SavePathOf(const Core::String& name)
{
    // An empty name yields the save folder itself. ListSaveDirectory uses that as the prefix for
    // each entry.
    return PAL::MakeResourcePath("\\Saves\\", name.c_str());
}

// ---- Saves and loads ----------------------------------------------------------

void Game::RequestSave(const Core::String& name)
{
    // While a network game is active, this request and the three below are all ignored and leave
    // the pending operation as it was.
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = SaveOperation;
    savePath_ = SavePathOf(name);
}

void Game::RequestLoad(const Core::String& name)
{
    if (IsNetworkActive())
        return;
    pendingFileOperation_ = LoadOperation;
    loadPath_ = SavePathOf(name);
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

// ---- Replays ----------------------------------------------------------------------

void Game::ReplayRecordingStart(const Core::String& name)
{
    // A recording cannot begin while a replay is playing.
    if (replaying_)
        return;
    recording_ = true;
    replayFrames_.clear();
    replayName_ = name;
    RequestSave(name + GameSavedSuffix);
}

void Game::ReplayRecordingStop()
{
    if (!recording_ || replaying_)
        return;
    recording_ = false;
    // During recording, replayName_ holds the bare name. RequestReplayDataWrite then replaces it
    // with the full data path.
    RequestReplayDataWrite(SavePathOf(replayName_ + ReplayDataSuffix));
}

void Game::ReplayStart(const Core::String& name)
{
    ReplayRecordingStop();
    replaying_ = true;
    replayFrames_.clear();
    // These are three requests in a row. pendingFileOperation_ ends as StartReplayOperation, while
    // savePath_ and loadPath_ still hold the paths set here.
    RequestSave(StateBeforeReplay);
    RequestLoad(name + GameSavedSuffix);
    RequestReplayStart(SavePathOf(name + ReplayDataSuffix));
    replayPosition_ = 0;
}

void Game::ReplayStop()
{
    if (!replaying_)
        return;
    replaying_ = false;
    // This loads back the state that ReplayStart asked to save under StateBeforeReplay.
    RequestLoad(StateBeforeReplay);
}

// ---- Save-folder listings -----------------------------------------------------------

void Game::ListSaveDirectory(std::vector<Core::String>& names) const
{
    const std::string folder = SavePathOf("").c_str();
    std::vector<std::string> entries;
    PAL::ListDirectory(folder, entries);
    for (const std::string& entry : entries) {
        const std::string full = folder + entry;
        // Only plain files are kept, and their names are stored without the folder prefix.
        if (!PAL::IsDirectory(full) && !PAL::IsSystemFile(full))
            names.emplace_back(entry.c_str());
    }
}

void Game::GetSavedGames(std::vector<Core::String>& names) const
{
    names.clear();
    std::vector<Core::String> entries;
    ListSaveDirectory(entries);
    for (const Core::String& entry : entries) {
        const std::string upper = UpperCase(entry.c_str());
        // The suffix match ignores case. For example, "Level1_GameSaved" and "run_REPLAYDATA" are
        // left out, while "Level1" is kept.
        if (!EndsWith(upper, "_GAMESAVED") && !EndsWith(upper, "_REPLAYDATA"))
            names.push_back(entry);
    }
}

void Game::GetReplayFiles(std::vector<Core::String>& names) const
{
    names.clear();
    std::vector<Core::String> entries;
    ListSaveDirectory(entries);
    const std::string suffix = "_REPLAYDATA";
    for (const Core::String& entry : entries) {
        const std::string upper = UpperCase(entry.c_str());
        if (!EndsWith(upper, suffix))
            continue;
        std::string name = entry.c_str();
        // The upper-case copy has the same length as the entry, so its position applies to the
        // original. For example, "Run_replayData" becomes "Run".
        name.erase(upper.rfind(suffix), suffix.size());
        names.emplace_back(name.c_str());
    }
}

} // namespace Zorvel
