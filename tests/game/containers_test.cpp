// Ground piles, the container exchanges and what the screens read of a
// container slot.

#include "game/item_fixture.h"
#include "multiplayer/PacketQueue.h"

class ContainersTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        itm_writer::Item arrows = Kind(kArrow, 0x4, 40);
        WriteItem("ARROWA", arrows);
        itm_writer::Item torch = Kind(kPotion);
        torch.replacement = "STUBA";
        WriteItem("TORCHA", torch);
        WriteItem("STUBA", Kind(kPotion));
        WriteItem("ROPEA", Kind(kPotion));
        Start();
    }

    // A ground pile in the area holding the items; the area owns it.
    CGameContainer* Pile(std::vector<CItem*> items)
    {
        CGameContainer* pPile = Area()->AdoptContainer(new CGameContainer(Area(), CRect(0, 0, 17, 13)));
        for (CItem* pItem : items)
            pPile->AddItem(pItem);
        return pPile;
    }

    bool Move(CGameContainer* pPile, uint16_t nSlot, uint16_t nCount, bool bLocal = false)
    {
        return m_pGame->MoveContainerItem(pPile->GetId(), nSlot, m_pHand, m_nStrref, nCount, bLocal);
    }
};

TEST_F(ContainersTest, GroundPileCoversTheSearchCellUnderTheCreature)
{
    cre_writer::Creature c;
    CGameSprite* pSprite = Member(c);
    pSprite->AddToArea(Area(), CPoint(37, 25), 0, CGameArea::kListFront);
    Area()->UpdateObjectLists();

    int32_t nPile = m_pGame->CreateGroundPile(pSprite->GetId());
    ASSERT_NE(nPile, -1);
    ASSERT_EQ(Area()->GetContainers().size(), 1u);
    const CGameContainer& pile = *Area()->GetContainers()[0];
    EXPECT_EQ(pile.GetId(), nPile);
    EXPECT_EQ(m_pGame->GetContainerType(nPile), CGameContainer::kTypeGroundPile);
    EXPECT_EQ(pile.m_rBounds.left, 32);
    EXPECT_EQ(pile.m_rBounds.top, 24);
    EXPECT_EQ(pile.m_rBounds.right, 49);
    EXPECT_EQ(pile.m_rBounds.bottom, 37);
    // Standing on it, the creature finds the same pile again.
    EXPECT_EQ(m_pGame->CreateGroundPile(pSprite->GetId()), nPile);
    EXPECT_EQ(Area()->GetContainers().size(), 1u);

    EXPECT_EQ(m_pGame->CreateGroundPile(-1), -1);
    EXPECT_EQ(m_pGame->GetContainerType(-1), 65535);
    EXPECT_EQ(m_pGame->GetContainerItemCount(-1), 0u);
    EXPECT_FALSE(m_pGame->MoveContainerItem(-1, 0, m_pHand, m_nStrref, 1, false));
}

TEST_F(ContainersTest, SplitKeepsOnlyTheIdentifiedBitAndMergeFillsUpToTheStackSize)
{
    CGameContainer* pPile = Pile({New("ARROWA", 20, CItem::kIdentified | CItem::kStolen)});

    ASSERT_TRUE(Move(pPile, 0, 5));
    EXPECT_EQ(m_nStrref, uint32_t(-1));
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_EQ(m_pHand->GetStack(), 5);
    EXPECT_EQ(m_pHand->GetInstanceFlags(), CItem::kIdentified);
    EXPECT_EQ(pPile->PeekItem(0)->GetStack(), 15);

    // 30 in the hand onto 25 of 40: 15 move, 15 stay in the hand; the
    // slot keeps the sooner expiry.
    pPile->PeekItem(0)->SetStack(25);
    pPile->PeekItem(0)->SetExpiry(900);
    m_pHand->SetStack(30);
    m_pHand->SetExpiry(700);
    ASSERT_TRUE(Move(pPile, 0, 30));
    EXPECT_EQ(pPile->PeekItem(0)->GetStack(), 40);
    EXPECT_EQ(pPile->PeekItem(0)->GetExpiry(), 700);
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_EQ(m_pHand->GetStack(), 15);

    // A merge that takes the whole hand empties it; the hand item waits for
    // deletion.
    pPile->PeekItem(0)->SetStack(10);
    int nQueued = m_pGame->GetQueuedDeletionCount();
    ASSERT_TRUE(Move(pPile, 0, 15));
    EXPECT_EQ(m_pHand, nullptr);
    EXPECT_EQ(pPile->PeekItem(0)->GetStack(), 25);
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), nQueued + 1);
}

TEST_F(ContainersTest, UnlikeStacksSwapThroughTheContainerMessage)
{
    CGameContainer* pPile = Pile({New("ARROWA", 20, CItem::kIdentified), New("ROPEA")});
    m_pHand = New("ARROWA", 10, 0);  // unidentified: never merges with identified arrows

    ASSERT_TRUE(Move(pPile, 0, 10));
    ASSERT_EQ(CountQueued<CMessageSetContainerItem>(), 1);
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_TRUE(m_pHand->IsIdentified());
    EXPECT_EQ(m_pHand->GetStack(), 20);
    Handler().Update();
    EXPECT_FALSE(pPile->PeekItem(0)->IsIdentified());
    EXPECT_EQ(pPile->PeekItem(0)->GetStack(), 10);

    // Taking a whole item empties its slot at once; the message carries
    // the empty slot to the container's other copies.
    delete m_pHand;
    m_pHand = nullptr;
    ASSERT_TRUE(Move(pPile, 1, 1));
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_TRUE(m_pHand->GetResRef() == "ROPEA");
    EXPECT_EQ(pPile->PeekItem(1), nullptr);
    Handler().Update();
    EXPECT_EQ(pPile->PeekItem(1), nullptr);
    m_pGame->CompactContainerItems(pPile->GetId());
    EXPECT_EQ(m_pGame->GetContainerItemCount(pPile->GetId()), 1u);
}

