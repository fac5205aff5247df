// Saved games and replay data that are not ours: every prefix of a real
// saved game, every byte of it flipped, huge counts and objects of the
// wrong class load as failures that leave the game running as it was;
// replay data likewise reads as a failure, never a crash.
#include "SavedGameTestSupport.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Core_MemoryFile.h"
#include "Math_Circle2D.h"
#include "Physics2D_PhysicsEngine.h"
#include "Sound_Engine.h"
#include "WavFile.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Viewport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using savedgame::SavedGameFixture;
using savedgame::TestGame;

// A level whose saved state never reads back whole: a game that runs it
// cannot be put back after a refused load.
class UnreadableLevel : public savedgame::TestLevel {
public:
    UnreadableLevel() = default;
    explicit UnreadableLevel(uint32_t index) : savedgame::TestLevel(index) {}
    const char* GetClassName() const override { return "SavedGameUnreadableLevel"; }
    int GetSize() const override { return sizeof(UnreadableLevel); }
    void Load(Core::File* file) override
    {
        savedgame::TestLevel::Load(file);
        file->CheckCount(file->GetRemaining() + 1, 1);
    }
    void OnStart() override
    {
        savedgame::TestLevel::OnStart();
        started = true;
    }
    bool started = false;
};

Core::Object* NewUnreadableLevel() { return CORE_NEW UnreadableLevel(); }
const Core::ClassRegistration unreadableLevelRegistration("SavedGameUnreadableLevel", &NewUnreadableLevel);

// Level 1 is an unreadable one.
class UnreadableFactory : public savedgame::TestFactory {
public:
    Zorvel::Level* CreateLevel(uint32_t index) override
    {
        return index == 1 ? CORE_NEW UnreadableLevel(index) : savedgame::TestFactory::CreateLevel(index);
    }
};

class SavedGameFuzz : public SavedGameFixture {
protected:
    // A game with collision assets, static and moving collision objects, a
    // layer of objects (one with a body), a camera and a viewport, saved as
    // "real"; returns the file.
    std::vector<char> SaveRichGame()
    {
        TestGame& game = Start();
        game.AddCollisionAsset(CORE_NEW Collision2D::CollisionActor());
        auto* layer = CORE_NEW Zorvel::Layer(1.0f);
        Level()->AddLayer(layer);
        auto* circle = CORE_NEW Collision2D::StaticCollisionCircle();
        circle->SetCircle(Math::Circle2D(Math::Point2D(1.0f, 2.0f), 3.0f));
        circle->SetUserId(9);
        game.CollisionEngine()->AddObject(circle, 0, Math::Vector2D());
        for (int i = 0; i < 3; ++i) {
            auto* object = CORE_NEW Zorvel::GameObject();
            object->MoveToXY(10.0f * i, 5.0f);
            object->AddCollision(CORE_NEW Collision2D::DynamicObject(), 0);
            if (i == 1)
                object->AddPhysicalProperties(Physics2D::MassProperties(), 2);
            layer->InsertGameObject(object, false, nullptr);
        }
        auto* camera = CORE_NEW Zorvel::Camera();
        layer->InsertGameObject(camera, false, nullptr);
        auto* viewport = CORE_NEW Zorvel::Viewport(0, 0, 160, 120);
        viewport->SetCamera(camera);
        Level()->AddViewport(viewport);
        Level()->value = 31337;
        RunFrame(10); // attaches the objects
        game.RequestSave("real");
        RunFrame(10);
        return ReadBytes("real");
    }

    // Loads bytes as a saved game at once; the game must come out whole,
    // either with the file's state or with the state from before.
    void LoadExpectingAWholeGame(const std::vector<char>& bytes, const std::string& what)
    {
        TestGame& game = Game();
        WriteBytes("fuzzed", bytes);
        game.RequestLoad("fuzzed");
        game.PerformFileOperation();
        ASSERT_NE(Level(), nullptr) << what;
        ASSERT_NE(game.PhysicsEngine(), nullptr) << what;
        ASSERT_FALSE(Level()->IsReleased()) << what;
    }

