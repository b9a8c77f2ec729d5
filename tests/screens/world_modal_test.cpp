// The world screen's modal panels over "OSTAR1": the one panel in the
// action bar's place, the console, the container panel with its slots and
// scroll bars, the hidden interface, the death panel, the yes/no popup, the
// ground-items bar's pages and the item sounds.

#include <SDL.h>

#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/install/world_resources.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "game/rule_tables.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/load/ScreenLoad.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/WorldPanelControls.h"
#include "ui/UIControlNumberDisplay.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIControlLabel.h"
#include "world_screen_fixture.h"

namespace {

using namespace world_screen_fixture;

constexpr uint32_t kGoldLabel = 0x10000036;

class WorldModalTest : public WorldScreenTest {
protected:
    // The fixture's panels with the action bar's ground-items toggle and the
    // modal panels of the generated installation; the items the suites move
    // and a rule row that names a drop sound.
    std::string PanelFile() override
    {
        using namespace chu_writer;
        auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
            return Window{nId, x, y, w, h, "", 0, {}};
        };
        Window message = W(4, 500, 300, 140, 100);
        message.controls = {TextArea(3, 0, 0, 120, 100, "NOFONT"), ScrollBar(5, 120, 0, 20, 100, "NOCELL", 3)};
        Window bar = W(3, 100, 440, 400, 40);
        bar.controls = {Button(63, 0, 0, 40, 40, "OSTSLOT")};
        std::vector<Window> windows = {W(0, 0, 0, 40, 200), W(1, 600, 0, 40, 200), W(2, 0, 0, 1024, 768), bar,
                                       message, W(7, 500, 300, 140, 100), W(12, 500, 200, 140, 200),
                                       W(13, 500, 300, 140, 100), W(31, 500, 200, 140, 200)};
        for (const Window& w : world_resources::ModalPanels())
            windows.push_back(w);
        WriteItems();
        const Bytes chu = Write(windows);
        return std::string(chu.begin(), chu.end());
    }

    void WriteItems() const
    {
        auto item = [this](const char* pszName, uint16_t nCategory, uint16_t nStack, const char* pszAnimation) {
            itm_writer::Item i;
            i.category = nCategory, i.stackSize = nStack, i.animation = pszAnimation, i.icon = "IOSTGEM";
            itm_writer::Bytes bytes = itm_writer::Write(i);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        };
        item("OSTGEM1", 0, 1, "");
        item("MISC07", 0, 1000, "");
        item("OSTARRW", 5, 20, "");
        item("OSTBLAD", 20, 1, "");
        item("OSTBAND", 10, 1, "");
        item("OSTMAIL", 2, 1, "A4");
        item("OSTROBE", 2, 1, "W1");
        for (const auto& [pszName, dwFlags] : {std::pair{"OSTPLN1", 0x4u}, std::pair{"OSTCRT1", 0x5u}}) {
            itm_writer::Item i;
            i.flags = dwFlags;  // 0x1: critical
            itm_writer::Bytes bytes = itm_writer::Write(i);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        }
        // Every strength carries 50 and every exceptional strength 10 more.
        WriteOverride("STRMOD.2da", rule_tables::TwoDA("50", {"TOHIT", "DAMAGE", "BEND", "WEIGHT"}, {}));
        WriteOverride("STRMODEX.2da", rule_tables::TwoDA("10", {"TOHIT", "DAMAGE", "BEND", "WEIGHT"}, {}));
        WriteOverride("ITEMTYPE.2da",
                      rule_tables::TwoDA("*", {"TAKESOUND", "DROPSOUND", "SLOT"}, {{"10", "*", "OSTDRP", "*"}}));
    }

