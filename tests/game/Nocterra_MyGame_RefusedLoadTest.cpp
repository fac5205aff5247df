// The real game refusing a file it is asked to load while its own state
// cannot be read back (a script gave the match's objects a lifetime, which
// no match object has): the match starts afresh, and the window keeps its
// resolution, title and recording state, so that every level is drawn as
// in a fresh start.
#include "ScreenTestSupport.h"
#include "ScriptCodeRunner.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

class RefusedLoads : public OwnRootMatchScreenTest {
protected:
    // Writes the bytes as the save of that name in the test's own Saves folder, truncating any
    // file already there so that a shorter save replaces a longer one whole.
    void WriteSave(const std::string& name, const std::vector<char>& bytes) const
    {
        std::ofstream out(root_ / "Saves" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads the whole file byte by byte; a file that cannot be opened reads as an empty vector.
    std::vector<char> ReadSave(const std::string& name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string Lua(const std::string& code) { return RunScriptCode(Script::MainState(), code); }

    std::string Title() { return std::string(game_->GetWindow().GetTitle().c_str()); }
};

TEST_F(RefusedLoads, ARefusedFileLeavesTheWindowAsTheGameHadIt)
{
    // The menu's title, resolution and one drawn frame are taken before any load, as the fresh
    // start every case is held to.
    Show("Menu");
    const std::string title = Title();
    const int width = game_->ResolutionWidth();
    const int height = game_->ResolutionHeight();
    const Screenshot fresh = DrawFrame();
    ASSERT_GT(width, 0);

    // Three files that are no saved game: plain text as "garbage", and the two files named under
    // "bad" that the replay case starts from, the second holding only four zero bytes.
    const std::vector<char> garbage = {'N', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    WriteSave("garbage", garbage);
    WriteSave("bad_gameSaved", garbage);
    WriteSave("bad_replayData", std::vector<char>(4, '\0')); // no frames

    const struct {
        const char* way;
        std::function<void()> load;
        bool recordingAfter;
    } cases[] = {
        {"a saved game cut short, loaded by the game",
         [&] {
             const std::vector<char> whole = ReadSave("whole");
             // Keeps the first half of the save, rounded down: a 2001-byte save gives a 1000-byte
             // file.
             WriteSave("cut", std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
             game_->RequestLoad("cut");
         },
         true},
        {"a script's load of a file that is no saved game",
         [&] { EXPECT_EQ(Lua("Game.Get():Load('garbage')"), "(no error)"); }, true},
        {"a replay whose starting state is no saved game",
         [&] { EXPECT_EQ(Lua("Game.Get():ReplayStart('bad')"), "(no error)"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Show("level0");
        ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 400));
        game_->RequestSave("whole");
        Frame();
        // More than 1000 bytes shows that a real match was saved, so the half that the first case
        // loads is itself no empty file.
        ASSERT_GT(ReadSave("whole").size(), 1000u);
        // Recording runs before each load so the case can tell whether the refusal stops it: only
        // the replay case expects it off afterwards.
        game_->ReplayRecordingStart("recording");
        Frame();
        ASSERT_TRUE(game_->IsRecording());
        // The lifetimes are set after "whole" was saved, so that save still holds the match
        // without them.
        ASSERT_EQ(Lua("for _, object in ipairs(Game.Get():GetCurrentLevel():GetGameObjects()) do "
                      "object:SetLifeTime(100) end"),
                  "(no error)");
        c.load();
        Frames(3);
        ASSERT_NE(dynamic_cast<LevelPlay*>(game_->CurrentLevel()), nullptr);
        EXPECT_EQ(game_->ResolutionWidth(), width);
        ASSERT_EQ(game_->ResolutionHeight(), height);
        EXPECT_EQ(Title(), title);
        EXPECT_EQ(game_->IsRecording(), c.recordingAfter);
        // Stopping the recording here lets the next case start a new one from a stopped state.
        game_->ReplayRecordingStop();
        Frame();

        Show("Menu");
        ASSERT_EQ(game_->ResolutionWidth(), width);
        const Screenshot shown = DrawFrame();
        // The colours are compared pixel for pixel against the menu drawn before any case ran.
        EXPECT_TRUE(shown.rgb == fresh.rgb) << "the menu is drawn as in a fresh start";
    }
}

} // namespace
