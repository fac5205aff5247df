// A game whose script sends a burst of texts to every player and leaves its
// session at once, as a client of a real host and as the host itself, with
// five other players reading on loopback: every text the script was told
// went reaches every reader, in order, before the reader learns of the
// leave, and the leave ends within its bound.
#include "GameTestSupport.h"
#include "Network_Engine.h"
#include "Network_Zor_Closing_Streams.h"
#include "Zorvel_NetMessage.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorNet.h"
#include "../../network/ZorNetTestPeers.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using GameTest::ScriptedGame;
using Zorvel::NetMessage;
using Zorvel::ZorNet;

// Digits of the number that begins each text of a burst.
constexpr size_t kNumberDigits = 6;

// What one reader saw of the leaving player "kira": the numbers of its
// texts in the order they came, texts that were not whole, and whether the
// leave (kira's removal, or the end of the session when kira hosts) came.
struct Reading {
    std::vector<int> numbers;
    int broken = 0;
    bool left = false;
    int afterLeave = 0;
    size_t textBytes = 0;
};

constexpr size_t kReaders = 6;
std::array<Reading, kReaders> readings;
// The reader whose events are being raised: the tests call one reader's
// network object at a time.
size_t current = 0;

bool ReaderEvent(NetMessage* event)
{
    Reading& reading = readings[current];
    if (event->Kind() == NetMessage::TextReceived) {
        auto* text = static_cast<Zorvel::NetTextMessage*>(event);
        if (text->Sender() == nullptr || text->Sender()->Name() != "kira")
            return true;
        if (reading.left)
            ++reading.afterLeave;
        const std::string body = text->Text().c_str();
        const bool whole = body.size() == reading.textBytes &&
                           body.find_first_not_of('x', kNumberDigits) == std::string::npos;
        reading.broken += whole ? 0 : 1;
        reading.numbers.push_back(std::atoi(body.substr(0, kNumberDigits).c_str()));
    } else if (event->Kind() == NetMessage::PlayerRemoved) {
        auto* removed = static_cast<Zorvel::NetPlayerMessage*>(event);
        if (removed->Player() != nullptr && removed->Player()->Name() == "kira")
            reading.left = true;
    } else if (event->Kind() == NetMessage::SessionEnded) {
        reading.left = true;
    }
    return true;
}

struct Burst {
    const char* name;
    int count;
    size_t bytes;
    /// The rate a host reads a player at (both sides read the setting).
    const char* rate;
    /// The readers talk while the leave goes on.
    bool talk;
};

