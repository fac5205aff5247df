// Replays: recorded input and time steps played back frame for frame on the
// saved starting state, the stop key, and replay files that are missing or
// cut short.
#include "SavedGameTestSupport.h"

#include "Core_MemoryFile.h"
#include "FileSizeLimit.h"
#include "ReplayDataRewrite.h"
#include "Zorvel_ReplayFrame.h"

#include <climits>
#include <cstdlib>
#include <limits>

namespace {

using savedgame::fakeNow;
using savedgame::frameLog;
using savedgame::SavedGameFixture;
using savedgame::TestGame;
using savedgame::TestLevel;

constexpr int KeyA = 0x41;
constexpr int KeyEscape = 0x1B;
constexpr int LeftButton = 1;

class Replays : public SavedGameFixture {
protected:
    // Records frames with changing input and frame times under name; returns
    // what the level saw in each recorded frame.
    std::vector<std::string> Record(const std::string& name, int frames)
    {
        TestGame& game = Game();
        TestLevel::logging = true;
        game.ReplayRecordingStart(name.c_str());
        frameLog.clear();
        for (int i = 0; i < frames; ++i) {
            input_.Hold(KeyA, i % 3 == 1);
            input_.Hold(LeftButton, i == 2);
            input_.MoveCursor(100 + (i == 3 ? 7 : 0), 200);
            RunFrame(9 + 4 * i);
        }
        game.ReplayRecordingStop(); // as a script does in the last recorded frame
        std::vector<std::string> seen = frameLog;
        input_.ReleaseAll();
        RunFrame(10); // writes the replay data
        return seen;
    }
};

TEST_F(Replays, RecordedFramesReplayTheSameFramesTheLastIncluded)
{
    TestGame& game = Start();
    const std::vector<std::string> recorded = Record("run", 5);
    ASSERT_EQ(recorded.size(), 5u);
    ASSERT_FALSE(game.IsRecording());
    ASSERT_TRUE(std::filesystem::exists(SavesFolder() / "run_gameSaved"));
    ASSERT_TRUE(std::filesystem::exists(SavesFolder() / "run_replayData"));
    EXPECT_EQ(game.ReplayFrames().size(), 5u);

    Level()->value = 42; // the state to come back to
    Core::Random::SetState(7);
    game.ReplayStart("run");
    frameLog.clear();
    for (int i = 0; i < 8 && game.IsReplaying(); ++i)
        RunFrame(30); // real frame times differ from the recorded ones
    EXPECT_FALSE(game.IsReplaying());
    EXPECT_EQ(frameLog, recorded);
    EXPECT_TRUE(std::filesystem::exists(SavesFolder() / "gameSaved_OnReplayStart"));
    EXPECT_EQ(game.PendingFileOperation(), Zorvel::Game::LoadOperation);
    RunPending();
    EXPECT_EQ(Level()->value, 42) << "the state from before the replay is back";
}

// A recording too long for the room left on the disk is refused and said
// to be; the earlier recording of that name is kept whole and plays.
TEST_F(Replays, ReplayDataThatDoesNotFitKeepsTheEarlierRecording)
{
    setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    TestGame& game = Start();
    Record("run", 3);
    const std::vector<char> earlier = ReadBytes("run_replayData");
    ASSERT_FALSE(earlier.empty());

    game.ReplayRecordingStart("run");
    for (int i = 0; i < 40; ++i) {
        input_.Hold(KeyA, i % 2 == 0);
        RunFrame(10);
    }
    game.ReplayRecordingStop();
    input_.ReleaseAll();
    ASSERT_EQ(game.ReplayFrames().size(), 40u);
    testing::internal::CaptureStderr();
    {
        TestSupport::FileSizeLimit limit(earlier.size() + 64);
        ASSERT_TRUE(limit.Applied());
        RunFrame(10); // writes the replay data
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Save Error"), std::string::npos) << said;
    EXPECT_NE(said.find("run_replayData"), std::string::npos) << said;
    EXPECT_EQ(ReadBytes("run_replayData"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SavesFolder()), {}), 2) << "no partial file left";

    game.ReplayStart("run");
    RunFrame(10);
    EXPECT_TRUE(game.IsReplaying());
    EXPECT_EQ(game.ReplayFrames().size(), 3u) << "the earlier recording plays";
}

TEST_F(Replays, EscapeStopsAReplayAtOnce)
{
    TestGame& game = Start();
    Record("run", 6);
    game.ReplayStart("run");
    frameLog.clear();
    RunFrame(10); // loads the start and feeds the first frame
    RunFrame(10); // the load restarted the measurement: no update
    ASSERT_EQ(frameLog.size(), 1u);
    input_.Hold(KeyEscape);
    RunFrame(10);
    EXPECT_FALSE(game.IsReplaying());
    EXPECT_EQ(game.ReplayPosition(), 1);
    ASSERT_EQ(frameLog.size(), 2u);
    EXPECT_EQ(frameLog[1].substr(0, 5), "dt 10") << "nothing fed: the frame keeps its measured step";
    EXPECT_EQ(game.PendingFileOperation(), Zorvel::Game::LoadOperation);
}

TEST_F(Replays, AMissingOrTruncatedReplayFileCancelsTheReplayCleanly)
{
    TestGame& game = Start();
    Record("run", 4);
    std::vector<char> data = ReadBytes("run_replayData");
    data.resize(data.size() - 3);
    WriteBytes("cut_replayData", data);
    std::filesystem::copy_file(SavesFolder() / "run_gameSaved", SavesFolder() / "cut_gameSaved");
    std::filesystem::copy_file(SavesFolder() / "run_gameSaved", SavesFolder() / "ghost_gameSaved");

    for (const char* name : {"ghost", "cut"}) {
        game.ReplayStart(name);
        RunFrame(10);
        EXPECT_FALSE(game.IsReplaying()) << name;
        EXPECT_TRUE(game.ReplayFrames().empty()) << name;
        EXPECT_EQ(game.loads, 0) << name << ": no state saved or loaded";
        EXPECT_FALSE(std::filesystem::exists(SavesFolder() / "gameSaved_OnReplayStart")) << name;
    }
}

TEST_F(Replays, AReplayWithAStepThatIsNoFrameTimeIsRefusedBeforeAnyStepRuns)
{
    TestGame& game = Start();
    Record("run", 4);
    const std::vector<char> data = ReadBytes("run_replayData");
    std::vector<float> steps;
    game.preUpdate = [&steps](float dt) { steps.push_back(dt); };
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -0.001f, 2.0f * Zorvel::ReplayFrame::MaxTimeStep};
    for (const float step : bad) {
        // The third recorded frame carries the step; the others stay as recorded.
        const std::vector<char> bad = ReplayTest::WithFrames(data, [step](uint32_t i, Zorvel::ReplayFrame& frame) {
            if (i == 2)
                frame.timeStep = step;
        });
        ASSERT_FALSE(bad.empty());
        WriteBytes("bad_replayData", bad);
        std::filesystem::copy_file(SavesFolder() / "run_gameSaved", SavesFolder() / "bad_gameSaved",
                                   std::filesystem::copy_options::overwrite_existing);

        steps.clear();
        game.ReplayStart("bad");
        for (int i = 0; i < 8; ++i)
            RunFrame(10);
        EXPECT_FALSE(game.IsReplaying()) << step;
        EXPECT_EQ(game.loads, 0) << step << ": the replay's start was never loaded";
        ASSERT_FALSE(steps.empty());
        for (const float dt : steps)
            EXPECT_TRUE(dt > 0.0f && dt < 0.1f) << "replaying " << step << ": only measured steps run, not " << dt;
    }
}

