// The backpack exchange of a party member: its refusals, the stack rules
// it shares with containers, auto-stacking and the slot information.

#include "game/item_fixture.h"
#include "multiplayer/PacketQueue.h"
#include "game/sto_writer.h"
#include "resource/Res.h"

class BackpackTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        WriteItem("ARROWA", Kind(kArrow, 0x4, 40));
        WriteItem("ROPEA", Kind(kPotion));
        WriteItem("ANCHORA", Kind(kPotion, 0));  // lacks the movable flag
        WriteItem("BAGA", Kind(kBag));
        WriteItem("BAGB", Kind(kBag));
        for (const char* pszName : {"BLADEONE", "IDOLTHR", "IDOLFOR", "CHARMFIV", "CHARMSEV"})
            WriteItem(pszName, Kind(kPotion));
        Start();
        cre_writer::Creature c;
        c.scriptName = "ORVANTH";
        m_pOrvanth = Member(c);
        c.scriptName = "BELDRIN";
        m_pBeldrin = Member(c);
    }

    bool Move(CGameSprite* pMember, int16_t nSlot, uint16_t nCount = 1, bool bAutoStack = false)
    {
        uint16_t nPartySlot = pMember == m_pOrvanth ? 0 : pMember == m_pBeldrin ? 1 : 5;
        return m_pGame->MoveInventoryItem(nPartySlot, m_pHand, nSlot, m_nStrref, nCount, false, bAutoStack);
    }

    static void Clear(CGameSprite* pMember)
    {
        for (CItem*& pItem : pMember->GetEquipment().m_items) {
            delete pItem;
            pItem = nullptr;
        }
    }

    CGameSprite* m_pOrvanth = nullptr;
    CGameSprite* m_pBeldrin = nullptr;
};

TEST_F(BackpackTest, RefusalsNameTheirMessageAndLeaveHandAndSlot)
{
    struct Case {
        const char* label;
        bool orvanth;            // the member is ORVANTH, else BELDRIN
        int16_t slot;
        const char* slotItem;    // in slot 18, or null
        uint32_t slotFlags;      // its instance flags
        const char* hand;        // or null
        uint32_t strref;         // -1: allowed
    };
    const Case cases[] = {
        {"below the backpack", true, 17, nullptr, 0, "ROPEA", 9374},
        {"past the backpack", true, 34, nullptr, 0, "ROPEA", 9374},
        {"negative slot", true, -1, nullptr, 0, "ROPEA", 9374},
        {"user's own item stays", true, 18, "BLADEONE", 1, nullptr, 401},
        {"another may take it", false, 18, "BLADEONE", 1, nullptr, uint32_t(-1)},
        {"never moved", false, 18, "IDOLTHR", 1, "ROPEA", 403},
        {"only swapped out", false, 18, "IDOLFOR", 1, nullptr, 404},
        {"swapped out", false, 18, "IDOLFOR", 1, "ROPEA", uint32_t(-1)},
        {"only its user may pack it", false, 19, nullptr, 0, "CHARMFIV", 405},
        {"its user packs it", true, 19, nullptr, 0, "CHARMFIV", uint32_t(-1)},
        {"its user may not pack it", true, 19, nullptr, 0, "CHARMSEV", 407},
        {"not movable by its resource", true, 18, "ANCHORA", 1, "ROPEA", 25697},
        {"not movable by its own flag", true, 18, "ROPEA", 1 | CItem::kNotMovable, nullptr, 25697},
    };
    for (const Case& c : cases) {
        CGameSprite* pMember = c.orvanth ? m_pOrvanth : m_pBeldrin;
        Clear(pMember);
        CItem* pSlotItem = c.slotItem != nullptr ? New(c.slotItem, 1, c.slotFlags) : nullptr;
        Put(pMember, 18, pSlotItem);
        delete m_pHand;
        m_pHand = c.hand != nullptr ? New(c.hand) : nullptr;
        CItem* pHandBefore = m_pHand;

        bool bOk = Move(pMember, c.slot);
        EXPECT_EQ(bOk, c.strref == uint32_t(-1)) << c.label;
        EXPECT_EQ(m_nStrref, c.strref) << c.label;
        if (!bOk) {
            EXPECT_EQ(m_pHand, pHandBefore) << c.label;
            EXPECT_EQ(At(pMember, 18), pSlotItem) << c.label;
        }
    }
}

