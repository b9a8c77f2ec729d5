// The ground-items bar's buttons and the action bar's toggle on the loaded
// world screen, driven by real clicks and checked on the game and the drawn
// frame.

#include "area/AreaObjects.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "message_window_fixture.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/UIControlGroundItem.h"

namespace {

class GroundItemButtons : public message_window::MessageWindowTest {
protected:
    void WriteFiles() override
    {
        const Bytes icon = buttontest::SolidCell({{30, 30}, {30, 30}});
        WriteOverride("OSTICON.bam", std::string(icon.begin(), icon.end()));
        // An item anyone may use, one no class may, and one that needs lore.
        const std::pair<const char*, itm_writer::Item> items[] = {
            {"OSTFREE", {}}, {"OSTBARD", {}}, {"OSTUNID", {}}};
        for (auto [pszName, item] : items) {
            item.usability = std::string(pszName) == "OSTBARD" ? 0xFFFFFFFFu : 0;
            item.lore = std::string(pszName) == "OSTUNID" ? 10 : 0;
            const std::vector<uint8_t> bytes = itm_writer::Write(item);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        }
        WriteOverride("STORTINT.bam", OneColourCell(0xFF0000));
        WriteOverride("STORTIN2.bam", OneColourCell(0x0000FF));
    }
    // A 40 x 40 cell of one colour, centred at its top left.
    static std::string OneColourCell(uint32_t rgb)
    {
        BamV1 bam;
        bam.palette[1] = rgb | 0xFF000000u;
        bam.frames.push_back(BamFrame{40, 40, 0, 0, true, Bytes(1600, 1)});
        bam.sequences.push_back(BamSequence{1, 0});
        bam.lookup.push_back(0);
        const Bytes bytes = WriteBamV1(bam);
        return std::string(bytes.begin(), bytes.end());
    }
    static CResRef Ref(const char* psz)
    {
        CResRef ref;
        ref = psz;
        return ref;
    }
    // A pile at the member's feet holding the items.
    CGameContainer* Pile(std::initializer_list<std::pair<const char*, uint16_t>> items)
    {
        CGameContainer* pPile = m_pArea->MakeGroundPile(m_pMember->GetPosition());
        EXPECT_NE(pPile, nullptr);
        for (const auto& [pszName, nCount] : items)
            pPile->AddItem(new CItem(Ref(pszName), nCount, 0, 0, 0, 0));
        return pPile;
    }
    CUIControlButtonToggleWorldP32C1* Item(uint32_t nId) { return Control<CUIControlButtonToggleWorldP32C1>(32, nId); }
    // Button n shows the item of the pile.
    void Show(uint32_t nId, const char* pszItem, const CGameContainer& pile)
    {
        Item(nId)->SetItem(Ref(pszItem));
        Item(nId)->SetIcon(Ref("OSTICON"));
        Item(nId)->SetContainer(pile.GetId());
        Item(nId)->SetEnabled(true);  // the bar's refresh left it without an entry
    }
    void FillBackpack()
    {
        for (int n = CUIControlButtonToggleWorldP32C1::kFirstBackpackSlot;
             n <= CUIControlButtonToggleWorldP32C1::kLastBackpackSlot; n++)
            m_pMember->GetEquipment().m_items[n] = new CItem(Ref("GLAIVE"), 1, 0, 0, 0, 0);
    }
    int QueuedSoundSetEntry()
    {
        CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
        for (int n = 0; n < handler.GetQueuedCount(); n++)
            if (const auto* p = dynamic_cast<const CMessagePlaySoundSetEntry*>(handler.GetQueued(n)))
                return p->GetEntry();
        return -1;
    }
    CString LastMessage()
    {
        CString strName, strText;
        CUIControlTextDisplay* pText = m_pWorld->GetMessageText();
        if (pText != nullptr && pText->GetEntryCount() > 0)
            pText->GetEntryText(pText->GetEntryCount() - 1, strName, strText);
        return strText;
    }
};

}  // namespace

TEST_F(GroundItemButtons, AGoldPileGoesToThePartyWhateverTheBackpackHolds)
{
    Enter();
    FillBackpack();
    CGameContainer* pPile = Pile({{"GLAIVE", 1}, {"MISC07", 250}});
    m_pWorld->ShowQuickLootPanel();
    Show(2, "MISC07", *pPile);
    const uint32_t nGold = m_pGame->GetPartyGold();
    ClickControl(32, 2);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 250);
    EXPECT_EQ(pPile->FindItem(Ref("MISC07")), -1);
    EXPECT_EQ(pPile->GetItemCount(), 1);
    EXPECT_EQ(m_pApp->GetInventoryScreen()->GetGroundItemsTaken(), 1);
    EXPECT_EQ(m_pMember->GetQueueLength(), 0);
    EXPECT_EQ(QueuedSoundSetEntry(), -1);
    // Taken already: a second click finds no gold.
    ClickControl(32, 2);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 250);
}

