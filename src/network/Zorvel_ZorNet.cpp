#include "Zorvel_ZorNet.h"

#include "Core_ScriptHandle.h"

namespace Zorvel {

ZorNet::~ZorNet()
{
    Shutdown();
}

int ZorNet::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "ZorNet");
}

bool ZorNet::IsActive() const
{
    return false;
}

bool ZorNet::IsHostMode() const
{
    return false;
}

bool ZorNet::Start(bool, EventCallback, const Core::String&, const Core::String&, int, int, int, int, int)
{
    return false;
}

bool ZorNet::Host(const Core::String&, uint32_t, int, float)
{
    return false;
}

bool ZorNet::Join(const Core::String&, const Network::Zor_Address&, const Core::String&)
{
    return false;
}

bool ZorNet::Shutdown()
{
    return false;
}

void ZorNet::ClearBaseNetObjects()
{
}

bool ZorNet::CreateNetObject(GameObject*, int32_t, Core::Object*)
{
    return false;
}

GameObject* ZorNet::FindBaseNetObject(const Core::String&) const
{
    return nullptr;
}

bool ZorNet::RemoveNetObject(GameObject*)
{
    return false;
}

void ZorNet::RemoveAllNetObjects()
{
}

void ZorNet::StartListening()
{
}

ZorPlayer* ZorNet::FindPlayer(uint32_t) const
{
    return nullptr;
}

ZorPlayer* ZorNet::LocalPlayer() const
{
    return nullptr;
}

void ZorNet::MergeDiscoveredSession(const ZorBroadcast& session)
{
    for (ZorBroadcast& known : discoveredSessions_) {
        if (known.hostAddress == session.hostAddress) {
            known.Assign(session);
            return;
        }
    }
    discoveredSessions_.push_back(session);
}

void ZorNet::AgeDiscoveredSessions(float dt)
{
    for (ZorBroadcast& session : discoveredSessions_)
        session.age += dt;
    std::erase_if(discoveredSessions_,
                  [&](const ZorBroadcast& session) { return session.age >= broadcastTimeOut_; });
}

bool ZorNet::ReceiveSessionDescriptor(const uint8_t* payload, uint32_t length, const Network::Zor_Address& sender)
{
    if (IsActive() && !IsHostMode())
        return false;
    ZorBroadcast session;
    if (!session.ReadDescriptor(payload, length, sender))
        return false;
    MergeDiscoveredSession(session);
    return true;
}

void ZorNet::UpdatePlayerInput(float)
{
}

void ZorNet::Update(float)
{
}

} // namespace Zorvel
