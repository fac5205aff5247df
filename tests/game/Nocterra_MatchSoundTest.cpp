// The sounds of a match in the real game: the music its level-factory script
// starts through the JukeBox and the effects of a turn, named as the game
// names them (its folder, then "\Resources\..." with backslashes). Every
// source the sound engine starts is looked at in OpenAL as it starts: the
// buffer it holds must be one the engine read from the named file.
#include "Core_Random.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_Card.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_LevelPlay.h"
#include "ScreenTestSupport.h"
#include "Sound_Engine.h"
#include "Sound_LoadedSound.h"
#include "Sound_Source.h"
#include "Zorvel_StateMachine.h"

#include <AL/al.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// A source as OpenAL showed it when the engine started it.
struct StartedSource {
    std::string file;         // the loaded sound's file name, as the game gave it
    int kind = 0;             // SoundSource::Kind
    bool bufferOfSound = false; // the source holds the buffers the sound filled
    ALint size = 0;
    ALint frequency = 0;
    ALint channels = 0;
    ALint bits = 0;
};

std::vector<StartedSource> started;

void RecordStart(const SoundSource& source)
{
    StartedSource record;
    record.kind = source.GetKind();
    ALint buffer = 0;
    const LoadedSound* sound = source.GetSound();
    if (sound != nullptr && sound->GetBufferCount() > 0) {
        record.file = sound->GetFileName().c_str();
        const unsigned* buffers = sound->GetBuffers();
        if (source.GetKind() == SoundSource::Streamed) {
            // A playing stream names no current buffer until the mixer has
            // reached it: it holds every buffer of the stream in its queue.
            ALint queued = 0;
            alGetSourcei(source.GetName(), AL_BUFFERS_QUEUED, &queued);
            record.bufferOfSound = queued == static_cast<ALint>(sound->GetBufferCount());
            buffer = static_cast<ALint>(buffers[0]);
        } else {
            alGetSourcei(source.GetName(), AL_BUFFER, &buffer);
            for (uint32_t i = 0; i < sound->GetBufferCount(); ++i)
                record.bufferOfSound = record.bufferOfSound || static_cast<ALint>(buffers[i]) == buffer;
        }
    }
    if (buffer != 0) {
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &record.size);
        alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &record.frequency);
        alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &record.channels);
        alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &record.bits);
    }
    started.push_back(record);
}

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The turn machine's states used here.
constexpr int32_t PlacingSymbolState = 1;
constexpr int32_t SelectingCardState = 5;
constexpr int32_t TurnTransitionState = 7;

class MatchSounds : public MatchScreenTest {
protected:
    void SetUp() override
    {
        started.clear();
        previousObserver_ = SoundEngine::SetPlayObserver(&RecordStart);
        MatchScreenTest::SetUp();
    }

    void TearDown() override
    {
        MatchScreenTest::TearDown();
        SoundEngine::SetPlayObserver(previousObserver_);
    }

    /// A click at a window pixel (y up from the bottom edge of 720).
    void ClickPixel(int x, int y) { Click(x - 640, y - 360); }

    /// The started sources whose sound was read from the file named with
    /// this ending.
    static std::vector<StartedSource> StartedFrom(const std::string& ending)
    {
        std::vector<StartedSource> found;
        std::copy_if(started.begin(), started.end(), std::back_inserter(found),
                     [&](const StartedSource& record) { return EndsWith(record.file, ending); });
        return found;
    }

    SoundEngine::PlayObserver previousObserver_ = nullptr;
};

TEST_F(MatchSounds, TheSourcesOfAMatchTurnHoldBuffersReadFromTheNamedFiles)
{
    ASSERT_NE(game_->SoundEngine(), nullptr);
    ASSERT_TRUE(game_->SoundEngine()->IsInitialized()) << "the tests run with OpenAL's null output";
    // The game seeds its deals from the clock; a fixed deal keeps the run
    // the same every time.
    Core::Random::Seed(1234);
    Show("level0");
    ASSERT_NE(dynamic_cast<LevelPlay*>(game_->CurrentLevel()), nullptr);

    // The deal, the hand-over, then Hypnos lays a Fire tile on an empty cell.
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 400));
    ClickPixel(640, 600);
    ASSERT_EQ(State(), SelectingCardState);
    LevelPlay::HandView hand = Match().Hand(HypnosSide);
    hand.cards[0]->kind = KindFire;
    hand.cards[0]->category = CardKindCategory(KindFire);
    hand.sprites[0]->kind = KindFire;
    hand.sprites[0]->category = CardKindCategory(KindFire);
    // The turn dimmed the cards it could not play as dealt; a Fire card
    // can always be played.
    hand.sprites[0]->ChangeModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    ClickPixel(640 - 618 + 20, 60);
    ASSERT_EQ(State(), PlacingSymbolState);
    ClickPixel(462 + 59 * 2 + 29, 183 + 59 * 2 + 29);
    ASSERT_NE(Match().board[BoardIndex(2, 2)], nullptr) << "the tile is laid";

    struct Named {
        const char* file;
        bool whole; // loaded into one buffer, not streamed
    };
    const Named named[] = {
        {"\\Resources\\Music\\MatchTheme.ogg", false},
        {"\\Resources\\Sounds\\shuffle.wav", true},
        {"\\Resources\\Sounds\\TilePlacement.wav", true},
    };
    for (const Named& n : named) {
        const std::vector<StartedSource> sources = StartedFrom(n.file);
        ASSERT_FALSE(sources.empty()) << "no source played " << n.file;
        // The file as it lies on disk, read on its own.
        std::string native = sources.front().file;
        std::replace(native.begin(), native.end(), '\\', '/');
        LoadedSound file;
        ASSERT_EQ(file.Open(native.c_str()), SoundFileOk) << native;
        for (const StartedSource& source : sources) {
            EXPECT_TRUE(source.bufferOfSound) << n.file;
            EXPECT_EQ(source.frequency, static_cast<ALint>(file.GetSampleRate())) << n.file;
            EXPECT_EQ(source.channels, static_cast<ALint>(file.GetChannels())) << n.file;
            EXPECT_EQ(source.bits, static_cast<ALint>(file.GetBitsPerSample())) << n.file;
            EXPECT_GT(source.size, 0) << n.file;
            if (n.whole) {
                EXPECT_EQ(source.kind, SoundSource::SingleBuffer) << n.file;
                EXPECT_EQ(source.size, static_cast<ALint>(file.GetDataSize())) << n.file;
            } else {
                EXPECT_EQ(source.kind, SoundSource::Streamed) << n.file;
            }
        }
    }
}

} // namespace