TEST_F(GroundItemButtons, AFullBackpackComplainsAndAFreeSlotSendsTheLeaderForTheItem)
{
    Enter();
    FillBackpack();
    CGameContainer* pPile = Pile({{"GLAIVE", 1}});
    m_pWorld->ShowQuickLootPanel();
    Show(3, "GLAIVE", *pPile);
    m_pMember->ClearActions(false);
    ClickControl(32, 3);
    EXPECT_EQ(QueuedSoundSetEntry(), CUIControlButtonToggleWorldP32C1::kSoundSetBackpackFull);
    EXPECT_EQ(LastMessage(), CString("T17999"));
    EXPECT_EQ(m_pMember->GetQueueLength(), 0);
    EXPECT_EQ(pPile->GetItemCount(), 1);

    // One slot free: action 257 for the item of that pile goes first.
    delete m_pMember->GetEquipment().m_items[25];
    m_pMember->GetEquipment().m_items[25] = nullptr;
    m_pMember->AddAction(CScriptAction(CScriptAction::kContinue, CPoint(-1, -1), 0, 0));
    ClickControl(32, 3);
    ASSERT_EQ(Queue(*m_pMember), (std::vector<int>{257, CScriptAction::kContinue}));
    const CScriptAction& take = m_pMember->GetQueuedAction(0);
    EXPECT_EQ(take.GetString1(), CString("GLAIVE"));
    EXPECT_EQ(take.GetTarget().GetInstance(), pPile->GetId());
    EXPECT_EQ(take.GetDest(), CPoint(-1, -1));
}

TEST_F(GroundItemButtons, PagingStaysWithinTheLeadersItems)
{
    Enter();
    CGameContainer* pPile = Pile({});
    for (int n = 0; n < 20; n++)
        pPile->AddItem(new CItem(Ref("GLAIVE"), 1, 0, 0, 0, 0));
    m_pArea->UpdateObjectLists();
    m_pMember->RebuildGroundItemList();
    ASSERT_EQ(m_pMember->GetGroundItems().size(), 20u);
    m_pWorld->ShowQuickLootPanel();
    // 20 items make pages 0 and 1: the bar's refresh between clicks (as
    // every tick does) disables the button that would leave them.
    m_pMember->SetGroundItemPage(0);
    m_pWorld->UpdateQuickLootPanel();
    for (int nExpected : {1, 1}) {
        ClickControl(32, 12);
        m_pWorld->UpdateQuickLootPanel();
        EXPECT_EQ(m_pMember->GetGroundItemPage(), nExpected);
    }
    for (int nExpected : {0, 0}) {
        ClickControl(32, 1);
        m_pWorld->UpdateQuickLootPanel();
        EXPECT_EQ(m_pMember->GetGroundItemPage(), nExpected);
    }
}

TEST_F(GroundItemButtons, TheToggleOpensAndShutsTheBarOnEveryClick)
{
    Enter();
    auto* pToggle = Control<CUIControlButtonToggleWorldP3C63>(3, 63);
    ASSERT_NE(pToggle, nullptr);
    EXPECT_EQ(pToggle->GetToolTipStrref(), CUIControlButtonToggleWorldP3C63::kToolTip);
    ASSERT_FALSE(Panel(32)->IsActive());
    ASSERT_TRUE(m_pMember->GetGroundItems().empty());
    const CPoint pt = At(3, 63);
    for (bool bOpen : {true, false, true}) {
        ClickControl(3, 63);
        EXPECT_EQ(pToggle->IsSelected(), bOpen);
        EXPECT_EQ(Panel(32)->IsActive(), bOpen);
        EXPECT_EQ(At(Frame(), pt.x + 2, pt.y + 2), buttontest::kFrame[bOpen ? 2 : 0]);
    }
}

TEST_F(GroundItemButtons, AnEnabledButtonDrawsItsIconAndADisabledOneOnlyItsFrame)
{
    Enter();
    CGameContainer* pPile = Pile({{"OSTFREE", 1}});
    m_pGame->SetLootingContainer(pPile->GetId(), m_pMember->GetId());
    m_pWorld->ShowQuickLootPanel();
    Show(2, "OSTFREE", *pPile);
    Show(3, "OSTFREE", *pPile);
    Item(3)->SetEnabled(false);
    const CPoint a = At(32, 2), b = At(32, 3);
    const std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, a.x + 20, a.y + 20), buttontest::kFrame[1]) << "the icon's frame 1";
    EXPECT_NE(At(px, b.x + 20, b.y + 20), buttontest::kFrame[1]);
    EXPECT_TRUE(Item(3)->IsGrey());
}

TEST_F(GroundItemButtons, TheLootersVerdictOnTheItemPicksTheOverlay)
{
    Enter();
    CGameContainer* pPile = Pile({{"OSTFREE", 1}, {"OSTBARD", 1}, {"OSTUNID", 1}});
    m_pGame->SetLootingContainer(pPile->GetId(), m_pMember->GetId());
    m_pWorld->ShowQuickLootPanel();
    Show(2, "OSTFREE", *pPile);
    Show(3, "OSTBARD", *pPile);
    Show(4, "OSTUNID", *pPile);
    const std::vector<uint32_t> px = Frame();
    auto centre = [&](uint32_t nId) {
        const CPoint pt = At(32, nId);
        return At(px, pt.x + 20, pt.y + 20);
    };
    EXPECT_EQ(centre(2), buttontest::kFrame[1]) << "a usable item: its icon alone";
    EXPECT_NE(centre(3), centre(2)) << "unusable: under the overlay";
    EXPECT_NE(centre(4), centre(2)) << "not identified: under the other overlay";
    EXPECT_NE(centre(4), centre(3));
}
