#pragma once
// A game-object class whose script table carries the two network-data
// methods (as every framework kind but the plain GameObject does), a
// stand-in network that tests can make active and hosting, and the host
// that hands it to game objects.
#include "Lua_ClassBinding.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_GameObjectScriptMethods.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <map>

namespace NetworkTest {

class NetObject : public Zorvel::GameObject {
public:
    NetObject() = default;
    explicit NetObject(lua_State* L) : GameObject(L) {}
    static const char* const ScriptClassName;
    static const Script::MethodEntry<NetObject> ScriptMethods[];
    int PushToScript(lua_State* L) override
    {
        return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
    }
};

inline const char* const NetObject::ScriptClassName = "NetObject";

inline const Script::MethodEntry<NetObject> NetObject::ScriptMethods[] = {
    ZORVEL_GAMEOBJECT_SCRIPT_METHODS(NetObject)
    {"SaveNetworkData", &NetObject::ScriptSaveNetworkData},
    {"LoadNetworkData", &NetObject::ScriptLoadNetworkData},
    {nullptr, nullptr},
};

/// A network whose state the test chooses.
class FakeNet : public Zorvel::ZorNet {
public:
    bool IsActive() const override { return active; }
    bool IsHostMode() const override { return host; }
    Zorvel::ZorPlayer* FindPlayer(uint32_t id) const override
    {
        auto found = players.find(id);
        return found != players.end() ? found->second : nullptr;
    }
    Zorvel::ZorPlayer* LocalPlayer() const override { return local; }

    bool active = false;
    bool host = false;
    std::map<uint32_t, Zorvel::ZorPlayer*> players;
    Zorvel::ZorPlayer* local = nullptr;
};

/// Installs itself as the objects' host for its lifetime: no engines, the
/// fake network.
class NetHost : public Zorvel::ObjectHost {
public:
    NetHost() : previous_(Current()) { SetCurrent(this); }
    ~NetHost() override { SetCurrent(previous_); }
    Collision2D::CollisionEngine* GetCollisionEngine() override { return nullptr; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return nullptr; }
    void EraseGameObject(Core::Object*, Zorvel::GameObject*) override {}
    void RenameIndex(Core::Object*, Zorvel::GameObject*, const Core::String&, const Core::String&) override {}
    Zorvel::ZorNet* GetNetwork() override { return &net; }

    FakeNet net;

private:
    Zorvel::ObjectHost* previous_;
};

} // namespace NetworkTest
