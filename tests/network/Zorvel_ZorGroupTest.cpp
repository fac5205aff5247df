// Groups keep their players in id order without repeats; player records
// travel whole or not at all.
#include "Zorvel_NetPayloadReader.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorPlayer.h"

#include <gtest/gtest.h>

namespace {

using Zorvel::ZorGroup;
using Zorvel::ZorPlayer;

// Each player gets port 4000 + id on loopback, so an address picks out one id: id 3 listens at
// 4003.
Core::ObjectPtr Player(const char* name, uint32_t id)
{
    auto* player = new ZorPlayer(name, false, false, Network::Zor_Address("127.0.0.1", 4000 + static_cast<int>(id)));
    player->SetId(id);
    return player;
}

// The ids in the order the group keeps its players, for comparing with the expected order.
std::vector<uint32_t> Ids(const ZorGroup& group)
{
    std::vector<uint32_t> ids;
    for (const Core::ObjectPtr& player : group.GetPlayers())
        ids.push_back(player.GetAs<ZorPlayer>()->Id());
    return ids;
}

TEST(ZorGroup, PlayersInIdOrderOncePerIdAndRemovedByFirstMatch)
{
    Core::ObjectPtr groupRef = new ZorGroup("crew", nullptr);
    auto& group = *groupRef.GetAs<ZorGroup>();
    const Core::ObjectPtr three = Player("ann", 3);
    const Core::ObjectPtr one = Player("bo", 1);
    // two shares the name "ann" with three, so a removal by name shows which of the two goes.
    const Core::ObjectPtr two = Player("ann", 2);
    for (const Core::ObjectPtr& player : {three, one, two})
        EXPECT_TRUE(group.AddPlayer(player.GetAs<ZorPlayer>()));
    // A new player object with id 1 is refused: a group holds each id once, whatever object
    // carries it.
    EXPECT_FALSE(group.AddPlayer(Player("again", 1).GetAs<ZorPlayer>())) << "id 1 is there";
    EXPECT_FALSE(group.AddPlayer(nullptr));
    EXPECT_EQ(Ids(group), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(group.FindPlayer(Network::Zor_Address("127.0.0.1", 4003)), three.Get());

    // The first ann in id order is id 2, not three, even though three was added first.
    EXPECT_TRUE(group.RemovePlayer(Core::String("ann")));
    EXPECT_EQ(Ids(group), (std::vector<uint32_t>{1, 3})) << "only the first ann";
    EXPECT_FALSE(group.RemovePlayer(7u));
    EXPECT_TRUE(group.RemovePlayer(1u));
    EXPECT_EQ(group.GetSize(), 1);

    // A group made with no owner is visible to every player, and to nullptr as well.
    EXPECT_TRUE(group.IsVisibleTo(nullptr) && group.IsVisibleTo(one.GetAs<ZorPlayer>()));
    group.SetOwner(one.GetAs<ZorPlayer>());
    EXPECT_TRUE(group.IsVisibleTo(one.GetAs<ZorPlayer>()));
    EXPECT_FALSE(group.IsVisibleTo(two.GetAs<ZorPlayer>())) << "an owned group is its owner's alone";
}

TEST(ZorPlayerRecord, ReadsBackWhatWasWrittenAndRefusesEveryShortRecord)
{
    ZorPlayer sent("kira", true, true, Network::Zor_Address("127.0.0.9", 2345));
    sent.SetId(12);
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    sent.WriteRecord(out);
    // RecordSize agrees with what WriteRecord wrote, so a reader can be given exactly one record.
    ASSERT_EQ(out.Size(), sent.RecordSize());

    ZorPlayer read;
    Zorvel::NetPayloadReader in(bytes.data(), out.Size());
    ASSERT_TRUE(read.ReadRecord(in));
    EXPECT_EQ(read.Id(), 12u);
    EXPECT_TRUE(read.IsHostPlayer());
    // sent was made local, yet the read record is not: that flag is not part of the record.
    EXPECT_FALSE(read.IsLocalPlayer()) << "never carried";
    EXPECT_EQ(read.Name(), "kira");
    EXPECT_EQ(read.Address(), sent.Address());
    EXPECT_EQ(read.Address().GetHostString(), "127.0.0.9");

    // Each cut from 0 bytes up to one byte short must fail and leave name and id as they were, so
    // a failed read never half-fills a player.
    for (uint32_t length = 0; length < out.Size(); ++length) {
        ZorPlayer untouched("old", false, false, Network::Zor_Address());
        Zorvel::NetPayloadReader shortIn(bytes.data(), length);
        EXPECT_FALSE(untouched.ReadRecord(shortIn)) << length;
        EXPECT_EQ(untouched.Name(), "old") << length;
        EXPECT_EQ(untouched.Id(), 0u) << length;
    }
}

} // namespace
