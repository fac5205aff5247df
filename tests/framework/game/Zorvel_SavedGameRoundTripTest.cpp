// A saved game loaded and saved again gives the same bytes: the GUI gallery
// with every widget, and a level whose JukeBox is playing music. Each file
// is written and read through the Game's own save and load.
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "GuiGalleryFactory.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using GameTest::fakeNow;
using GameTest::FakeClock;

constexpr int RoundTripWidth = 640;
constexpr int RoundTripHeight = 480;

/// One level with a layer and a JukeBox over the game's two music files,
/// playing the second from a playlist of its own.
class MusicLevels : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 1; }
    Zorvel::Level* CreateLevel(uint32_t) override
    {
        auto* level = CORE_NEW Zorvel::Level();
        level->AddLayer(CORE_NEW Zorvel::Layer(0.0f));
        const Core::String music = PAL::MakeResourcePath("\\Resources\\Music\\", "");
        auto* jukeBox = CORE_NEW Zorvel::JukeBox({music + "MenuTheme.ogg", music + "MatchTheme.ogg"});
        jukeBox->AddPlaylist("Match")->AddTrack(music + "MatchTheme.ogg", 2);
        jukeBox->SetCurrentPlaylist("Match");
        jukeBox->SetRepeat(true);
        jukeBox->SetFadeTime(1.5f);
        jukeBox->Play(0);
        level->SetJukeBox(jukeBox);
        return level;
    }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }
};

class SavedGameRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
        // A root of the test's own (the saved games go below it) over the
        // project's resources.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("zorvel_round_trip_" + test + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        std::filesystem::create_directory_symlink(std::filesystem::path(FindProjectResourceRoot()) / "Resources",
                                                  root_ / "Resources");
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        input_.SetClientArea(0, 0, RoundTripWidth, RoundTripHeight);
        input_.MoveCursor(RoundTripWidth - 1, RoundTripHeight - 1);
    }

    void TearDown() override
    {
        if (game_)
            game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        if (previousClock_ != nullptr)
            Core::SetClockFunction(previousClock_);
    }

    Zorvel::Game& Start(Zorvel::LevelFactory* factory)
    {
        game_ = CORE_NEW Zorvel::Game(factory, Engine::ApplicationSettings(RoundTripWidth, RoundTripHeight), 0);
        return Game();
    }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Game().Frame();
            fakeNow += 16.0;
        }
    }

    std::vector<char> Bytes(const std::string& name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /// Saves the running game as "first" in a frame of its own, then loads
    /// it and at once saves it again as "again", both through the Game's
    /// file operations; the two files must be the same bytes.
    void ExpectSaveLoadSaveGivesTheSameBytes()
    {
        Game().RequestSave("first");
        Run(1);
        const std::vector<char> first = Bytes("first");
        ASSERT_GT(first.size(), 100u);
        for (const char* name : {"again", "third"}) {
            Game().RequestLoad(name == std::string("again") ? "first" : "again");
            Game().PerformFileOperation();
            Game().RequestSave(name);
            Game().PerformFileOperation();
            const std::vector<char> again = Bytes(name);
            EXPECT_EQ(again.size(), first.size()) << name;
            EXPECT_TRUE(again == first) << name << ": first differing byte at "
                                        << std::distance(first.begin(), std::mismatch(first.begin(), first.end(),
                                                                                       again.begin(), again.end())
                                                                            .first);
        }
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Core::ObjectPtr game_;
};

TEST_F(SavedGameRoundTrip, TheGuiGalleryReadsBackToTheSameBytes)
{
    Start(CORE_NEW GuiGalleryFactory(RoundTripWidth, RoundTripHeight));
    Run(20);
    ExpectSaveLoadSaveGivesTheSameBytes();
}

TEST_F(SavedGameRoundTrip, ALevelPlayingMusicReadsBackToTheSameBytes)
{
    Zorvel::Game& game = Start(CORE_NEW MusicLevels());
    Run(30);
    Zorvel::JukeBox* jukeBox = game.CurrentLevel()->GetJukeBox();
    ASSERT_NE(jukeBox, nullptr);
    ASSERT_TRUE(jukeBox->IsPlaying()) << "the music plays when the game is saved";
    ExpectSaveLoadSaveGivesTheSameBytes();
    jukeBox = game.CurrentLevel()->GetJukeBox();
    ASSERT_NE(jukeBox, nullptr);
    EXPECT_TRUE(jukeBox->IsPlaying());
    EXPECT_EQ(jukeBox->CurrentPlaylist(), jukeBox->FindPlaylist("Match"));
}

} // namespace
