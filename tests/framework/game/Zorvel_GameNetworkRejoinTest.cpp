// A game whose script joins a real host on 127.0.0.1, sends, leaves and
// joins again, over and over, and the other ways a game's session ends (the
// host ends it, the host refuses the join, the join times out, the game
// ends): the process's open files and threads end where they began, and so
// does its heap memory while the game lives.
#include "GameTestSupport.h"
#include "Network_Engine.h"
#include "ProcessUsage.h"
#include "RunUntil.h"
#include "Zorvel_NetMessage.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_ZorNet.h"
#include "../../network/NetworkTestSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using GameTest::ScriptedGame;
using Zorvel::NetMessage;

// The leave-and-join cycles of the script's game.
constexpr int kLeaveAndJoinCycles = 1000;

// What the host lets in, and the leaves of "kira" it has seen.
std::atomic<bool> hostAccepts{true};
std::atomic<int> kiraLeft{0};

bool HostEvent(NetMessage* event)
{
    if (event->Kind() == NetMessage::PlayerRemoved) {
        auto* removed = static_cast<Zorvel::NetPlayerMessage*>(event);
        if (removed->Player() != nullptr && removed->Player()->Name() == "kira")
            ++kiraLeft;
    }
    return event->Kind() != NetMessage::JoinRequest || hostAccepts;
}

// A host "hana" (two players at most) on a thread of its own, as another
// program would be, running its frames until it is destroyed. It announces
// its session every 2 ms, so that a listening game finds it at once, and on
// request ends its session and hosts the next one, named "den<n>".
class HostThread {
public:
    HostThread()
    {
        hosting_ = HostNext();
        if (hosting_)
            thread_ = std::thread([this] { Run(); });
    }
    ~HostThread()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        host_.Shutdown();
    }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    bool Hosting() const { return hosting_; }
    /// The name of the session hosted now.
    std::string SessionName() const { return "den" + std::to_string(sessions_.load()); }
    /// Ends the session and hosts the next; false when that failed or took
    /// longer than the wait limit.
    bool EndAndHostAgain()
    {
        const int next = sessions_ + 1;
        restart_ = true;
        const auto limit = std::chrono::steady_clock::now() + TestSupport::kWaitLimit;
        while (restart_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return !restart_ && hosting_ && sessions_ == next;
    }

private:
    bool HostNext()
    {
        host_.Shutdown();
        ++sessions_;
        host_.SetNetworkId("nocterra");
        return host_.Start(true, HostEvent, SessionName().c_str(), "", 1, 1, 60, Network::DiscoveryPort(), 0) &&
               host_.Host("hana", 2, 1, 0.002f);
    }

    void Run()
    {
        while (!stop_) {
            if (restart_) {
                hosting_ = HostNext();
                restart_ = false;
            }
            host_.Update(1.0f / 60.0f);
        }
    }

    Zorvel::ZorNet host_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> restart_{false};
    std::atomic<bool> hosting_{false};
    std::atomic<int> sessions_{0};
};

// What the process holds.
struct Usage {
    size_t files;
    size_t threads;
    size_t heap;
};

// The script's part: finding the session of a name among the game's online
// sessions, and joining it, saying hello to everybody and leaving.
constexpr const char* kScript = R"(
function FindSession(name)
  for i = 0, game:GetOnlineSessionsCount() - 1 do
    local session = game:GetOnlineSession(i)
    if session ~= nil and session:GetHostName() == name then return session end
  end
  return nil
end
function JoinSayHelloAndLeave(session)
  if not game:JoinNetworkGame('kira', session, '') then return 'join failed' end
  if not game:GetNetworkEngine():SendTextMessage(true, 'hello', false) then return 'send failed' end
  if not game:NetworkShutdown() then return 'leave failed' end
  return 'left'
end
)";

