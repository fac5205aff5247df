// The Game's network glue: starting, hosting, joining and shutting down the
// network object, the online-session list and the event hooks.
#include "Zorvel_Game.h"

#include "Network_Engine.h"
#include "Zorvel_NetDataMessage.h"
#include "Zorvel_NetMessage.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorNet.h"

#include <cstring>

namespace Zorvel {

namespace {

// The fixed start parameters: the two pump timings in milliseconds, the
// updates per second and the session port (0: chosen by the system); the
// discovery port is a setting (Network::DiscoveryPort).
constexpr int PumpWait = 5;
constexpr int PumpSleep = 3;
constexpr int UpdatesPerSecond = 60;
constexpr int SessionPort = 0;
// Hosting broadcasts the session in address mode 1 every 0.25 s.
constexpr int BroadcastMode = 1;
constexpr float BroadcastInterval = 0.25f;

bool StartNetwork(ZorNet& network, bool host, const Core::String& sessionName, const Core::String& password)
{
    return network.Start(host, &Game::OnNetworkEvent, sessionName, password, PumpWait, PumpSleep, UpdatesPerSecond,
                         Network::DiscoveryPort(), SessionPort);
}

// The reply code a join-result event points at (4 bytes, whatever its size
// says); a positive code (the new player's id) reads as 0, and so does an
// event without data.
int JoinResultCode(const NetDataMessage& event)
{
    int32_t code = 0;
    if (event.Data() != nullptr)
        std::memcpy(&code, event.Data(), sizeof(code));
    return code > 0 ? 0 : code;
}

} // namespace

bool Game::NetworkStart(const Core::String& networkId)
{
    if (network_ == nullptr)
        return false;
    network_->Shutdown();
    if (!StartNetwork(*network_, false, Core::String(), Core::String()))
        return false;
    network_->SetNetworkId(networkId);
    return true;
}

bool Game::HostNetworkGame(const Core::String& sessionName, const Core::String& playerName,
                           const Core::String& password, uint32_t maxPlayers)
{
    if (network_ == nullptr || !network_->Shutdown())
        return false;
    if (!StartNetwork(*network_, true, sessionName, password))
        return false;
    return network_->Host(playerName, maxPlayers, BroadcastMode, BroadcastInterval);
}

bool Game::JoinNetworkGame(const Core::String& playerName, const ZorBroadcast& session, const Core::String& password)
{
    if (network_ == nullptr)
        return false;
    return network_->Join(playerName, session.HostAddress(), password);
}

bool Game::NetworkShutdown()
{
    return network_ != nullptr && network_->Shutdown();
}

void Game::RefreshOnlineSessions()
{
    onlineSessions_.clear();
    if (network_ == nullptr)
        return;
    const Core::String networkId = network_->NetworkId();
    for (const ZorBroadcast& session : network_->DiscoveredSessions()) {
        if (session.NetworkId() == networkId)
            onlineSessions_.push_back(session);
    }
}

bool Game::GetOnlineSession(uint32_t index, ZorBroadcast& session) const
{
    if (index >= onlineSessions_.size())
        return false;
    session.Assign(onlineSessions_[index]);
    return true;
}

bool Game::OnNetworkEvent(NetMessage* event)
{
    Game* game = Instance();
    if (game == nullptr || event == nullptr)
        return false;
    return game->DispatchNetworkEvent(event);
}

bool Game::DispatchNetworkEvent(NetMessage* event)
{
    switch (event->Kind()) {
    case NetMessage::SessionHosted:
        OnSessionHosted();
        break;
    case NetMessage::SessionJoined:
        OnSessionJoined();
        break;
    case NetMessage::JoinRequest: {
        auto* request = dynamic_cast<NetPlayerMessage*>(event);
        return OnJoinRequest(request != nullptr ? request->Player() : nullptr);
    }
    case NetMessage::JoinResult:
        if (auto* result = dynamic_cast<NetDataMessage*>(event))
            OnJoinResult(JoinResultCode(*result));
        break;
    case NetMessage::PlayerAdded:
        if (auto* added = dynamic_cast<NetPlayerMessage*>(event))
            OnPlayerAdded(added->Player());
        break;
    case NetMessage::PlayerRemoved:
        if (auto* removed = dynamic_cast<NetPlayerMessage*>(event))
            OnPlayerRemoved(removed->Player());
        break;
    case NetMessage::TextReceived:
        if (auto* text = dynamic_cast<NetTextMessage*>(event))
            OnTextMessage(text->Sender(), text->Text());
        break;
    case NetMessage::DataReceived:
        if (auto* data = dynamic_cast<NetDataMessage*>(event))
            OnDataMessage(data->Sender(), data->DataType(), data->Size(), data->Data());
        break;
    case NetMessage::SessionEnded: {
        const bool client = !IsNetworkServer();
        if (client && network_ != nullptr)
            network_->RemoveAllNetObjects();
        OnSessionEnded();
        if (client && network_ != nullptr)
            network_->StartListening();
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace Zorvel
