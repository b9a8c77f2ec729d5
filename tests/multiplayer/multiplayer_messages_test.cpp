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

    // No application, no session: the line is answered here alone.
    EXPECT_TRUE(messages.SendChat("hello"));
    const uint8_t line[] = {2, '[', ']', 2, 'h', 'i'};
    EXPECT_FALSE(messages.OnChat(0, line, sizeof line));
    EXPECT_EQ(messages.GetChatHistory().GetTotal(), 1);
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