    static CItem* New(const char* pszName, uint16_t nCount = 0)
    {
        CResRef name;
        name = pszName;
        auto* pItem = new CItem(name, nCount, 0, 0, 0, 0);
        pItem->SetIdentified();
        return pItem;
    }
    void Put(const char* pszName, uint16_t nCount = 0) { m_pChest->AddItem(New(pszName, nCount)); }
    CItem*& Pack(int nSlot) { return m_pMember->GetEquipment().m_items[nSlot]; }
    // The member loots the chest (or the container of that id).
    void Loot(int32_t nContainer = -2)
    {
        m_pGame->SetLootingContainer(nContainer == -2 ? m_pChest->GetId() : nContainer, m_pMember->GetId());
        m_pWorld->OpenContainerPanel();
    }
    template <class T>
    T* Control(uint32_t nPanel, uint32_t nId)
    {
        CUIPanel* pPanel = Panel(nPanel);
        return pPanel != nullptr ? dynamic_cast<T*>(pPanel->GetControl(nId)) : nullptr;
    }
    CString LabelText(uint32_t nPanel, uint32_t nId)
    {
        auto* pLabel = Control<CUIControlLabel>(nPanel, nId);
        return pLabel != nullptr ? pLabel->GetText() : CString("(none)");
    }
    void ClickAt(const CPoint& pt)
    {
        Pump({ev::Motion(pt.x, pt.y), Press(SDL_MOUSEBUTTONDOWN, pt.x, pt.y), Press(SDL_MOUSEBUTTONUP, pt.x, pt.y)});
    }
    void ClickControl(uint32_t nPanel, uint32_t nId)
    {
        CUIControlBase* pControl = Panel(nPanel)->GetControl(nId);
        ASSERT_NE(pControl, nullptr);
        const CRect r = pControl->GetScreenRect();
        ClickAt(CPoint(r.left + 5, r.top + 5));
    }
    void OpenSession(int32_t nLocalSlot)
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot, kNames);
    }
    int32_t Modal() const { return m_pWorld->GetModalPanelId(); }
    // The area with the chest emptied of the items it came with.
    void Enter(uint16_t nWidth = 640, uint16_t nHeight = 480)
    {
        WorldScreenTest::Enter(nWidth, nHeight);
        while (m_pChest->GetItemCount() > 0) {
            CItem* pItem = m_pChest->PeekItem(0);
            m_pChest->SetItem(0, nullptr);
            m_pChest->CompactItems();
            delete pItem;
        }
    }
};

using ModalPanelSwitch = WorldModalTest;
using ContainerPanelOpening = WorldModalTest;
using ContainerSlotClick = WorldModalTest;
using ContainerScrollRows = WorldModalTest;
using InterfaceHideShow = WorldModalTest;
using DeathPanelButtons = WorldModalTest;
using ConfirmPopupChoice = WorldModalTest;
using QuickLootPaging = WorldModalTest;
using ItemSoundChoice = WorldModalTest;

TEST_F(ModalPanelSwitch, TheConsoleReplacesTheContainerPanelAndOnlyItsOwnPanelsClose)
{
    Enter();
    SetMode(CGameMode::kModeDialogPaused);  // this machine's own dialog
    Loot();
    EXPECT_EQ(Modal(), -1);
    EXPECT_FALSE(Panel(8)->IsActive());
    SetMode(CGameMode::kModeNone);
    Loot();
    EXPECT_EQ(Modal(), CScreenWorld::kContainerPanelId);
    EXPECT_EQ(m_pWorld->GetLastPanelSound(), "GAM_12A1") << "the bag's opening sound";
    EXPECT_FALSE(Panel(3)->IsActive());

    m_pWorld->OpenConsolePanel();
    EXPECT_EQ(Modal(), CScreenWorld::kConsolePanel);
    EXPECT_EQ(m_pWorld->GetLastPanelSound(), "GAM_12A") << "the container panel closed with its sound";
    EXPECT_FALSE(Panel(8)->IsActive());
    EXPECT_TRUE(Panel(6)->IsActive());
    EXPECT_FALSE(Panel(3)->IsActive());
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), Panel(6)->GetControl(0));
    m_pWorld->SetConsoleOpen(true);
    m_pWorld->CloseModalPanel();
    EXPECT_EQ(Modal(), -1);
    EXPECT_FALSE(m_pWorld->IsConsoleOpen());
    EXPECT_TRUE(Panel(3)->IsActive());
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), nullptr);

    // The death panel and a dialog's panel are not this routine's to close.
    for (int32_t nId : {CScreenWorld::kDeathPanelId, 29, 9}) {
        m_pWorld->SetModalPanelId(nId);
        m_pWorld->CloseModalPanel();
        EXPECT_EQ(Modal(), nId);
    }
    m_pWorld->SetModalPanelId(-1);

    // With the ground-items toggle on, a modal panel hides the bar meanwhile.
    Control<CUIControlButtonToggle>(3, 63)->SetSelected(true);
    Panel(32)->SetActive(true);
    m_pWorld->SetModalPanel(25);
    EXPECT_FALSE(Panel(32)->IsActive());
    m_pWorld->ClearModalPanel();
    EXPECT_EQ(Modal(), -1);
    EXPECT_TRUE(Panel(32)->IsActive());
}