TEST_F(Replays, StartingAReplayWhileRecordingEndsTheRecordingUnsaved)
{
    TestGame& game = Start();
    Record("run", 2);
    game.ReplayRecordingStart("second");
    RunFrame(10);
    ASSERT_TRUE(game.IsRecording());
    game.ReplayStart("run");
    EXPECT_FALSE(game.IsRecording());
    game.ReplayRecordingStart("third");
    EXPECT_FALSE(game.IsRecording()) << "ignored while replaying";
    RunFrame(10);
    EXPECT_TRUE(game.IsReplaying());
    EXPECT_FALSE(std::filesystem::exists(SavesFolder() / "second_replayData"));
    EXPECT_FALSE(game.IsRecording()) << "the loaded start was saved while recording";
}

TEST_F(Replays, ReplayDataReadsBackAsWrittenAndRefusesEveryCutOrHugeCount)
{
    TestGame& game = Start();
    Record("run", 4);
    const std::vector<char> data = ReadBytes("run_replayData");
    {
        Core::MemoryFile whole(data.data(), static_cast<int>(data.size()));
        game.ReplayStart("none"); // empties the frames; its data is missing
        RunFrame(10);
        ASSERT_TRUE(game.ReadReplayFrames(whole));
        Core::MemoryFile again;
        game.WriteReplayFrames(again);
        ASSERT_EQ(again.GetLength(), static_cast<int>(data.size()));
        EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const char*>(again.GetData())));
    }
    const size_t frames = game.ReplayFrames().size();
    for (size_t length = 0; length < data.size(); ++length) {
        Core::MemoryFile cut(data.data(), static_cast<int>(length));
        EXPECT_FALSE(game.ReadReplayFrames(cut)) << "length " << length;
    }
    std::vector<char> huge = data;
    huge[0] = huge[1] = huge[2] = huge[3] = '\xff';
    Core::MemoryFile hugeFile(huge.data(), static_cast<int>(huge.size()));
    EXPECT_FALSE(game.ReadReplayFrames(hugeFile));
    EXPECT_EQ(game.ReplayFrames().size(), frames) << "a refused file appends nothing";
}

TEST_F(Replays, ARecordedMousePositionAnywhereInTheIntRangeReadsInsideTheWindow)
{
    // The window's client area does not start at the screen's corner, so
    // that a position from the far ends of the range is moved into it.
    input_.SetClientArea(100, 50, 160, 120);
    TestGame& game = Start();
    Record("run", 4);
    ASSERT_EQ(game.ReplayFrames().size(), 4u);
    // Screen positions (x, y) and what the level reads: x from the window's
    // left edge and y from its bottom row, both inside the window.
    const int ends[4][2] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    const char* const seen[4] = {"mouse 0,119", "mouse 159,0", "mouse 0,0", "mouse 159,119"};
    const std::vector<char> far =
        ReplayTest::WithFrames(ReadBytes("run_replayData"), [&ends](uint32_t i, Zorvel::ReplayFrame& frame) {
            frame.mouse.x = ends[i][0];
            frame.mouse.y = ends[i][1];
        });
    ASSERT_FALSE(far.empty());
    WriteBytes("far_replayData", far);
    std::filesystem::copy_file(SavesFolder() / "run_gameSaved", SavesFolder() / "far_gameSaved");

    game.ReplayStart("far");
    frameLog.clear();
    for (int i = 0; i < 8 && game.IsReplaying(); ++i)
        RunFrame(10);
    ASSERT_EQ(frameLog.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(frameLog[i].find(seen[i]), std::string::npos) << frameLog[i];
}

} // namespace
