// The session descriptor: what a host broadcasts and what a listener makes
// of it, including descriptors that lie about their size.
#include "Input_WireBytes.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "Zorvel_ZorBroadcast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Network::Zor_Address;
using Zorvel::ZorBroadcast;

// Port 2345 is both the advertised port and, in most tests, the sender's address.
const Zor_Address kHost("127.0.0.1", 2345);

std::vector<uint8_t> Descriptor(const std::string& name, const std::string& id)
{
    // A descriptor for 4 players at most, 2 present, password-protected.
    return ZorBroadcast::BuildDescriptor(kHost, 4, 2, true, Core::String(name.c_str()), Core::String(id.c_str()));
}

TEST(SessionDescriptor, LayoutAndRoundTrip)
{
    const std::vector<uint8_t> bytes = Descriptor("Den", "nocterra");
    // "Den" and "nocterra" add 3 + 8 bytes to 31. The layout checked: an int32 at 16 for max
    // players, an int32 at 20 for players, a flag byte at 24, and at 25 a name length of 4 that
    // counts the zero byte, so the name sits at 29 and the id at 29 + 4 = 33. The first 16 bytes
    // are not checked here.
    ASSERT_EQ(bytes.size(), 31u + 3 + 8);
    EXPECT_EQ(Input::ReadInt32(bytes.data() + 16), 4);
    EXPECT_EQ(Input::ReadInt32(bytes.data() + 20), 2);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(Input::ReadInt32(bytes.data() + 25), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 29)), "Den");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 33)), "nocterra");

    ZorBroadcast session;
    // Age is set to 3 to show that a successful read resets it to 0.
    session.age = 3.0f;
    ASSERT_TRUE(session.ReadDescriptor(bytes.data(), static_cast<uint32_t>(bytes.size()), kHost));
    EXPECT_EQ(session.sessionName, "Den");
    EXPECT_EQ(session.NetworkId(), "nocterra");
    EXPECT_EQ(session.HostAddress(), kHost);
    EXPECT_EQ(session.HostAddress().GetHostString(), "127.0.0.1");
    EXPECT_EQ(session.maxPlayers, 4u);
    EXPECT_EQ(session.players, 2u);
    EXPECT_TRUE(session.passwordProtected);
    EXPECT_EQ(session.age, 0.0f);
}

TEST(SessionDescriptor, TheHostIsTheMachineThatSentIt)
{
    // A descriptor naming another machine leads to its sender, on the
    // advertised port.
    const std::vector<uint8_t> bytes =
        ZorBroadcast::BuildDescriptor(Zor_Address("10.1.2.3", 2345), 4, 1, false, "Den", "nocterra");
    ZorBroadcast session;
    ASSERT_TRUE(session.ReadDescriptor(bytes.data(), static_cast<uint32_t>(bytes.size()), Zor_Address("127.0.0.7", 999)));
    EXPECT_EQ(session.HostAddress(), Zor_Address("127.0.0.7", 2345));
    EXPECT_EQ(session.HostAddress().GetHostString(), "127.0.0.7");
}

TEST(SessionDescriptor, ShortOrLyingDescriptorsAreIgnoredAndTextsStayInBounds)
{
    const std::vector<uint8_t> good = Descriptor("Den", "nocterra");
    // Overwrites only the name length at offset 25, leaving the texts as they are.
    auto withNameLength = [&](uint32_t length) {
        std::vector<uint8_t> bytes = good;
        Input::WriteInt32(bytes.data() + 25, static_cast<int32_t>(length));
        return bytes;
    };
    // With the id's final zero byte dropped, the id must still read as "nocterra", bounded by the
    // end of the descriptor.
    std::vector<uint8_t> noIdTerminator = good;
    noIdTerminator.pop_back();
    // 29 bytes of fixed part, then "Den" with no zero byte and a length of 3: the name is "Den"
    // and the id is empty.
    std::vector<uint8_t> noNameTerminator(good.begin(), good.begin() + 29);
    noNameTerminator.insert(noNameTerminator.end(), {'D', 'e', 'n'});
    Input::WriteInt32(noNameTerminator.data() + 25, 3);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        const char* name;
        const char* id;
    };
    // A zero name length makes the id start at 29, where "Den" lies. A length of 42 - 28 = 14 ends
    // at byte 43, one past the 42 bytes. Keeping only 28 bytes cuts into the name length field,
    // which ends at 29.
    const Case cases[] = {
        {"empty name", Descriptor("", "id"), true, "", "id"},
        {"empty id", Descriptor("Den", ""), true, "Den", ""},
        {"id without its zero byte", noIdTerminator, true, "Den", "nocterra"},
        {"name without a zero byte, nothing after", noNameTerminator, true, "Den", ""},
        {"zero name length", withNameLength(0), true, "", "Den"},
        {"name length one past the end", withNameLength(static_cast<uint32_t>(good.size()) - 28), false, "", ""},
        {"name length near 4 GiB", withNameLength(0xFFFFFFFFu), false, "", ""},
        {"fixed part cut short", std::vector<uint8_t>(good.begin(), good.begin() + 28), false, "", ""},
        {"nothing", {}, false, "", ""},
    };
    for (const Case& c : cases) {
        ZorBroadcast session;
        // "old" marks the record, so a failed read must leave it as it was.
        session.sessionName = "old";
        const bool read = session.ReadDescriptor(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), kHost);
        EXPECT_EQ(read, c.read) << c.what;
        if (read) {
            EXPECT_EQ(session.sessionName, c.name) << c.what;
            EXPECT_EQ(session.NetworkId(), c.id) << c.what;
        } else {
            EXPECT_EQ(session.sessionName, "old") << c.what << ": the record is unchanged";
        }
    }
}

TEST(ZorBroadcastScript, MethodsReadTheRecord)
{
    // The engine is set up and shut down within the test; PushCopy puts the session into Lua as
    // the global "session".
    Script::InitEngine();
    lua_State* L = Script::MainState();
    Script::ClassBinding<ZorBroadcast>::Register(L);
    const std::vector<uint8_t> bytes = Descriptor("Den", "nocterra");
    ZorBroadcast session;
    ASSERT_TRUE(session.ReadDescriptor(bytes.data(), static_cast<uint32_t>(bytes.size()), kHost));
    Script::ClassBinding<ZorBroadcast>::PushCopy(L, session);
    lua_setglobal(L, "session");
    // Besides the read fields, a record made by ZorBroadcast.new() must have an empty host name.
    const char* check = "return session:GetNetworkID() == 'nocterra' and session:GetHostName() == 'Den' and "
                        "session:GetSessionMaxPlayers() == 4 and session:GetSessionPlayersNumber() == 2 and "
                        "session:IsPasswordProtected() == true and ZorBroadcast.new():GetHostName() == ''";
    // luaL_dostring returns 0 on success; on failure the error text at the top of the stack is
    // printed.
    ASSERT_EQ(luaL_dostring(L, check), 0) << lua_tostring(L, -1);
    // The script's boolean result is at the top of the stack.
    EXPECT_TRUE(lua_toboolean(L, -1));
    Script::ShutdownEngine();
}

} // namespace