TEST_F(ContainerPanelOpening, ThePanelShowsTheContainerAndTheLooterAndRedrawsOnlyShownSlots)
{
    Enter();
    m_pGame->GetGameMode().m_nPartyGold = 123;
    for (int n = 0; n < 9; n++)
        Put("OSTGEM1");
    Pack(18) = New("OSTGEM1");
    Loot();
    const std::set<uint32_t> active = ActivePanels();
    EXPECT_TRUE(active.count(8));
    EXPECT_FALSE(active.count(3) || active.count(4));
    EXPECT_EQ(m_pWorld->GetRestoreMessagePanel(), 4);
    EXPECT_EQ(Control<CUIControlButtonWorldP8C50>(8, 50)->GetPicture(), "CONTSACK");
    EXPECT_EQ(LabelText(8, kGoldLabel), "123");
    auto* pLoad = Control<CUIControlButtonWorldP8C54>(8, 54);
    ASSERT_NE(pLoad, nullptr);
    EXPECT_EQ(pLoad->GetValue(), int32_t(m_pMember->GetInventoryWeight()));
    EXPECT_EQ(pLoad->GetLimit(), 60) << "column 3 of both strength tables";
    EXPECT_EQ(pLoad->BackgroundFrame(), 0) << "one of 16 slots used";
    EXPECT_EQ(static_cast<CUIControlBase*>(m_pWorld->GetWheelTarget()), Panel(8)->GetControl(52));
    EXPECT_EQ(m_pWorld->GetContainerRowCount(m_pChest->GetId()), 3);
    EXPECT_EQ(m_pWorld->GetContainerSlotCount(), 8);

    // Second row of the container on top: items 3..8 are shown.
    m_pWorld->SetContainerTopRow(1);
    std::vector<int32_t> before;
    for (uint32_t n = 0; n < 6; n++)
        before.push_back(Panel(8)->GetControl(n)->GetInvalidateCount());
    auto redrawn = [&]() {
        std::vector<int32_t> diff;
        for (uint32_t n = 0; n < 6; n++)
            diff.push_back(Panel(8)->GetControl(n)->GetInvalidateCount() - before[n]);
        before.clear();
        for (uint32_t n = 0; n < 6; n++)
            before.push_back(Panel(8)->GetControl(n)->GetInvalidateCount());
        return diff;
    };
    m_pWorld->InvalidateContainerSlot(uint32_t(m_pChest->GetId()), 2);
    m_pWorld->InvalidateContainerSlot(uint32_t(m_pChest->GetId()), 9);
    m_pWorld->InvalidateContainerSlot(uint32_t(m_pMember->GetId()), 4);
    EXPECT_EQ(redrawn(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0})) << "outside the six shown";
    m_pWorld->InvalidateContainerSlot(uint32_t(m_pChest->GetId()), 8);
    EXPECT_EQ(redrawn(), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
    m_pWorld->InvalidateContainerSlot(uint32_t(m_pChest->GetId()), -1);
    EXPECT_EQ(redrawn(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));

    // The close button: back to the message window and the action bar.
    ClickControl(8, 51);
    EXPECT_EQ(Modal(), -1);
    EXPECT_EQ(m_pWorld->GetLastPanelSound(), "GAM_12A");
    EXPECT_TRUE(Panel(3)->IsActive());
    EXPECT_TRUE(Panel(4)->IsActive());
    EXPECT_FALSE(Panel(8)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), Panel(4)->GetControl(3));

    // A container that does not resolve: the body's picture and no sound.
    Loot(CObjectTable::MakeId(0, 4999));
    EXPECT_EQ(Modal(), CScreenWorld::kContainerPanelId);
    EXPECT_EQ(Control<CUIControlButtonWorldP8C50>(8, 50)->GetPicture(), "CONTBODY");
    EXPECT_EQ(m_pWorld->GetLastPanelSound(), "GAM_12A");
}