class GameNetworkLeave : public GameTest::GameFixture, public ::testing::WithParamInterface<Burst> {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        GameTest::UseLoopbackNetwork();
        // The message pumps measure their time on the clock: a real one.
        Core::SetClockFunction(previousClock_);
        L_ = Script::MainState();
        Script::ClassBinding<ScriptedGame>::Register(L_);
        Script::ClassBinding<ZorNet>::Register(L_);
        Start();
        Game().PushToScript(L_);
        lua_setglobal(L_, "game");
        for (Reading& reading : readings)
            reading = Reading{{}, 0, false, 0, GetParam().bytes};
        NetworkTest::hostEvents.clear();
        NetworkTest::acceptJoins = true;
        rate_.emplace("ZORVEL_NET_PLAYER_RATE", GetParam().rate);
    }

    void TearDown() override
    {
        for (size_t i = 0; i < readers_.size(); ++i) {
            current = i;
            readers_[i]->Shutdown();
        }
        host_.Shutdown();
        rate_.reset();
        GameFixture::TearDown();
    }

    /// Starts kReaders - 1 readers and joins them to the session at address
    /// while step() runs the host's frames.
    template <class Step>
    void JoinReaders(const Network::Zor_Address& address, Step step)
    {
        for (size_t i = 0; i + 1 < kReaders; ++i) {
            current = i;
            readers_.push_back(std::make_unique<ZorNet>());
            ZorNet& reader = *readers_.back();
            {
                // Each reader's system reads at most 256 KiB ahead of its
                // game, which takes 5 ms of messages a frame: what the host
                // sends waits for the readers a while.
                const NetworkTest::Setting queue("ZORVEL_NET_MAX_QUEUED_BYTES", "262144");
                ASSERT_TRUE(reader.Start(false, ReaderEvent, "", "", 5, 3, 60, TestSupport::FreeDatagramPort(), 0));
            }
            const std::string name = "reader" + std::to_string(i);
            auto joined = std::async(std::launch::async, [&] { return reader.Join(name.c_str(), address, ""); });
            while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                step();
            ASSERT_TRUE(joined.get()) << name;
        }
    }

    /// One frame of every reader; with talk, each reader still in its
    /// session says something to everybody first, as players go on talking
    /// while one leaves.
    void ReaderFrames(bool talk = false)
    {
        for (size_t i = 0; i < readers_.size(); ++i) {
            current = i;
            if (talk && readers_[i]->IsActive())
                readers_[i]->SendTextMessage(true, "still here", false);
            readers_[i]->Update(1.0f / 60.0f);
        }
    }

    bool EveryReaderSawTheLeave()
    {
        for (size_t i = 0; i < readers_.size(); ++i)
            if (!readings[i].left)
                return false;
        return true;
    }

    /// The game's script sends the burst to every player, each text
    /// numbered, and leaves its session at once; true when the leave was
    /// answered true. sent_ gets the numbers of the texts answered true.
    bool SendTheBurstAndLeave()
    {
        const Burst& burst = GetParam();
        const std::string code =
            "local net = game:GetNetworkEngine() "
            "local filler = string.rep('x', " + std::to_string(burst.bytes - kNumberDigits) + ") "
            "local sent = {} "
            "for i = 1, " + std::to_string(burst.count) + " do "
            "  if net:SendTextMessage(true, string.format('%06d', i) .. filler) then sent[#sent + 1] = i end "
            "end "
            "return game:NetworkShutdown(), sent";
        sent_.clear();
        if (luaL_dostring(L_, code.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L_, -1);
            lua_settop(L_, 0);
            return false;
        }
        leftAt_ = std::chrono::steady_clock::now();
        const bool done = lua_toboolean(L_, -2) != 0;
        for (int i = 1; lua_rawgeti(L_, -1, i), !lua_isnil(L_, -1); ++i) {
            sent_.push_back(static_cast<int>(lua_tointeger(L_, -1)));
            lua_pop(L_, 1);
        }
        lua_settop(L_, 0);
        return done;
    }

    /// The numbers of the whole burst, in order.
    std::vector<int> WholeBurst() const
    {
        std::vector<int> all(static_cast<size_t>(GetParam().count));
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i) + 1;
        return all;
    }

    /// Every reader read every text answered true, whole and in order, and
    /// none after the leave.
    void ExpectEveryTextSentReadInOrderBeforeTheLeave()
    {
        const std::vector<int>& all = sent_;
        for (size_t i = 0; i < readers_.size(); ++i) {
            SCOPED_TRACE("reader" + std::to_string(i));
            EXPECT_TRUE(readings[i].left);
            EXPECT_EQ(readings[i].numbers.size(), all.size());
            EXPECT_TRUE(readings[i].numbers == all) << "every text, in order, once";
            EXPECT_EQ(readings[i].broken, 0);
            EXPECT_EQ(readings[i].afterLeave, 0);
        }
    }

    /// The game joins a real host as "kira" beside the readers, sends the
    /// burst and leaves; the readers go on until each has seen kira leave.
    void JoinSendAndLeave()
    {
        ScriptedGame& game = Game();
        ASSERT_TRUE(game.NetworkStart("nocterra"));
        // At most 256 KiB of a player's messages wait on the host for its
        // game, which carries them on as it takes them: what kira sent still
        // waits on its side when it leaves, while what the host carries on
        // comes to it.
        {
            const NetworkTest::Setting share("ZORVEL_NET_MAX_QUEUED_BYTES_PER_CONNECTION", "262144");
            host_.SetObjectHooks(&hostHooks_);
            const int port = TestSupport::FreeDatagramPort();
            ASSERT_NE(port, 0);
            ASSERT_TRUE(host_.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0));
            ASSERT_TRUE(host_.Host("hana", kReaders + 1, 1, 0.25f));
        }
        ASSERT_NO_FATAL_FAILURE(JoinReaders(host_.HostAddress(), [&] { host_.Update(1.0f / 60.0f); }));
        Zorvel::ZorBroadcast session;
        session.hostAddress = host_.HostAddress();
        auto joined = std::async(std::launch::async, [&] { return game.JoinNetworkGame("kira", session, ""); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host_.Update(1.0f / 60.0f);
        ASSERT_TRUE(joined.get());
        // Everybody knows everybody: kira counts the copies the host will
        // carry on from the players it knows.
        ASSERT_TRUE(TestSupport::RunUntil(
            [&] {
                host_.Update(1.0f / 60.0f);
                RunFrame(16.0);
                ReaderFrames();
            },
            [&] {
                for (const auto& reader : readers_)
                    if (reader->FindPlayer("kira") == nullptr)
                        return false;
                return game.NetworkEngine()->GetSessionPlayersNumber() == kReaders + 1;
            }));

        ASSERT_TRUE(SendTheBurstAndLeave());
        EXPECT_FALSE(game.IsNetworkActive()) << "the leave holds nobody";
        EXPECT_TRUE(TestSupport::RunUntil(
            [&] {
                host_.Update(1.0f / 60.0f);
                ReaderFrames(GetParam().talk);
            },
            [&] { return EveryReaderSawTheLeave(); }));
        EXPECT_LE(std::chrono::steady_clock::now() - leftAt_,
                  std::chrono::milliseconds(Network::Zor_Closing_Streams::kLimitMs))
            << "the leave ends within its bound";
        ExpectEveryTextSentReadInOrderBeforeTheLeave();
    }

    lua_State* L_ = nullptr;
    /// Both sides read the host's rate for a player from the setting.
    std::optional<NetworkTest::Setting> rate_;
    std::vector<int> sent_;
    std::chrono::steady_clock::time_point leftAt_;
    Zorvel::ZorNet host_;
    NetworkTest::TokenHooks hostHooks_;
    std::vector<std::unique_ptr<ZorNet>> readers_;
};

