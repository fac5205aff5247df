#pragma once
// A host and a client network object in one process on loopback, with
// event logs, and the tokens of NetworkTestTokens.h as their game objects.
#include "NetworkTestSession.h"
#include "NetworkTestTokens.h"
#include "RunUntil.h"
#include "Zorvel_NetDataMessage.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

namespace NetworkTest {

/// The game object a token stands for, as the hooks hand it out.
inline Zorvel::GameObject* AsGameObject(const Core::ObjectPtr& token)
{
    return reinterpret_cast<Zorvel::GameObject*>(token.Get());
}

/// A payload built field by field.
template <class Build>
std::string Payload(Build build)
{
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    build(out);
    return std::string(bytes.begin(), bytes.end());
}

/// One line per event: "hosted", "added ann", "text ann hello", ...
inline std::string Describe(Zorvel::NetMessage* event)
{
    const auto name = [](Zorvel::ZorPlayer* player) {
        return player != nullptr ? std::string(player->Name().c_str()) : std::string("?");
    };
    switch (event->Kind()) {
    case Zorvel::NetMessage::SessionHosted: return "hosted";
    case Zorvel::NetMessage::SessionJoined: return "joined";
    case Zorvel::NetMessage::SessionEnded: return "ended";
    case Zorvel::NetMessage::JoinRequest:
        return "join request " + name(static_cast<Zorvel::NetPlayerMessage*>(event)->Player());
    case Zorvel::NetMessage::PlayerAdded:
        return "added " + name(static_cast<Zorvel::NetPlayerMessage*>(event)->Player());
    case Zorvel::NetMessage::PlayerRemoved:
        return "removed " + name(static_cast<Zorvel::NetPlayerMessage*>(event)->Player());
    case Zorvel::NetMessage::JoinResult: {
        int32_t code = 0;
        std::memcpy(&code, static_cast<Zorvel::NetDataMessage*>(event)->Data(), sizeof(code));
        return "join result " + std::to_string(code);
    }
    case Zorvel::NetMessage::TextReceived: {
        auto* text = static_cast<Zorvel::NetTextMessage*>(event);
        return "text " + name(text->Sender()) + " " + text->Text().c_str();
    }
    case Zorvel::NetMessage::DataReceived: {
        auto* data = static_cast<Zorvel::NetDataMessage*>(event);
        const char* bytes = static_cast<const char*>(data->Data());
        return "data " + name(data->Sender()) + " " + std::to_string(data->DataType()) + " " +
               std::string(bytes != nullptr ? bytes : "", static_cast<size_t>(data->Size()));
    }
    default: return "kind " + std::to_string(event->Kind());
    }
}

inline std::vector<std::string> hostEvents;
inline std::vector<std::string> clientEvents;
inline bool acceptJoins = true;

inline bool HostEvent(Zorvel::NetMessage* event)
{
    hostEvents.push_back(Describe(event));
    return event->Kind() != Zorvel::NetMessage::JoinRequest || acceptJoins;
}

inline bool ClientEvent(Zorvel::NetMessage* event)
{
    clientEvents.push_back(Describe(event));
    return true;
}

inline bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

/// Counts the lines of log that begin with prefix, then empties it (a log
/// of large texts stays small).
inline int64_t TakeCount(std::vector<std::string>& log, const std::string& prefix)
{
    const int64_t count =
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    log.clear();
    return count;
}

/// A hosted session "den" (password "pw", 3 players at most) and a started
/// client, both on loopback with a discovery port of their own.
class Peers : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseLoopback();
        setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1", 1);
        hostEvents.clear();
        clientEvents.clear();
        acceptJoins = true;
        port = FreeDatagramPort();
        ASSERT_NE(port, 0);
        host.SetObjectHooks(&hostHooks);
        client.SetObjectHooks(&clientHooks);
        host.SetNetworkId("nocterra");
        ASSERT_TRUE(host.Start(true, HostEvent, "den", "pw", 5, 3, 60, port, 0));
        ASSERT_TRUE(host.Host("hana", 3, 1, 0.02f));
        ASSERT_TRUE(client.Start(false, ClientEvent, "", "", 5, 3, 60, port, 0));
    }
    void TearDown() override
    {
        client.Shutdown();
        host.Shutdown();
    }

    /// One frame of both peers.
    void Frame()
    {
        host.Update(1.0f / 60.0f);
        client.Update(1.0f / 60.0f);
    }

    /// Runs frames until done() holds or TestSupport::kWaitLimit passes.
    template <class Done>
    bool RunUntil(Done done)
    {
        return TestSupport::RunUntil([this] { Frame(); }, done);
    }

    /// Joins on a thread of its own while the host keeps running frames, as
    /// two programs would.
    bool Join(const char* name, const char* password)
    {
        auto joined = std::async(std::launch::async, [&] { return client.Join(name, host.HostAddress(), password); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host.Update(1.0f / 60.0f);
        return joined.get();
    }

    /// Joins as "kira" and waits until both peers list both players.
    bool JoinAndSettle()
    {
        return Join("kira", "pw") && RunUntil([&] {
                   return host.GetSessionPlayersNumber() == 2 && client.GetSessionPlayersNumber() == 2;
               });
    }

    int port = 0;
    TokenHooks hostHooks;
    TokenHooks clientHooks;
    Zorvel::ZorNet host;
    Zorvel::ZorNet client;
};

} // namespace NetworkTest
