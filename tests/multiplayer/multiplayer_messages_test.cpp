// The packet exchange's initial state, its remote-object slots and its chat.
#include <gtest/gtest.h>

#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

TEST(MultiplayerMessagesTest, StartsEmptyAndQueuesSixRemoteObjects)
{
    CMultiplayerMessages messages;
    EXPECT_EQ(messages.GetChatHistory().GetTotal(), 0);
    EXPECT_EQ(messages.GetTimeout(), 200);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(messages.GetPlayerStatus(i), 'e');
    EXPECT_FALSE(messages.HasPendingRemoteObjects());

    for (int32_t nId = 40; nId < 47; nId++)
        messages.QueueRemoteObject(nId);
    EXPECT_TRUE(messages.HasPendingRemoteObjects());
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(messages.GetPendingRemoteObject(i), 40 + i);

    messages.SendChat("me", "hello");
    messages.OnChat("you", "hi");
    EXPECT_EQ(messages.GetChatHistory().GetTotal(), 2);
}

TEST(NetworkTest, WithoutASessionNoPlayerHasASlot)
{
    CNetwork network;
    EXPECT_FALSE(network.IsSessionOpen());
    EXPECT_EQ(network.FindPlayerSlot(0, false), -1);
    EXPECT_EQ(network.FindPlayerSlot(1234, false), -1);
    EXPECT_EQ(network.GetLocalPlayerID(), 0);
    CString strName = "stale";
    network.GetLocalPlayerName(strName);
    EXPECT_TRUE(strName.IsEmpty());
    network.Update();
}

}  // namespace
