// Players are deleted where their last reference goes, and that may be the
// thread of a network message queue. Scripts keep their handles: a deleted
// player's handle raises the script error while the main thread goes on
// using (and making) the handles of the players that live.
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "Network_Zor_Message_Queue.h"
#include "Zorvel_ZorPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

namespace {

using Zorvel::ZorPlayer;

constexpr int PlayerCount = 64;

std::vector<ZorPlayer*> g_players;
std::atomic<int> g_released{0};

// The queue's handler: drops the last reference of the player whose index
// the record carries, which deletes it on the queue's thread.
void ReleasePlayer(Network::Zor_Message* message)
{
    g_players[static_cast<size_t>(message->socketId)]->ReleaseReference();
    ++g_released;
}

std::string Name(int index)
{
    return "p" + std::to_string(index);
}

// Runs code in L; returns "" or the error message.
std::string RunCode(lua_State* L, const std::string& code)
{
    if (luaL_dostring(L, code.c_str()) == 0)
        return "";
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return message;
}

TEST(ZorPlayerHandles, PlayersDeletedOnAMessageThreadLeaveHandlesThatRaiseErrors)
{
    Script::InitEngine();
    lua_State* L = Script::MainState();
    Script::ClassBinding<ZorPlayer>::Register(L);
    g_players.clear();
    g_released = 0;
    for (int i = 0; i < PlayerCount; ++i) {
        auto* player = new ZorPlayer(Core::String(Name(i).c_str()), false, false, Network::Zor_Address());
        player->AddReference();
        player->PushToScript(L);
        lua_setglobal(L, Name(i).c_str());
        g_players.push_back(player);
    }

    Network::Zor_Message_Queue queue;
    ASSERT_TRUE(queue.Start(&ReleasePlayer, true, 0, 0, 1));
    int released = 0;
    for (int i = 1; i < PlayerCount; i += 2, ++released) {
        Network::Zor_Message message;
        message.socketId = i;
        queue.Push(message);
    }
    // While the queue's thread deletes the odd players, the main thread
    // keeps calling the even ones and making new handles for them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int rounds = 0;
    while ((g_released < released || rounds < 10) && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < PlayerCount; i += 2) {
            g_players[static_cast<size_t>(i)]->PushToScript(L);
            lua_setglobal(L, Name(i).c_str());
            ASSERT_EQ(RunCode(L, "assert(" + Name(i) + ":GetName() == '" + Name(i) + "')"), "");
        }
        ++rounds;
    }
    queue.Stop();
    ASSERT_EQ(g_released, released);

    for (int i = 0; i < PlayerCount; ++i) {
        const std::string error = RunCode(L, "return " + Name(i) + ":GetName()");
        if (i % 2 == 1)
            EXPECT_NE(error.find("deleted"), std::string::npos) << Name(i) << ": " << error;
        else
            EXPECT_EQ(error, "") << Name(i);
    }
    for (int i = 0; i < PlayerCount; i += 2)
        g_players[static_cast<size_t>(i)]->ReleaseReference();
    Script::ShutdownEngine();
}

} // namespace