class GameNetworkRejoin : public GameTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        GameTest::UseLoopbackNetwork();
        // The message pumps measure their time on the clock: a real one,
        // which the host's thread reads too.
        Core::SetClockFunction(previousClock_);
        previousClock_ = nullptr;
        L_ = Script::MainState();
        Script::ClassBinding<ScriptedGame>::Register(L_);
        Script::ClassBinding<Zorvel::ZorNet>::Register(L_);
        Script::ClassBinding<Zorvel::ZorBroadcast>::Register(L_);
        ASSERT_EQ(luaL_dostring(L_, kScript), 0) << lua_tostring(L_, -1);
        hostAccepts = true;
        kiraLeft = 0;
        NewGame();
    }

    void TearDown() override
    {
        GameFixture::TearDown();
        hostAccepts = true;
    }

    void NewGame()
    {
        Start();
        Game().PushToScript(L_);
        lua_setglobal(L_, "game");
    }

    void EndGame()
    {
        Game().Shutdown();
        game_ = nullptr;
    }

    /// Runs code; its result as text ("" for a result that is none).
    std::string Run(const std::string& code)
    {
        std::string result;
        if (luaL_dostring(L_, code.c_str()) != 0)
            ADD_FAILURE() << lua_tostring(L_, -1);
        else if (lua_type(L_, -1) == LUA_TSTRING)
            result = lua_tostring(L_, -1);
        else if (lua_type(L_, -1) == LUA_TBOOLEAN)
            result = lua_toboolean(L_, -1) ? "true" : "false";
        lua_settop(L_, 0);
        return result;
    }

    /// Runs the game's frames until its script finds the session named
    /// name; false when it does not within the wait limit.
    bool FindSession(const std::string& name)
    {
        const std::string find = "return FindSession('" + name + "') ~= nil";
        return TestSupport::RunUntil([&] { Game().Frame(); }, [&] { return Run(find) == "true"; });
    }

    /// Joins the host's session, says hello and leaves, all in one script
    /// call; then waits until the host has seen kira go.
    bool JoinSayHelloAndLeave(HostThread& host)
    {
        const int left = kiraLeft;
        const std::string name = host.SessionName();
        if (!FindSession(name)) {
            ADD_FAILURE() << "the game did not find " << name;
            return false;
        }
        const std::string result = Run("return JoinSayHelloAndLeave(FindSession('" + name + "'))");
        EXPECT_EQ(result, "left");
        return result == "left" && TestSupport::RunUntil([] { std::this_thread::yield(); },
                                                         [&] { return kiraLeft == left + 1; });
    }

    Usage Now()
    {
        lua_gc(L_, LUA_GCCOLLECT, 0);
        return Usage{TestSupport::OpenFiles(), TestSupport::Threads(), TestSupport::HeapInUse()};
    }

    /// Runs cycle warmUp times, then cycles times more, the game's frame
    /// after each, and checks that the open files and threads come back to
    /// what they were after the warm-up (a closed stream may take a moment
    /// to go), and, with heap, that the heap in use grew by at most
    /// kHeapBytesPerCycle a cycle, with kHeapSlack to spare.
    void ExpectFlatOver(int warmUp, int cycles, const std::function<bool()>& cycle, bool heap = true)
    {
        Usage before{};
        for (int i = 0; i < warmUp + cycles; ++i) {
            if (i == warmUp)
                before = Now();
            ASSERT_TRUE(cycle()) << "cycle " << i;
            // The game runs a frame between its script's calls, which hands
            // it what its network has to say.
            if (game_.Get() != nullptr) {
                Game().Frame();
                Game().log.clear();
            }
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Usage after = Now();
        while ((after.files > before.files || after.threads > before.threads) &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            after = Now();
        }
        EXPECT_LE(after.files, before.files) << "open files after " << cycles << " cycles";
        EXPECT_LE(after.threads, before.threads) << "threads after " << cycles << " cycles";
        if (heap) {
            EXPECT_LE(after.heap, before.heap + kHeapSlack + kHeapBytesPerCycle * static_cast<size_t>(cycles))
                << "heap in use grew from " << before.heap << " to " << after.heap << " bytes";
        }
    }

    /// What the heap may grow by over any number of cycles: a socket takes
    /// a receive buffer of 64 KiB once its first datagram comes, and the
    /// game's sockets and the host's come and go.
    static constexpr size_t kHeapSlack = 3 * 64 * 1024;
    static constexpr size_t kHeapBytesPerCycle = 64;
    lua_State* L_ = nullptr;
};

// A script as a game runs it: start listening, find the host, join, say
// hello, leave; again and again.
TEST_F(GameNetworkRejoin, AScriptThatLeavesAndJoinsAgainHoldsNoMoreThanBefore)
{
    HostThread host;
    ASSERT_TRUE(host.Hosting());
    ExpectFlatOver(2, kLeaveAndJoinCycles, [&] {
        return Run("return game:NetworkStart('nocterra')") == "true" && JoinSayHelloAndLeave(host);
    });
}

// Every other end of a game's session, each over a few cycles.
TEST_F(GameNetworkRejoin, EveryOtherEndOfASessionHoldsNoMoreThanBefore)
{
    HostThread host;
    ASSERT_TRUE(host.Hosting());
    const auto join = [&](const std::string& name) {
        return FindSession(name) &&
               Run("return game:JoinNetworkGame('kira', FindSession('" + name + "'), '')") == "true";
    };
    {
        SCOPED_TRACE("the host ends its session: the game listens again and joins the next");
        ASSERT_EQ(Run("return game:NetworkStart('nocterra')"), "true");
        // The sessions found stay listed for the broadcast time-out: the
        // list's room grows over the first cycles.
        ExpectFlatOver(40, 40, [&] {
            return join(host.SessionName()) && host.EndAndHostAgain() &&
                   TestSupport::RunUntil([&] { Game().Frame(); }, [&] { return !Game().IsNetworkActive(); });
        });
    }
    {
        SCOPED_TRACE("the host refuses the join");
        hostAccepts = false;
        ExpectFlatOver(2, 40, [&] {
            const std::string name = host.SessionName();
            return FindSession(name) &&
                   Run("return JoinSayHelloAndLeave(FindSession('" + name + "'))") == "join failed";
        });
        hostAccepts = true;
    }
    {
        SCOPED_TRACE("the join times out: the host takes connections and never answers");
        NetworkTest::RawPeer silent(SOCK_STREAM);
        ASSERT_EQ(listen(silent.Handle(), 64), 0);
        Zorvel::ZorBroadcast session;
        session.hostAddress = silent.Local();
        Script::ClassBinding<Zorvel::ZorBroadcast>::PushCopy(L_, session);
        lua_setglobal(L_, "silent");
        Game().NetworkEngine()->SetJoinTimeOut(20);
        ExpectFlatOver(2, 40, [&] { return Run("return JoinSayHelloAndLeave(silent)") == "join failed"; });
    }
    {
        // Making and ending a Game holds on to some heap of its own, network
        // or none: the files and threads are what is checked here.
        SCOPED_TRACE("the game ends while in its session");
        EndGame();
        ExpectFlatOver(
            2, 5,
            [&] {
                const int left = kiraLeft;
                NewGame();
                if (Run("return game:NetworkStart('nocterra')") != "true" || !join(host.SessionName()))
                    return false;
                EndGame();
                return TestSupport::RunUntil([] { std::this_thread::yield(); }, [&] { return kiraLeft == left + 1; });
            },
            false);
    }
}

} // namespace