TEST_F(BackpackTest, MissingMemberAndFullBackpack)
{
    m_pHand = New("ARROWA", 5);
    EXPECT_FALSE(Move(nullptr, 18));
    EXPECT_EQ(m_nStrref, 9373u);

    // Full of arrows that could take more: the first free slot is still
    // wanted, and the member complains.
    for (int n = 18; n <= 33; n++)
        Put(m_pBeldrin, n, New("ARROWA", 10));
    EXPECT_FALSE(Move(m_pBeldrin, CVisGame::kFirstFreeBackpackSlot, 5));
    EXPECT_EQ(m_nStrref, 61794u);
    EXPECT_EQ(CountQueued<CMessagePlaySoundSetEntry>(), 1);
    EXPECT_EQ(m_pHand->GetStack(), 5);
}

TEST_F(BackpackTest, SplitCopiesEveryFlagAndASuccessMarksTheMember)
{
    Put(m_pBeldrin, 20, New("ARROWA", 20, CItem::kIdentified | CItem::kStolen));
    int nPasses = m_pBeldrin->GetEffectListPasses();

    ASSERT_TRUE(Move(m_pBeldrin, 20, 5));
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_EQ(m_pHand->GetStack(), 5);
    EXPECT_EQ(m_pHand->GetInstanceFlags(), CItem::kIdentified | CItem::kStolen);
    EXPECT_EQ(At(m_pBeldrin, 20)->GetStack(), 15);
    EXPECT_TRUE(m_pBeldrin->IsStateMessagePending());
    EXPECT_EQ(m_pBeldrin->GetEffectListPasses(), nPasses + 1);

    // Onto an empty slot: a plain swap.
    ASSERT_TRUE(Move(m_pBeldrin, 25, 5));
    EXPECT_EQ(m_pHand, nullptr);
    EXPECT_EQ(At(m_pBeldrin, 25)->GetStack(), 5);
}

TEST_F(BackpackTest, AutoStackFillsStacksThenTakesTheFirstFreeSlot)
{
    Put(m_pBeldrin, 18, New("ARROWA", 35));
    Put(m_pBeldrin, 19, New("ARROWA", 38));
    Put(m_pBeldrin, 21, New("ARROWA", 20, 0));  // unidentified: not stacked onto
    m_pHand = New("ARROWA", 10);

    ASSERT_TRUE(Move(m_pBeldrin, CVisGame::kFirstFreeBackpackSlot, 10, true));
    EXPECT_EQ(At(m_pBeldrin, 18)->GetStack(), 40);
    EXPECT_EQ(At(m_pBeldrin, 19)->GetStack(), 40);
    ASSERT_NE(At(m_pBeldrin, 20), nullptr);
    EXPECT_EQ(At(m_pBeldrin, 20)->GetStack(), 3);
    EXPECT_EQ(At(m_pBeldrin, 21)->GetStack(), 20);
    EXPECT_EQ(m_pHand, nullptr);

    // A stack with room for the whole hand takes it.
    At(m_pBeldrin, 19)->SetStack(30);
    m_pHand = New("ARROWA", 4);
    ASSERT_TRUE(Move(m_pBeldrin, CVisGame::kFirstFreeBackpackSlot, 4, true));
    EXPECT_EQ(At(m_pBeldrin, 19)->GetStack(), 34);
    EXPECT_EQ(m_pHand, nullptr);
}