// The game joins a real host as "kira" beside the readers, sends and leaves:
// the host reads kira to the end of its stream at kira's pace, carries on
// every text and only then tells the readers that kira left. The host reads
// a player four times faster than by default, so that the test is short.
TEST_P(GameNetworkLeave, AClientThatLeavesRightAfterSendingDeliversEveryText)
{
    JoinSendAndLeave();
    EXPECT_EQ(sent_, WholeBurst()) << "every send answered true";
}

// Many small texts to everybody cost the host more to read and carry on
// than a leave's bound allows: kira's sends that the host would not have
// read in time are answered false; every text answered true reaches every
// reader before kira's leave, which ends within its bound.
class GameNetworkLeaveBeyondTheHostsPace : public GameNetworkLeave {};

TEST_P(GameNetworkLeaveBeyondTheHostsPace, EveryTextAnsweredTrueArrivesBeforeTheLeave)
{
    JoinSendAndLeave();
    EXPECT_FALSE(sent_.empty());
    EXPECT_LT(sent_.size(), static_cast<size_t>(GetParam().count)) << "sends past the host's pace fail";
    EXPECT_EQ(sent_.front(), 1);
}

// The game hosts as "kira", sends and ends its session: every reader that
// keeps up gets every text before its session ends.
TEST_P(GameNetworkLeave, AHostThatEndsItsSessionRightAfterSendingDeliversEveryText)
{
    ScriptedGame& game = Game();
    ASSERT_TRUE(game.NetworkStart("nocterra"));
    ASSERT_TRUE(game.HostNetworkGame("den", "kira", "", kReaders));
    const Network::Zor_Address address = game.NetworkEngine()->HostAddress();
    ASSERT_NO_FATAL_FAILURE(JoinReaders(address, [&] { RunFrame(16.0); }));
    ASSERT_TRUE(TestSupport::RunUntil(
        [&] {
            RunFrame(16.0);
            ReaderFrames();
        },
        [&] {
            for (const auto& reader : readers_)
                if (reader->GetSessionPlayersNumber() != kReaders)
                    return false;
            return true;
        }));

    ASSERT_TRUE(SendTheBurstAndLeave());
    EXPECT_EQ(sent_, WholeBurst()) << "every send answered true";
    EXPECT_FALSE(game.IsNetworkActive()) << "the leave holds nobody";
    EXPECT_TRUE(TestSupport::RunUntil([&] { ReaderFrames(true); }, [&] { return EveryReaderSawTheLeave(); }));
    ExpectEveryTextSentReadInOrderBeforeTheLeave();
}

INSTANTIATE_TEST_SUITE_P(Bursts, GameNetworkLeave,
                         ::testing::Values(Burst{"TwoThousandTextsOf1000Bytes", 2000, 1000, "16777216", true},
                                           Burst{"SixtyTextsOf60000Bytes", 60, 60000, "16777216", true},
                                           Burst{"ThreeTextsOf1000000Bytes", 3, 1000000, "16777216", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 30,000 texts of 100 bytes to five readers take the host some 230 s to read
// at 1 MiB a second (each text and each of its six copies charged with 1 KiB
// of work): about 20 s of them go.
INSTANTIATE_TEST_SUITE_P(Bursts, GameNetworkLeaveBeyondTheHostsPace,
                         ::testing::Values(Burst{"ThirtyThousandTextsOf100Bytes", 30000, 100, "1048576", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