TEST_F(ContainerSlotClick, ItemsGoToThePackOrBackAndGoldToThePurse)
{
    Enter();
    m_pGame->GetGameMode().m_nPartyGold = 40;
    Put("MISC07", 30);
    Put("OSTARRW", 2);
    Loot();
    m_pWorld->OnContainerSlotClick(0);
    RunMessages();
    EXPECT_EQ(m_pGame->GetPartyGold(), 70u);
    ASSERT_EQ(m_pChest->CountItems(), 1);
    EXPECT_EQ(m_pChest->PeekItem(0)->GetResRef(), "OSTARRW") << "the gold left the container";
    EXPECT_EQ(LabelText(8, kGoldLabel), "70");

    // 18 arrows of 20 do not take 2 more: they go to the first empty slot.
    Pack(18) = New("OSTARRW", 18);
    m_pWorld->OnContainerSlotClick(0);
    RunMessages();
    EXPECT_EQ(Pack(18)->GetStack(), 18);
    ASSERT_NE(Pack(19), nullptr);
    EXPECT_EQ(Pack(19)->GetResRef(), "OSTARRW");
    EXPECT_EQ(Pack(19)->GetStack(), 2);
    EXPECT_EQ(m_pChest->CountItems(), 0);

    // A full pack: the blade goes back into the container.
    for (int n = 20; n <= 33; n++)
        Pack(n) = New("OSTGEM1");
    Put("OSTBLAD");
    m_pWorld->OnContainerSlotClick(0);
    RunMessages();
    ASSERT_EQ(m_pChest->CountItems(), 1);
    EXPECT_EQ(m_pChest->PeekItem(0)->GetResRef(), "OSTBLAD");
    EXPECT_EQ(Pack(18)->GetResRef(), "OSTARRW");

    // Another player's looter moves nothing.
    OpenSession(0);
    m_pMember->SetControllingPlayer(102);
    m_pWorld->OnContainerSlotClick(0);
    m_pWorld->OnLooterSlotClick(10);
    RunMessages();
    EXPECT_EQ(m_pChest->CountItems(), 1);
    EXPECT_EQ(Pack(18)->GetResRef(), "OSTARRW");
}

TEST_F(ContainerSlotClick, TheLastResortKeepsOnlyCriticalItems)
{
    Enter();
    CItem* pPlain = New("OSTPLN1");
    const int nQueued = m_pGame->GetQueuedDeletionCount();
    m_pGame->PlaceItemLastResort(pPlain, m_pMember->GetId());
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), nQueued + 1) << "destroyed";
    CItem* pCritical = New("OSTCRT1");
    m_pGame->PlaceItemLastResort(pCritical, m_pMember->GetId());
    EXPECT_EQ(Pack(18), pCritical) << "forced into the backpack";
}