TEST_F(ContainersTest, ExpiredItemsGiveWayToTheirReplacementOrLeave)
{
    CItem* pTorch = New("TORCHA");
    pTorch->SetExpiry(256);  // due after the first hour
    CItem* pRope = New("ROPEA");
    pRope->SetExpiry(256);
    CGameContainer* pPile = Pile({pTorch, pRope});

    EXPECT_EQ(pPile->GetItem(0), pTorch);
    m_pGame->GetWorldTimer().AddGameTime(4500);
    int nQueued = m_pGame->GetQueuedDeletionCount();
    CItem* pStub = pPile->GetItem(0);
    ASSERT_NE(pStub, nullptr);
    EXPECT_TRUE(pStub->GetResRef() == "STUBA");
    EXPECT_EQ(pStub->GetExpiry(), 0);
    EXPECT_EQ(pPile->GetItem(1), nullptr);
    EXPECT_EQ(pPile->GetItemCount(), 1);
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), nQueued + 2);
}

TEST_F(ContainersTest, SlotInformationNamesTheItemAndCountsOnlyStacks)
{
    CGameContainer* pPile = Pile({New("ARROWA", 12, 0), New("ROPEA")});
    CItem* pItem;
    uint32_t nName;
    CResRef icon, name;
    uint16_t nCount;

    m_pGame->GetContainerItem(pPile->GetId(), 0, pItem, nName, icon, name, nCount);
    EXPECT_EQ(nName, 100u);  // not identified: the generic name
    EXPECT_TRUE(icon == "IICON");
    EXPECT_TRUE(name == "ARROWA");
    EXPECT_EQ(nCount, 12);

    m_pGame->GetContainerItem(pPile->GetId(), 1, pItem, nName, icon, name, nCount);
    EXPECT_EQ(nName, 200u);
    EXPECT_EQ(nCount, 0);

    m_pGame->GetContainerItem(-1, 0, pItem, nName, icon, name, nCount);
    EXPECT_EQ(pItem, nullptr);
    EXPECT_EQ(nName, uint32_t(-1));
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(ContainersTest, ContainerOfAnotherPlayerIsAskedForUnlessLocal)
{
    CGameContainer* pPile = Pile({New("ROPEA")});
    OpenSession(0);
    pPile->SetControllingPlayer(102);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();

    // The controller did not do it: nothing changes, the result is its own.
    packets.Inject(102, 'I', 'r', {0, 0xFF, 0xFF, 0xFF, 0xFF});
    m_nStrref = 7;
    EXPECT_FALSE(Move(pPile, 0, 1));
    EXPECT_EQ(m_pApp->GetMultiplayerMessages().GetLastItemRequestKind(), 'G');
    EXPECT_EQ(packets.CountSent('I', 'R'), 1);
    EXPECT_EQ(m_pHand, nullptr);
    EXPECT_EQ(m_nStrref, uint32_t(-1));

    EXPECT_TRUE(Move(pPile, 0, 1, true));
    EXPECT_NE(m_pHand, nullptr);
}

// The controller's side: a peer's request for a pile run here takes the
// item out and answers with it; an unknown pair or a short request is
// answered "not done" and changes nothing.
TEST_F(ContainersTest, ItemRequestOfAPeerRunsHereAndIsAnswered)
{
    CGameContainer* pPile = Pile({New("ROPEA")});
    OpenSession(0);
    m_pGame->GetRemoteIdMap().Add(101, 0x0777, pPile->GetId(), 0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    const std::vector<uint8_t> unknown = {'G', 101, 0, 0, 0, 0x78, 0x07, 0, 0, 0, 0, 1, 0, 0};
    const std::vector<uint8_t> shortRequest = {'G', 101, 0, 0, 0, 0x77, 0x07};
    const std::vector<uint8_t> take = {'G', 101, 0, 0, 0, 0x77, 0x07, 0, 0, 0, 0, 1, 0, 0};
    for (const auto& payload : {unknown, shortRequest, take})
        packets.Inject(102, 'I', 'R', payload);
    m_pApp->GetMultiplayerMessages().ProcessPackets();

    ASSERT_EQ(packets.CountSent('I', 'r'), 3);
    std::vector<std::vector<uint8_t>> replies;
    for (const CPacket& packet : packets.GetSent()) {
        if (packet.m_nCode1 == 'I' && packet.m_nCode2 == 'r') {
            EXPECT_EQ(packet.m_nPlayerId, 102);
            replies.push_back(packet.m_payload);
        }
    }
    const std::vector<uint8_t> notDone = {0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(replies[0], notDone);
    EXPECT_EQ(replies[1], notDone);
    ASSERT_GE(replies[2].size(), 2u);
    EXPECT_EQ(replies[2][0], 1);
    EXPECT_EQ(replies[2][1], 1);
    EXPECT_EQ(std::vector<uint8_t>(replies[2].begin() + 2, replies[2].begin() + 8),
              (std::vector<uint8_t>{5, 'R', 'O', 'P', 'E', 'A'}));
    EXPECT_EQ(replies[2].size(), 2u + 13u + 5u + 4u);
    EXPECT_EQ(pPile->PeekItem(0), nullptr) << "the item left the pile";
}

TEST(PositionalSoundChannels, ListedChannelsOnly)
{
    std::vector<int32_t> positional;
    for (int32_t n = -1; n <= 32; n++)
        if (CVisGame::IsPositionalSoundChannel(n))
            positional.push_back(n);
    EXPECT_EQ(positional, (std::vector<int32_t>{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20}));
}
