// The game object's party slots, chapter variable and sound channels.
#include <gtest/gtest.h>

#include "game/VisGame.h"

namespace {

TEST(VisGameTest, PartySlotsFollowJoinsAndLeaves)
{
    CVisGame game;
    EXPECT_EQ(game.GetPartySlot(-1), -1);
    for (int32_t nId : {10, 11, 12})
        ASSERT_TRUE(game.AddPartyMember(nId));
    EXPECT_FALSE(game.AddPartyMember(11));  // already in the party
    EXPECT_EQ(game.GetPartySlot(12), 2);
    EXPECT_EQ(game.GetPartyMemberId(3), -1);

    game.RemovePartyMember(10);
    EXPECT_EQ(game.GetNumCharacters(), 2);
    EXPECT_EQ(game.GetPartySlot(12), 1);
    EXPECT_EQ(game.GetPartySlot(10), -1);
    EXPECT_EQ(game.GetPartyMemberId(2), -1);

    for (int32_t nId : {20, 21, 22, 23})
        ASSERT_TRUE(game.AddPartyMember(nId));
    EXPECT_FALSE(game.AddPartyMember(24));  // six is the most
    EXPECT_EQ(game.GetPartySlot(-1), -1);
}

TEST(VisGameTest, ChapterIsTheGlobalVariableWhenItExists)
{
    CVisGame game;
    EXPECT_EQ(game.GetChapter(), 0);
    game.SetChapter(4);  // no such variable: nothing is stored
    EXPECT_EQ(game.GetChapter(), 0);
    EXPECT_EQ(game.GetGlobalVariables().GetCount(), 0);

    CGameVariable chapter;
    chapter.SetName("CHAPTER");
    chapter.m_nValue = -1;
    ASSERT_TRUE(game.GetGlobalVariables().Add(chapter));
    EXPECT_EQ(game.GetChapter(), -1);
    game.SetChapter(4);
    EXPECT_EQ(game.GetChapter(), 4);
}

TEST(VisGameTest, EnvironmentalChannels)
{
    const bool expected[22] = {false, false, true,  true,  true,  false, true,  true,  true,  true, true,
                               true,  true,  true,  true,  true,  false, false, true,  true,  true, false};
    for (int32_t nChannel = 0; nChannel < 22; nChannel++)
        EXPECT_EQ(CVisGame::IsEnvironmentalChannel(nChannel), expected[nChannel]) << "channel " << nChannel;
}

}  // namespace