TEST_F(ContainerScrollRows, SidesScrollWithinTheirRowsAndFollowAMovedItem)
{
    Enter();
    for (int n = 0; n < 7; n++)
        Put("OSTGEM1");
    Loot();
    auto* pBar = Control<CUIControlScrollBarWorld>(8, 52);
    auto* pLooterBar = Control<CUIControlScrollBarWorld>(8, 53);
    ASSERT_NE(pBar, nullptr);
    ASSERT_NE(pLooterBar, nullptr);
    EXPECT_EQ(m_pWorld->GetContainerRowCount(m_pChest->GetId()), 3);
    for (int n = 0; n < 5; n++)
        pBar->OnScrollDown(2);
    EXPECT_EQ(m_pWorld->GetContainerTopRow(), 3) << "two empty rows show at the end";
    pBar->PageUp(-1);
    EXPECT_EQ(m_pWorld->GetContainerTopRow(), 2);
    for (int n = 0; n < 5; n++)
        pBar->OnScrollUp(1);
    EXPECT_EQ(m_pWorld->GetContainerTopRow(), 0);
    for (int n = 0; n < 10; n++)
        pLooterBar->PageDown(1);
    EXPECT_EQ(m_pWorld->GetLooterTopRow(), 6);
    pLooterBar->OnScrollUp(1);
    EXPECT_EQ(m_pWorld->GetLooterTopRow(), 5);
    // The thumb: its place over the travel; a track of length 0 keeps the row.
    EXPECT_EQ(CUIControlScrollBarWorld::ThumbRow(3, 10, 20, 0), 1);
    EXPECT_EQ(CUIControlScrollBarWorld::ThumbRow(6, 20, 20, 0), 6);
    EXPECT_EQ(CUIControlScrollBarWorld::ThumbRow(3, 5, 0, 2), 2);
    EXPECT_EQ(CUIControlScrollBarWorld::ThumbRow(-4, 5, 10, 2), 0);

    // A looter item with the container at rows 0-1 and 9 items: row 3.
    Put("OSTGEM1"), Put("OSTGEM1");
    m_pWorld->SetContainerTopRow(0);
    m_pWorld->SetLooterTopRow(0);
    Pack(18) = New("OSTBLAD");
    m_pWorld->OnLooterSlotClick(10);
    RunMessages();
    EXPECT_EQ(m_pWorld->GetContainerTopRow(), 3);
    EXPECT_EQ(Pack(18), nullptr);
    ASSERT_EQ(m_pChest->CountItems(), 10);
    EXPECT_EQ(m_pChest->PeekItem(9)->GetResRef(), "OSTBLAD");

    // An item taken to slot 24 scrolls the looter side to row 3.
    for (int n = 18; n <= 23; n++)
        Pack(n) = New("OSTGEM1");
    m_pWorld->OnContainerSlotClick(0);
    EXPECT_EQ(m_pWorld->GetLooterTopRow(), 3);
    ASSERT_NE(Pack(24), nullptr);
}

TEST_F(InterfaceHideShow, TheViewKeepsTheWorldUnderTheSideBar)
{
    Enter(2000, 1500);
    View().SetViewPosition(400, 300, true);
    const CPoint start = ViewPosition();
    m_pWorld->HideInterface();
    EXPECT_TRUE(m_pWorld->IsInterfaceHidden());
    EXPECT_TRUE(m_pWorld->GetManager()->IsHidden());
    EXPECT_EQ(ViewPosition(), CPoint(start.x - 40, start.y)) << "panel 0 is 40 wide";
    m_pWorld->HideInterface();
    EXPECT_EQ(ViewPosition(), CPoint(start.x - 40, start.y));
    m_pWorld->ShowInterface();
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
    EXPECT_EQ(ViewPosition(), start);

    Panel(0)->SetActive(false);
    m_pWorld->HideInterface();
    EXPECT_EQ(ViewPosition(), start);
    m_pWorld->ShowInterface();
    EXPECT_EQ(ViewPosition(), start);

    // The container panel shows a hidden interface for its time and hides
    // it again when it closes.
    m_pWorld->HideInterface();
    Loot();
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
    EXPECT_TRUE(m_pWorld->IsTimeStopped());
    m_pWorld->CloseContainerPanel();
    EXPECT_TRUE(m_pWorld->IsInterfaceHidden());
}