    // The game still runs its frames.
    void ExpectFramesRun()
    {
        RunFrame(10);
        RunFrame(10);
        RunFrame(10);
        EXPECT_NE(Level(), nullptr);
    }

    // Every prefix of the saved file whose length lies in a share of the
    // file's (from and to between 0 and 1) loads as a failure that changes
    // nothing.
    void SweepPrefixes(double from, double to)
    {
        const std::vector<char> real = SaveRichGame();
        ASSERT_GT(real.size(), 200u);
        for (size_t length = At(real, from); length < At(real, to); ++length) {
            LoadExpectingAWholeGame(std::vector<char>(real.begin(), real.begin() + static_cast<long>(length)),
                                    "prefix " + std::to_string(length));
            ASSERT_EQ(Level()->value, 31337) << "a cut file changes nothing; prefix " << length;
        }
        ExpectFramesRun();
    }

    // Each byte of the saved file in that share, flipped, loads as a
    // failure or as a whole game.
    void SweepFlippedBytes(double from, double to)
    {
        const std::vector<char> real = SaveRichGame();
        ASSERT_GT(real.size(), 200u);
        for (size_t at = At(real, from); at < At(real, to); ++at) {
            std::vector<char> flipped = real;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
            LoadExpectingAWholeGame(flipped, "flipped byte " + std::to_string(at));
        }
        ExpectFramesRun();
    }

    struct SavedJukeBox {
        std::vector<char> bytes; // empty without sound output
        size_t start = 0, end = 0; // where the JukeBox lies in them
    };

    // A game whose level's JukeBox is saved while its track plays into the
    // second of its two playlists.
    SavedJukeBox SaveGameWithJukeBox()
    {
        TestGame& game = Start();
        if (game.SoundEngine() == nullptr || !game.SoundEngine()->IsInitialized())
            return {};
        std::filesystem::create_directories(root_ / "Resources" / "Music");
        const std::string path = root_ / "Resources" / "Music" / "tune.wav";
        EXPECT_TRUE(::WriteBytes(path, MakeWav(WavLayout(), Pcm16(std::vector<int16_t>(44100, 3000)))));
        auto* jukeBox = CORE_NEW Zorvel::JukeBox({Core::String(path.c_str())});
        jukeBox->AddPlaylist("Again")->AddTrack(Core::String(path.c_str()), 3);
        jukeBox->SetCurrentPlaylist("Again");
        jukeBox->SetFadeTime(0.5f);
        Level()->SetJukeBox(jukeBox);
        EXPECT_TRUE(jukeBox->Play(0));
        RunFrame(100);
        RunFrame(100);
        game.RequestSave("music");
        RunFrame(10);
        SavedJukeBox saved;
        saved.bytes = ReadBytes("music");
        Core::MemoryFile alone;
        alone.WriteObject(Level()->GetJukeBox());
        const std::string name = "Zorvel::JukeBox";
        saved.start = static_cast<size_t>(std::search(saved.bytes.begin(), saved.bytes.end(), name.begin(), name.end())
                                          - saved.bytes.begin())
            - 5;
        saved.end = saved.start + static_cast<size_t>(alone.GetLength());
        EXPECT_LT(saved.end, saved.bytes.size());
        return saved;
    }

    static size_t At(const std::vector<char>& bytes, double share)
    {
        return static_cast<size_t>(static_cast<double>(bytes.size()) * share);
    }

    static void Replace(std::vector<char>& bytes, const std::string& from, const std::string& to)
    {
        ASSERT_EQ(from.size(), to.size());
        auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        for (; at != bytes.end(); at = std::search(at + 1, bytes.end(), from.begin(), from.end()))
            std::copy(to.begin(), to.end(), at);
    }
};

// Each sweep is two tests, one a half of the file: GoogleTest deals
// consecutive tests to different shards, and a whole sweep takes minutes in
// the sanitizer build.
TEST_F(SavedGameFuzz, EveryPrefixUpToHalfTheFileLoadsAsAFailureThatChangesNothing)
{
    SweepPrefixes(0.0, 0.5);
}

TEST_F(SavedGameFuzz, EveryLongerPrefixLoadsAsAFailureThatChangesNothing)
{
    SweepPrefixes(0.5, 1.0);
}

