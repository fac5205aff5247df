// A saved game loaded and saved again gives the same bytes: the GUI gallery
// with every widget, and a level whose JukeBox is playing music. Each file
// is written and read through the Game's own save and load.
#include "GameTestSupport.h"
#include "GuiGalleryFactory.h"
#include "PAL_Paths.h"
#include "Zorvel_Game.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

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

class SavedGameRoundTrip : public GameTest::WindowedGameFixture {
protected:
    void SetUp() override { SetUpWindow(RoundTripWidth, RoundTripHeight, "zorvel_round_trip"); }

    Zorvel::Game& Start(Zorvel::LevelFactory* factory)
    {
        game_ = CORE_NEW Zorvel::Game(factory, Engine::ApplicationSettings(RoundTripWidth, RoundTripHeight), 0);
        return Game();
    }

    /// Saves the running game as "first" in a frame of its own, then loads
    /// it and at once saves it again as "again", both through the Game's
    /// file operations; the two files must be the same bytes.
    void ExpectSaveLoadSaveGivesTheSameBytes()
    {
        Game().RequestSave("first");
        Frames(1);
        const std::vector<char> first = SavedBytes("first");
        ASSERT_GT(first.size(), 100u);
        for (const char* name : {"again", "third"}) {
            Game().RequestLoad(name == std::string("again") ? "first" : "again");
            Game().PerformFileOperation();
            Game().RequestSave(name);
            Game().PerformFileOperation();
            const std::vector<char> again = SavedBytes(name);
            EXPECT_EQ(again.size(), first.size()) << name;
            EXPECT_TRUE(again == first) << name << ": first differing byte at "
                                        << std::distance(first.begin(), std::mismatch(first.begin(), first.end(),
                                                                                       again.begin(), again.end())
                                                                            .first);
        }
    }
};

TEST_F(SavedGameRoundTrip, TheGuiGalleryReadsBackToTheSameBytes)
{
    Start(CORE_NEW GuiGalleryFactory(RoundTripWidth, RoundTripHeight));
    Frames(20);
    ExpectSaveLoadSaveGivesTheSameBytes();
}

TEST_F(SavedGameRoundTrip, ALevelPlayingMusicReadsBackToTheSameBytes)
{
    Zorvel::Game& game = Start(CORE_NEW MusicLevels());
    Frames(30);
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