TEST_F(InterfaceHideShow, TheTabsKeepToTheBottomCornersAndTheColumnsToTheTop)
{
    Enter();
    Panel(33)->SetPosition(CPoint(200, 200));
    Panel(34)->SetPosition(CPoint(300, 300));
    Panel(1)->SetPosition(CPoint(400, 100));
    m_pWorld->OnWindowChanged();
    const int32_t w = g_draw.nUIWidth, h = g_draw.nUIHeight;
    EXPECT_EQ(Panel(33)->GetPosition(), CPoint(0, h - 20));
    EXPECT_EQ(Panel(34)->GetPosition(), CPoint(w - 20, h - 20));
    EXPECT_EQ(Panel(0)->GetPosition(), CPoint(0, 0));
    EXPECT_EQ(Panel(1)->GetPosition(), CPoint(w - 40, 0));
}

TEST_F(DeathPanelButtons, AHoldDisablesBothAndAClientNeverLoads)
{
    Enter();
    m_pWorld->SetInterruptionHold(true);
    m_pWorld->OpenDeathPanel();
    EXPECT_EQ(Modal(), CScreenWorld::kDeathPanelId);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameEnded);
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_TRUE(Panel(17)->IsActive());
    EXPECT_FALSE(Panel(3)->IsActive() || Panel(4)->IsActive());
    EXPECT_FALSE(Control<CUIControlButton>(17, 1)->IsEnabled());
    EXPECT_FALSE(Control<CUIControlButton>(17, 2)->IsEnabled());
    m_pWorld->CloseDeathPanel();
    EXPECT_EQ(Modal(), -1);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);
    EXPECT_FALSE(m_pWorld->IsPaused());
    EXPECT_TRUE(Panel(3)->IsActive() && Panel(4)->IsActive());

    m_pWorld->SetInterruptionHold(false);
    OpenSession(1);
    m_pWorld->OpenDeathPanel();
    EXPECT_FALSE(Control<CUIControlButton>(17, 1)->IsEnabled()) << "a client";
    EXPECT_TRUE(Control<CUIControlButton>(17, 2)->IsEnabled());
    // Leaving the screen closes the death panel too.
    m_pWorld->OnLeaveEngine();
    EXPECT_EQ(Modal(), -1);
    EXPECT_FALSE(Panel(17)->IsActive());
}

TEST_F(DeathPanelButtons, LoadOpensTheSavesAndEndsTheGame)
{
    Enter();
    m_pWorld->OpenDeathPanel();
    ASSERT_TRUE(Control<CUIControlButton>(17, 1)->IsEnabled());
    ClickControl(17, 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetLoadScreen()));
    EXPECT_EQ(m_pApp->GetLoadScreen()->GetMode(), 2);
    EXPECT_EQ(m_pApp->GetLoadScreen()->GetMainCampaignList(), 1u);
    EXPECT_EQ(m_pGame->IsGameInProgress(), 0);
    EXPECT_EQ(Modal(), -1);
}

TEST_F(DeathPanelButtons, LeaveGoesToTheStartScreenAndEndsTheGame)
{
    Enter();
    m_pWorld->OpenDeathPanel();
    const int32_t nMode = m_pGame->GetOptions().m_nTutorialState != 0 ? 0 : 3;
    ClickControl(17, 2);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetStartScreen()));
    EXPECT_EQ(m_pApp->GetStartScreen()->GetMode(), nMode);
    EXPECT_EQ(m_pGame->IsGameInProgress(), 0);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);
}

TEST_F(ConfirmPopupChoice, ThePopupAsksWithItsTextsAndAnswersByButton)
{
    Enter();
    m_pWorld->SetConfirmStrref(17518);
    m_pWorld->SetConfirmButtonStrref(0, 17507);
    m_pWorld->SetConfirmButtonStrref(1, 13727);
    EXPECT_EQ(m_pWorld->GetConfirmButtonStrref(1), 13727);
    EXPECT_EQ(m_pWorld->GetConfirmButtonStrref(2), -1);
    m_pWorld->OpenConfirmPanel(2);
    EXPECT_EQ(Modal(), 25);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), 0x8000);
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_TRUE(Panel(25)->IsActive());
    CString strQuestion;
    m_pApp->FetchString(strQuestion, 17518);
    EXPECT_EQ(LabelText(25, 0xFFFFFFF), strQuestion);
    ClickControl(25, 2);
    EXPECT_EQ(m_pWorld->GetLastConfirmChoice(), 1);
    ClickControl(25, 1);
    EXPECT_EQ(m_pWorld->GetLastConfirmChoice(), 0);
    m_pWorld->CloseModalPanel();
    EXPECT_EQ(Modal(), -1);
    EXPECT_FALSE(m_pWorld->IsPaused());
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);
    EXPECT_FALSE(Panel(25)->IsActive());
}