TEST_F(SavedGameFuzz, EveryFlippedByteOfTheFirstHalfLoadsAsAFailureOrAWholeGame)
{
    SweepFlippedBytes(0.0, 0.5);
}

TEST_F(SavedGameFuzz, EveryFlippedByteOfTheSecondHalfLoadsAsAFailureOrAWholeGame)
{
    SweepFlippedBytes(0.5, 1.0);
}

TEST_F(SavedGameFuzz, HugeCountsAndObjectsOfTheWrongClassLoadAsFailures)
{
    const std::vector<char> real = SaveRichGame();
    const int loadsBefore = Game().loads;

    std::vector<char> hugeAssets = real;
    std::memset(hugeAssets.data(), 0xFF, 4);
    std::vector<char> hugeLayers = real;
    std::memset(hugeLayers.data() + 8, 0xFF, 4); // the collision layer count after one empty asset
    std::vector<char> levelAsObject = real;
    Replace(levelAsObject, "SavedGameTestLevel", "Zorvel::GameObject");
    std::vector<char> objectsAsLevels = real;
    Replace(objectsAsLevels, "Zorvel::GameObject", "SavedGameTestLevel");
    std::vector<char> layersAsLevels = real;
    Replace(layersAsLevels, "Zorvel::Layer", "Zorvel::Level");
    std::vector<char> unknownClass = real;
    Replace(unknownClass, "Physics2D::PhysicsEngine", "Physics2D::NoSuchEngine!");

    const std::vector<std::pair<std::string, const std::vector<char>*>> cases = {
        {"huge asset count", &hugeAssets},       {"huge layer count", &hugeLayers},
        {"level as game object", &levelAsObject}, {"objects as levels", &objectsAsLevels},
        {"layers as levels", &layersAsLevels},     {"unknown engine class", &unknownClass}};
    for (const auto& [what, bytes] : cases) {
        ASSERT_NE(*bytes, real) << what << ": the case changes the file";
        LoadExpectingAWholeGame(*bytes, what);
        EXPECT_EQ(Level()->value, 31337) << what;
    }
    EXPECT_GT(Game().loads, loadsBefore);

    // The real file still loads whole afterwards.
    LoadExpectingAWholeGame(real, "real");
    EXPECT_EQ(Level()->LayerCount(), 1u);
    EXPECT_EQ(Level()->LayerAt(0)->GameObjectCount(), 4u);
}

// A game whose own state does not read back, given files that are no
// saved games: the load is refused, the state from before cannot be put
// back, and the game runs its level afresh from the level factory, saves
// and goes on.
TEST_F(SavedGameFuzz, ARefusedLoadThatCannotRestoreTheGameStartsItsLevelAfresh)
{
    game_ = CORE_NEW TestGame(CORE_NEW UnreadableFactory());
    RunFrame(10);
    RunFrame(10);
    ASSERT_EQ(Game().RequestLevel(1), 1u);
    RunPending();
    ASSERT_NE(dynamic_cast<UnreadableLevel*>(Level()), nullptr);
    Game().RequestSave("whole");
    RunPending();
    const std::vector<char> whole = ReadBytes("whole");
    ASSERT_GT(whole.size(), 20u);

    const std::vector<std::pair<std::string, std::vector<char>>> cases = {
        {"no saved game", {'N', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}},
        {"half a saved game", std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"a saved game of an unreadable level", whole},
    };
    for (const auto& [what, bytes] : cases) {
        Level()->value = 4711;
        Game().GetPhysicsEngine()->SetAccuracy(150);
        LoadExpectingAWholeGame(bytes, what);
        auto* level = dynamic_cast<UnreadableLevel*>(Level());
        ASSERT_NE(level, nullptr) << what;
        EXPECT_TRUE(level->started) << what << ": a level from the factory, started";
        EXPECT_EQ(level->index, 1u) << what;
        EXPECT_EQ(level->value, 0) << what << ": nothing of a half-read level";
        EXPECT_EQ(Game().CurrentLevelIndex(), 1u) << what;
        EXPECT_EQ(Game().GetPhysicsEngine()->GetAccuracy(), 150u) << what << ": the game's solver accuracy kept";
        ExpectFramesRun();
        Game().RequestSave("after");
        RunFrame(10);
        EXPECT_GT(ReadBytes("after").size(), 20u) << what;
    }
}

