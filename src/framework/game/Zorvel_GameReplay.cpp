// Replays: the keyboard and mouse input and the time step of every frame,
// recorded from a saved starting state and fed back into the frames in
// place of the real devices. Every step goes through the pending file
// operation, so files are only touched at the start of an update.
#include "Zorvel_Game.h"

#include "Core_DiskFile.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "PAL_Paths.h"

#include <cerrno>
#include <cstring>

namespace Zorvel {

namespace {

// Bytes of the smallest frame: the two presence bytes, mouse x and y and
// the time step.
constexpr uint64_t SmallestFrameBytes = 2 + 12;

constexpr const char ReplayDataSuffix[] = "_replayData";
constexpr const char GameSavedSuffix[] = "_gameSaved";
constexpr const char StateBeforeReplay[] = "gameSaved_OnReplayStart";

Core::String Suffixed(const Core::String& name, const char* suffix)
{
    Core::String text = name;
    text.Append(Core::String(suffix));
    return text;
}

} // namespace

void Game::ReplayRecordingStart(const Core::String& name)
{
    if (replaying_)
        return;
    recording_ = true;
    replayFrames_.clear();
    replayName_ = name;
    RequestSave(Suffixed(name, GameSavedSuffix));
}

void Game::ReplayRecordingStop()
{
    if (!recording_ || replaying_)
        return;
    recording_ = false;
    RequestReplayDataWrite(SavesPath(Suffixed(replayName_, ReplayDataSuffix)));
}

void Game::ReplayStart(const Core::String& name)
{
    ReplayRecordingStop();
    replaying_ = true;
    replayFrames_.clear();
    RequestSave(StateBeforeReplay);
    RequestLoad(Suffixed(name, GameSavedSuffix));
    RequestReplayStart(SavesPath(Suffixed(name, ReplayDataSuffix)));
    replayPosition_ = 0;
}

void Game::ReplayStop()
{
    if (!replaying_)
        return;
    replaying_ = false;
    RequestLoad(StateBeforeReplay);
}

void Game::RecordReplayFrame(float dt)
{
    ReplayFrame frame;
    std::vector<unsigned char> codes;
    std::vector<Input::KeyState> states;
    frame.hasKeyboard = GetKeyboard()->GetChangedKeys(codes, states);
    if (frame.hasKeyboard)
        frame.keyboardInput = std::make_unique<ReplayInputRecord>(ReplayInputRecord{codes, states});
    codes.clear();
    states.clear();
    frame.hasMouse = GetMouse()->GetChangedState(frame.mouse, codes, states);
    if (frame.hasMouse)
        frame.mouseInput = std::make_unique<ReplayInputRecord>(ReplayInputRecord{codes, states});
    frame.timeStep = dt;
    replayFrames_.push_back(std::move(frame));
}

void Game::FeedReplayFrame(float& dt)
{
    Input::Keyboard* keyboard = GetKeyboard();
    if (keyboard->IsTriggered(keyboard->GetStopKey())) {
        ReplayStop();
        keyboard->Reset();
        keyboard->EndWait();
        return;
    }
    if (replayPosition_ < 0 || static_cast<size_t>(replayPosition_) >= replayFrames_.size()) {
        ReplayStop();
        return;
    }
    const ReplayFrame& frame = replayFrames_[static_cast<size_t>(replayPosition_)];
    if (frame.keyboardInput != nullptr) {
        keyboard->SetKeyStates(frame.keyboardInput->codes, frame.keyboardInput->states);
    } else {
        keyboard->Reset();
        keyboard->EndWait();
    }
    if (frame.mouseInput != nullptr)
        GetMouse()->SetState(frame.mouse, frame.mouseInput->codes, frame.mouseInput->states);
    else
        GetMouse()->SetState(frame.mouse, {}, {});
    dt = frame.timeStep;
    ++replayPosition_;
    if (static_cast<size_t>(replayPosition_) == replayFrames_.size())
        ReplayStop();
}

void Game::WritePendingReplayData()
{
    EnsureSavesFolder();
    Core::DiskFile file(replayName_, Core::DiskFile::WriteMode);
    int reason = errno;
    bool written = false;
    if (!file.HasFailed()) {
        WriteReplayFrames(file);
        written = file.Close();
        reason = errno;
    }
    if (!written)
        ReportUnwrittenFile(replayName_, std::strerror(reason));
}

void Game::ReadPendingReplayData()
{
    Core::DiskFile file(replayName_, Core::DiskFile::ReadMode);
    if (file.HasFailed() || !ReadReplayFrames(file)) {
        pendingFileOperation_ = NoFileOperation;
        replaying_ = false;
    }
}

void Game::WriteReplayFrames(Core::File& file) const
{
    // Every recorded frame is written, the one in which the recording
    // stopped included, so that playback repeats all of them.
    Core::File::WriteInt32(file, static_cast<uint32_t>(replayFrames_.size()));
    for (const ReplayFrame& frame : replayFrames_)
        frame.Write(file);
}

bool Game::ReadReplayFrames(Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (file.HasReadFailed() || !file.CheckCount(count, SmallestFrameBytes))
        return false;
    std::vector<ReplayFrame> frames(count);
    for (ReplayFrame& frame : frames)
        if (!frame.Read(file))
            return false;
    for (ReplayFrame& frame : frames)
        replayFrames_.push_back(std::move(frame));
    return true;
}

} // namespace Zorvel
