/*
 * Checks how Zor_Address turns dotted text and a port into an IPv4 socket address, and what it
 * keeps beside it: the family, the port and address in network order, octets by position, equality
 * on address and port only, and host text that can be set apart from the address and rebuilt from
 * it.
 */
#include "Network_Zor_Address.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ostream>

namespace {

using Network::Zor_Address;

struct AddressCase {
    const char* host;
    int port;
    uint8_t octets[4];
    uint16_t storedPort;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.host << " port " << c.port;
}

class AddressFromText : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressFromText, StoresFamilyPortAndAddressInNetworkOrder)
{
    const AddressCase& c = GetParam();
    const Zor_Address address(c.host, c.port);
    EXPECT_EQ(address.GetSocketAddress()->sin_family, AF_INET);
    EXPECT_EQ(address.GetPort(), c.storedPort);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(address.GetOctet(n), c.octets[n - 1]) << "octet " << n;
    EXPECT_EQ(address.GetHostString(), c.host);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressFromText,
                         testing::Values(AddressCase{"192.168.1.20", 3000, {192, 168, 1, 20}, 3000},
                                         AddressCase{"255.255.255.255", 5, {0, 0, 0, 0}, 5},
                                         AddressCase{"127.0.0.9", 40000, {127, 0, 0, 9}, 0},
                                         AddressCase{"127.0.0.1", -7, {127, 0, 0, 1}, 0},
                                         AddressCase{"127.0.0.1", 32767, {127, 0, 0, 1}, 32767}));

TEST(ZorAddress, PortBytesAreInNetworkOrder)
{
    const Zor_Address address("192.168.1.20", 3000);
    const auto* port = reinterpret_cast<const uint8_t*>(&address.GetSocketAddress()->sin_port);
    // 3000 is 0x0BB8, so network (big-endian) order puts 0x0B in the first byte and 0xB8 in the
    // second.
    EXPECT_EQ(port[0], 0x0B);
    EXPECT_EQ(port[1], 0xB8);
    EXPECT_EQ(address.GetIP(), inet_addr("192.168.1.20"));
}

TEST(ZorAddress, DefaultIsAnyAddressWithEmptyText)
{
    const Zor_Address address;
    EXPECT_EQ(address.GetIP(), 0u);
    EXPECT_EQ(address.GetPort(), 0);
    EXPECT_TRUE(address.GetHostString().empty());
}

TEST(ZorAddress, OctetOutsideOneToFourIsZero)
{
    const Zor_Address address("10.20.30.40", 1);
    EXPECT_EQ(address.GetOctet(0), 0);
    EXPECT_EQ(address.GetOctet(5), 0);
    EXPECT_EQ(address.GetOctet(4), 40);
}

TEST(ZorAddress, EqualityIgnoresHostText)
{
    const Zor_Address dotted("127.0.0.1", 80);
    Zor_Address named = dotted;
    // GetHostString hands back a writable reference, so the copy differs from the original only in
    // its text.
    named.GetHostString() = "a name";
    EXPECT_TRUE(dotted == named);
    EXPECT_FALSE(dotted != named);
    EXPECT_NE(dotted, Zor_Address("127.0.0.1", 81));
    EXPECT_NE(dotted, Zor_Address("127.0.0.2", 80));
}

TEST(ZorAddress, NullHostKeepsTextAndTakesAnyAddress)
{
    Zor_Address address("127.0.0.1", 80);
    address.SetAddress(nullptr, 90);
    EXPECT_EQ(address.GetHostString(), "127.0.0.1");
    EXPECT_EQ(address.GetIP(), 0u);
    EXPECT_EQ(address.GetPort(), 90);
}

TEST(ZorAddress, UpdateHostStringAndToString)
{
    Zor_Address address("127.0.0.5", 4242);
    address.GetHostString() = "a name";
    // ToString joins the host text and the port with " : ", while UpdateHostString rewrites the
    // text from the stored address.
    EXPECT_EQ(address.ToString(), "a name : 4242");
    address.UpdateHostString();
    EXPECT_EQ(address.GetHostString(), "127.0.0.5");
    EXPECT_EQ(address.ToString(), "127.0.0.5 : 4242");
}

} // namespace