// The level's JukeBox, saved while its track plays into the second of its
// two playlists: each of its bytes flipped (all its bits, its top bit or
// its lowest, in turn) loads as a failure or a whole game, which plays a
// frame and is saved again by the next load.
TEST_F(SavedGameFuzz, AJukeBoxWithFlippedBytesLoadsAsAFailureOrAWholeGame)
{
    const SavedJukeBox saved = SaveGameWithJukeBox();
    if (saved.bytes.empty())
        GTEST_SKIP() << "no sound output";
    constexpr int Masks[] = {0xFF, 0x80, 0x01};
    for (size_t at = saved.start; at < saved.end; ++at) {
        std::vector<char> flipped = saved.bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ Masks[at % 3]);
        LoadExpectingAWholeGame(flipped, "flipped byte " + std::to_string(at));
        // The next load saves the game first, as every load does.
        RunFrame(10);
    }
}

// The JukeBox's volume, fade time, fade rates and elapsed time, each made
// not a number or an infinity in the file, fail the load, which leaves the
// game as it was; the file itself loads.
TEST_F(SavedGameFuzz, AJukeBoxWhoseNumbersAreNotFiniteDoesNotLoad)
{
    const SavedJukeBox saved = SaveGameWithJukeBox();
    if (saved.bytes.empty())
        GTEST_SKIP() << "no sound output";
    // The five floats lie in front of the JukeBox's last byte.
    const size_t numbers = saved.end - 1 - 5 * sizeof(float);
    const float infinity = std::numeric_limits<float>::infinity();
    for (size_t field = 0; field < 5; ++field) {
        for (const float bad : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity}) {
            std::vector<char> damaged = saved.bytes;
            std::memcpy(damaged.data() + numbers + field * sizeof(float), &bad, sizeof bad);
            Level()->value = 77; // the saved level holds 0
            LoadExpectingAWholeGame(damaged, "number " + std::to_string(field) + " " + std::to_string(bad));
            EXPECT_EQ(Level()->value, 77) << "number " << field << " " << bad << ": the game is as it was";
            RunFrame(10);
        }
    }
    Level()->value = 77;
    LoadExpectingAWholeGame(saved.bytes, "the saved file");
    EXPECT_EQ(Level()->value, 0);
}

TEST_F(SavedGameFuzz, ReplayDataWithFlippedBytesReadsWithoutACrash)
{
    TestGame& game = Start();
    game.ReplayRecordingStart("run");
    for (int i = 0; i < 4; ++i) {
        input_.Hold(0x41, i % 2 == 0);
        input_.Hold(1, i == 1);
        input_.MoveCursor(i * 3, 7);
        RunFrame(10);
    }
    game.ReplayRecordingStop();
    RunFrame(10);
    const std::vector<char> data = ReadBytes("run_replayData");
    ASSERT_GT(data.size(), 20u);
    for (size_t at = 0; at < data.size(); ++at) {
        for (int mask : {0xFF, 0x80}) {
            std::vector<char> flipped = data;
            flipped[at] = static_cast<char>(flipped[at] ^ mask);
            Core::MemoryFile file(flipped.data(), static_cast<int>(flipped.size()));
            const size_t before = game.ReplayFrames().size();
            const bool read = game.ReadReplayFrames(file);
            if (!read) {
                EXPECT_EQ(game.ReplayFrames().size(), before) << "byte " << at;
            }
        }
    }
    // A flipped file played back feeds whatever it holds, then ends.
    std::vector<char> flipped = data;
    flipped[5] = static_cast<char>(flipped[5] ^ 0xFF);
    WriteBytes("odd_replayData", flipped);
    std::filesystem::copy_file(SavesFolder() / "run_gameSaved", SavesFolder() / "odd_gameSaved");
    game.ReplayStart("odd");
    for (int i = 0; i < 12 && game.IsReplaying(); ++i)
        RunFrame(10);
    EXPECT_FALSE(game.IsReplaying());
}

} // namespace