// The member's controller runs the exchange: the request carries the hand,
// the answer brings what the hand holds afterwards and the result.
TEST_F(BackpackTest, MemberOfAnotherPlayerIsAskedFor)
{
    OpenSession(0);
    m_pBeldrin->SetControllingPlayer(102);
    m_pBeldrin->SetRemoteObjectId(0x0305);
    m_pHand = New("ROPEA");
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    // Done, an item in the hand ("ARROWA", 12 of 40, expiry 2, flags 5), result 0x1234.
    packets.Inject(102, 'I', 'r', {1, 1, 6, 'A', 'R', 'R', 'O', 'W', 'A', 12, 0, 0, 0, 0, 0, 2, 0, 5, 0, 0, 0,
                                   0x34, 0x12, 0, 0});
    EXPECT_TRUE(Move(m_pBeldrin, 18));
    EXPECT_EQ(m_pApp->GetMultiplayerMessages().GetLastItemRequestKind(), 'g');
    ASSERT_EQ(packets.CountSent('I', 'R'), 1);
    const CPacket& request = packets.GetSent().back();
    EXPECT_EQ(request.m_nPlayerId, 102);
    EXPECT_EQ(request.m_payload, (std::vector<uint8_t>{'g', 102, 0, 0, 0, 5, 3, 0, 0, 18, 0, 1, 0, 1, 5, 'R', 'O',
                                                      'P', 'E', 'A', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_EQ(m_pHand->GetResRef(), CResRef() = "ARROWA");
    EXPECT_EQ(m_pHand->GetUsageCount(0), 12);
    EXPECT_EQ(m_pHand->GetExpiry(), 2);
    EXPECT_EQ(m_pHand->GetInstanceFlags(), 5u);
    EXPECT_EQ(m_nStrref, 0x1234u);
    EXPECT_EQ(At(m_pBeldrin, 18), nullptr) << "nothing changes here";
}

TEST_F(BackpackTest, SlotInformationOfAMember)
{
    Put(m_pBeldrin, 38, New("ARROWA", 7));
    CItem* pItem;
    uint32_t nName;
    CResRef icon, name;
    uint16_t nCount;
    m_pGame->GetInventorySlotInfo(1, 38, pItem, nName, icon, name, nCount);
    EXPECT_EQ(pItem, At(m_pBeldrin, 38));
    EXPECT_EQ(nName, 200u);
    EXPECT_EQ(nCount, 7);
    EXPECT_EQ(m_pGame->GetWeaponSlotCount(5), 0);
    for (int16_t nSlot : {int16_t(-1), int16_t(39)}) {
        m_pGame->GetInventorySlotInfo(1, nSlot, pItem, nName, icon, name, nCount);
        EXPECT_EQ(pItem, nullptr) << nSlot;
        EXPECT_EQ(nName, uint32_t(-1)) << nSlot;
    }
}

TEST_F(BackpackTest, ItemDroppedOnABagGoesIntoItsStore)
{
    // BAGA takes arrows without limit; BAGB is full with its one entry.
    auto putBag = [](const char* pszName, uint16_t nCapacity, std::vector<sto_writer::Entry> items) {
        sto_writer::Store bag;
        bag.type = 5, bag.capacity = nCapacity, bag.buyTypes = {kArrow, kPotion};
        bag.items = std::move(items);
        sto_writer::Bytes bytes = sto_writer::Write(bag);
        CResRef name;
        name = pszName;
        CRes* pRes = GetResObject(name, RES_TYPE_STO, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(bytes.data(), uint32_t(bytes.size()), 0, true);
    };
    putBag("BAGA", 0, {});
    putBag("BAGB", 1, {sto_writer::Entry{"ROPEA", 0, {1, 0, 0}, 1, 1, 0}});
    Put(m_pBeldrin, 18, New("BAGA"));
    Put(m_pBeldrin, 19, New("BAGB"));
    CResRef bagA, arrows;
    bagA = "BAGA", arrows = "ARROWA";

    m_pHand = New("ARROWA", 12);
    ASSERT_TRUE(Move(m_pBeldrin, 18, 12));
    EXPECT_EQ(m_pHand, nullptr);
    EXPECT_EQ(m_pGame->CountStoreItem(bagA, arrows, false), 12u);
    EXPECT_TRUE(At(m_pBeldrin, 18)->GetResRef() == "BAGA");

    m_pHand = New("ROPEA");
    CItem* pRope = m_pHand;
    EXPECT_FALSE(Move(m_pBeldrin, 19));
    EXPECT_EQ(m_nStrref, 54692u);
    EXPECT_EQ(m_pHand, pRope);
    EXPECT_TRUE(At(m_pBeldrin, 19)->GetResRef() == "BAGB");
}
