/*
 * Builds the session descriptor a host broadcasts and parses a received one into a
 * discovered-session record, which PushToScript exposes to scripts as a handle. BuildDescriptor
 * writes the fields in the layout the offsets name. ReadDescriptor checks the fixed part and the
 * declared name length against the bytes received before it writes any field.
 */
#include "Zorvel_ZorBroadcast.h"

#include "Core_ScriptHandle.h"
#include "Input_WireBytes.h"
#include "Zorvel_NetPayloadWriter.h"

#include <cstring>

namespace Zorvel {

const char* const ZorBroadcast::ScriptClassName = "ZorBroadcast";

int ZorBroadcast::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

namespace {

// Offsets in the session descriptor.
constexpr uint32_t kAddressSize = 16;
constexpr uint32_t kMaxPlayersAt = 16;
constexpr uint32_t kPlayersAt = 20;
constexpr uint32_t kPasswordAt = 24;
constexpr uint32_t kNameLengthAt = 25;
// Each offset is the previous one plus its field's size: 16 for the address, 4, 4, 1 for the flag,
// then 4 for the name length.
constexpr uint32_t kNameAt = 29;

uint32_t ReadUint32(const uint8_t* at)
{
    return static_cast<uint32_t>(Input::ReadInt32(at));
}

// The text of the count bytes at first up to their first zero byte.
Core::String TextUpToZero(const uint8_t* first, size_t count)
{
    const void* zero = std::memchr(first, 0, count);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - first) : count;
    return Core::String(reinterpret_cast<const char*>(first), length);
}

} // namespace

std::vector<uint8_t> ZorBroadcast::BuildDescriptor(const Network::Zor_Address& hostAddress, uint32_t maxPlayers,
                                                   uint32_t players, bool passwordProtected,
                                                   const Core::String& sessionName, const Core::String& networkId)
{
    std::vector<uint8_t> bytes;
    NetPayloadWriter out(bytes);
    out.WriteBytes(hostAddress.GetSocketAddress(), kAddressSize);
    out.WriteUint32(maxPlayers).WriteUint32(players).WriteByte(passwordProtected ? 1 : 0);
    // The length counts the zero byte: for "Lobby" it is 6, the name fills bytes 29 to 34, and the
    // network id starts at 35.
    out.WriteUint32(static_cast<uint32_t>(sessionName.size() + 1)).WriteCString(sessionName);
    out.WriteCString(networkId);
    return bytes;
}

bool ZorBroadcast::ReadDescriptor(const uint8_t* payload, uint32_t length, const Network::Zor_Address& sender)
{
    if (!payload || length < kNameAt)
        return false;
    const uint32_t nameLength = ReadUint32(payload + kNameLengthAt);
    // Cannot wrap, since length is at least kNameAt: with 40 bytes, a length field of 12 exceeds
    // the 11 left and is refused.
    if (nameLength > length - kNameAt)
        return false;
    sockaddr_in advertised{};
    std::memcpy(&advertised, payload, sizeof(advertised));
    // Only the port comes from the payload; the host's address is the sender's.
    sockaddr_in host = *sender.GetSocketAddress();
    host.sin_family = AF_INET;
    host.sin_port = advertised.sin_port;
    hostAddress.SetSocketAddress(host);
    hostAddress.UpdateHostString();
    maxPlayers = ReadUint32(payload + kMaxPlayersAt);
    players = ReadUint32(payload + kPlayersAt);
    passwordProtected = payload[kPasswordAt] != 0;
    // The name stops at its first zero byte, so the terminator counted in its length is dropped.
    sessionName = TextUpToZero(payload + kNameAt, nameLength);
    const uint32_t idAt = kNameAt + nameLength;
    networkId = TextUpToZero(payload + idAt, length - idAt);
    age = 0.0f;
    return true;
}

} // namespace Zorvel