TEST_F(QuickLootPaging, PagesOfTenAndTheirPagingButtons)
{
    Enter();
    CGameContainer* pPile = nullptr;
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(m_pGame->CreateGroundPile(m_pMember->GetId()), pObject), 0);
    pPile = dynamic_cast<CGameContainer*>(pObject);
    ASSERT_NE(pPile, nullptr);
    m_pArea->UpdateObjectLists();
    auto fill = [&](int nItems) {
        while (pPile->GetItemCount() < nItems)
            pPile->AddItem(New("OSTGEM1"));
        m_pMember->RebuildGroundItemList();
        ASSERT_EQ(int(m_pMember->GetGroundItems().size()), nItems);
    };
    auto enabled = [&](uint32_t nId) { return Control<CUIControlButton>(32, nId)->IsEnabled(); };
    Panel(32)->SetActive(true);

    fill(25);
    m_pMember->SetGroundItemPage(2);
    m_pWorld->UpdateQuickLootPanel();
    EXPECT_TRUE(enabled(1));
    EXPECT_FALSE(enabled(12));
    for (uint32_t n = 2; n <= 11; n++) {
        auto* pButton = Control<CUIControlButtonToggleWorldP32C1>(32, n);
        EXPECT_EQ(pButton->IsEnabled(), n <= 6) << n;
        EXPECT_EQ(pButton->GetItem() == "OSTGEM1", n <= 6) << n;
        if (n <= 6) {
            EXPECT_EQ(pButton->GetContainerId(), pPile->GetId());
        }
    }
    // Placed right over the active message window.
    EXPECT_EQ(Panel(32)->GetPosition(), CPoint(500, 300 - 40));

    while (pPile->GetItemCount() > 10) {
        CItem* pItem = pPile->GetItem(0);
        pPile->SetItem(0, nullptr);
        pPile->CompactItems();
        delete pItem;
    }
    fill(10);
    m_pMember->SetGroundItemPage(0);
    m_pWorld->UpdateQuickLootPanel();
    EXPECT_FALSE(enabled(1));
    EXPECT_FALSE(enabled(12));
    EXPECT_TRUE(enabled(11));
}

TEST_F(ItemSoundChoice, TheDropSoundWinsThenTheRuleTableThenTheCategory)
{
    struct Case {
        const char* pszPutDown;
        const char* pszPickedUp;
        const char* pszSound;
    };
    const Case cases[] = {
        {"OSTBLAD", "OSTBAND", "GAM_41B"},  // a held sword swapped for a ring: the sword's drop only
        {nullptr, "OSTMAIL", "GAM_17A"},    // armour "A4"
        {"OSTMAIL", nullptr, "GAM_17B"},
        {nullptr, "OSTROBE", "GAM_36A"},    // a robe's "W"
        {"OSTBAND", nullptr, "OSTDRP"},     // the rule table names the ring's drop sound
        {nullptr, "OSTBAND", "GAM_43A"},    // but no take sound
        {nullptr, "OSTARRW", "GAM_20A"},
        {nullptr, "OSTGEM1", "GAM_21A"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CItem> pPut(c.pszPutDown != nullptr ? New(c.pszPutDown) : nullptr);
        std::unique_ptr<CItem> pPicked(c.pszPickedUp != nullptr ? New(c.pszPickedUp) : nullptr);
        EXPECT_EQ(CScreenInventory::ChooseItemSound(pPut.get(), pPicked.get()).GetResRefStr(), CString(c.pszSound))
            << (c.pszPutDown ? c.pszPutDown : "-") << " / " << (c.pszPickedUp ? c.pszPickedUp : "-");
    }
}

}  // namespace
