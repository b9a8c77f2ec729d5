// The inventory screen's moves, ground pile, leaving with an item held,
// pause, keys and message boxes, over the running program; and its road:
// a right click on a world portrait opens it, a drag carries an item between
// pack slots with its icon as the pointer, Escape goes back to the world.

#include "game/GameOptions.h"
#include "screens/record/ScreenRecord.h"
#include "inventory_screen_fixture.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace inventory_screen_test {

namespace ir = inventory_resources;

using InventorySlotMove = InventoryScreenTest;
using InventorySplitStack = InventoryScreenTest;
using InventoryGiveItem = InventoryScreenTest;
using InventoryGroundPile = InventoryScreenTest;
using InventoryLeaveHeld = InventoryScreenTest;
using InventoryOpenClose = InventoryScreenTest;
using InventoryKeyBindings = InventoryScreenTest;
using InventoryMessageBox = InventoryScreenTest;

TEST_F(InventorySlotMove, ReleasedOverItsSlotStaysHeldUnlessThePointerLeftAndCameBack)
{
    LoadTheSave();
    Put(0, 18, ir::kBlade);
    OpenInventory();
    const CPoint slot = PointOf(2, 30);
    Drag(slot, slot);
    EXPECT_EQ(Held(), ir::kBlade) << "never left the slot: still held";
    EXPECT_EQ(ItemIn(0, 18), "");
    EXPECT_EQ(Inv()->GetItemSourceCharacter(), 0);
    EXPECT_EQ(Inv()->GetItemSourceSlot(), 30);
    // Put down by the next press; then a drag that leaves and comes back.
    ClickAt(slot);
    ASSERT_EQ(ItemIn(0, 18), ir::kBlade);
    Idle();
    Motion(slot);
    Press(slot);
    m_pApp->PumpEvents();
    EXPECT_EQ(Held(), ir::kBlade);
    Motion(PointOf(2, 40));
    Motion(slot);
    Release(slot);
    m_pApp->PumpEvents();
    EXPECT_EQ(Held(), "") << "away and back: put back";
    EXPECT_EQ(ItemIn(0, 18), ir::kBlade);
    EXPECT_EQ(Inv()->GetItemSourceCharacter(), -1);
}

TEST_F(InventorySlotMove, AFullQuiverRefusesTheSameArrowsWithoutAWord)
{
    LoadTheSave();
    Put(0, 11, ir::kArrows, ir::kArrowStack);
    Put(0, 18, ir::kArrows, 5);
    OpenInventory();
    Drag(PointOf(2, 30), PointOf(2, 15));
    EXPECT_EQ(Held(), ir::kArrows) << "refused: still in the hand";
    EXPECT_EQ(CountIn(0, 11), ir::kArrowStack);
    EXPECT_EQ(Inv()->GetShownMessage(), -1) << "no refusal shown";
}

TEST_F(InventorySlotMove, TheGoldPileGoesIntoThePurse)
{
    LoadTheSave();
    Put(0, 19, ir::kGold, 25);
    OpenInventory();
    const uint32_t nGold = GameObject()->GetPartyGold();
    Drag(PointOf(2, 31), PointOf(2, 31));
    EXPECT_EQ(GameObject()->GetPartyGold(), nGold + 25u);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(ItemIn(0, 19), "");
}

TEST_F(InventorySplitStack, ADoubleClickPutsTheStackBackUnmergedAndSplitsIt)
{
    LoadTheSave();
    Put(0, 18, ir::kPotion, 5);
    Put(0, 19, ir::kPotion, 2);
    OpenInventory();
    DoubleClickAt(PointOf(2, 30));
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(CountIn(0, 18), 5) << "put back where it was";
    EXPECT_EQ(CountIn(0, 19), 2) << "never merged into the other stack";
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kSplitPanel);
    EXPECT_EQ(Inv()->GetSplitCount(), 1);
    // The panel shows the stack's icon in its middle.
    const std::vector<uint32_t> px = Step();
    const CPoint icon = PointOf(4, 0);
    const uint32_t nShown = px[size_t(icon.y + 18) * 1024 + size_t(icon.x + 18)] & 0xFFFFFF;
    const uint32_t nPotion = ir::kPotionColor;
    EXPECT_EQ(nShown, ((nPotion & 0xFF) << 16) | (nPotion & 0xFF00) | ((nPotion >> 16) & 0xFF));
    for (int n = 0; n < 6; n++)
        PressKey('+');
    EXPECT_EQ(Inv()->GetSplitCount(), 5) << "not beyond the stack";
    PressKey('-');
    PressKey('-');
    EXPECT_EQ(Inv()->GetSplitCount(), 3);
    PressKey(kKeyReturn);
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_EQ(Held(), ir::kPotion);
    EXPECT_EQ(Inv()->GetHeldObject()->GetStack(), 3);
    EXPECT_EQ(CountIn(0, 18), 2);
    EXPECT_EQ(Inv()->GetPopupSlot(), -1);
}

TEST_F(InventorySplitStack, TheRepeatButtonsAndCancelOfTheSplitPanel)
{
    LoadTheSave();
    Put(0, 18, ir::kPotion, 4);
    OpenInventory();
    DoubleClickAt(PointOf(2, 30));
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kSplitPanel);
    ClickAt(PointOf(4, 3));
    ClickAt(PointOf(4, 3));
    EXPECT_EQ(Inv()->GetSplitCount(), 3);
    ClickAt(PointOf(4, 4));
    EXPECT_EQ(Inv()->GetSplitCount(), 2);
    Inv()->TypeSplitCount("9");
    EXPECT_EQ(Inv()->GetSplitCount(), 2) << "more than the stack is not taken";
    Inv()->TypeSplitCount("4");
    EXPECT_EQ(Inv()->GetSplitCount(), 4);
    ClickAt(PointOf(4, 1));
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(CountIn(0, 18), 4);
    EXPECT_EQ(Inv()->GetPopupSlot(), -1);
}

TEST_F(InventoryGiveItem, ADropOnTheSourcePortraitGoesToItsFirstEmptyPackSlotOrShows61794)
{
    LoadTheSave();
    Put(0, 23, ir::kBlade);
    OpenInventory();
    Drag(PointOf(2, 35), PointOf(1, 0));
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(ItemIn(0, 18), ir::kBlade) << "the first empty pack slot";

    for (int n = kPackFirst; n <= kPackLast; n++)
        Put(0, n, ir::kBlade);
    Put(0, 0, ir::kSeal);  // the amulet slot
    Drag(PointOf(2, 14), PointOf(1, 0));
    EXPECT_EQ(Held(), ir::kSeal) << "the hand is the only place left: the seal stays held";
    EXPECT_EQ(Inv()->GetShownMessage(), 61794);
}

TEST_F(InventoryGiveItem, ReachCountsFrom512PixelsNotBeyondAndNotByWrapping)
{
    LoadTheSave();
    struct Case {
        int32_t dx, dy;
        bool bGiven;
    };
    // dy counts 4/3 as much; 65536 squared is 0 in 32 bits.
    const Case cases[] = {{512, 0, true}, {513, 0, false}, {0, 384, true}, {0, 385, false}, {65536, 0, false}};
    OpenInventory();
    const CPoint origin = Creature(0)->GetPos();
    for (const Case& c : cases) {
        Put(0, 18, ir::kBlade);
        delete Slot(1, kPackFirst);
        Slot(1, kPackFirst) = nullptr;
        Creature(1)->SetPosition(CPoint(origin.x + c.dx, origin.y + c.dy));
        Drag(PointOf(2, 30), PointOf(1, 1));
        EXPECT_EQ(ItemIn(1, kPackFirst) == ir::kBlade, c.bGiven) << c.dx << ", " << c.dy;
        if (!c.bGiven) {
            EXPECT_EQ(Inv()->GetShownMessage(), 18002) << c.dx << ", " << c.dy;
            EXPECT_EQ(Held(), ir::kBlade);
            ClickAt(PointOf(2, 30));  // put it back
        }
        EXPECT_EQ(Held(), "");
    }
}

TEST_F(InventoryGroundPile, TheArrowsStepByTwoTheWheelByThreeAndTheThumbNeedsATrack)
{
    LoadTheSave();
    CGameContainer* pPile = GroundPile();
    ASSERT_NE(pPile, nullptr);
    CResRef potion;
    potion = ir::kPotion;
    for (int n = 0; n < 9; n++)
        pPile->AddItem(new CItem(potion, 1, 0, 0, 0, 0));
    OpenInventory();
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(
        Inv()->GetManager()->GetPanel(2)->GetControl(CScreenInventory::kGroundScrollBar));
    ASSERT_NE(pBar, nullptr);
    std::vector<int32_t> seen;
    for (int n = 0; n < 6; n++) {
        pBar->OnScrollDown();
        seen.push_back(Inv()->GetGroundScroll());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 4, 6, 8, 10, 10}));
    pBar->OnScrollUp();
    EXPECT_EQ(Inv()->GetGroundScroll(), 8);

    Inv()->ScrollGroundToThumb(0, 10);
    EXPECT_EQ(Inv()->GetGroundScroll(), 0);
    sdl_events::Push(sdl_events::Wheel(-1));
    m_pApp->PumpEvents();
    EXPECT_EQ(Inv()->GetGroundScroll(), 3) << "the pump's wheel step of 3 lines";
    Inv()->OnMouseWheel(false, 1, 7, 0);
    EXPECT_EQ(Inv()->GetGroundScroll(), 6) << "a wheel step of 5 or more lines counts 3";
    Inv()->OnMouseWheel(true, 1, 2, 0);
    EXPECT_EQ(Inv()->GetGroundScroll(), 4);
    Inv()->ScrollGroundToThumb(5, 0);
    EXPECT_EQ(Inv()->GetGroundScroll(), 4) << "a track of no length leaves the scroll";
    Inv()->ScrollGroundToThumb(10, 10);
    EXPECT_EQ(Inv()->GetGroundScroll(), 8) << "the thumb's end: the last even item";
}

TEST_F(InventoryGroundPile, ALockedPileIsReportedOncePerActivation)
{
    LoadTheSave();
    CGameContainer* pPile = GroundPile();
    ASSERT_NE(pPile, nullptr);
    pPile->SetFlags(pPile->GetStoredFlags() | CGameContainer::kFlagLocked);
    OpenInventory();
    EXPECT_EQ(Inv()->GetShownMessage(), 54294);
    Inv()->ShowMessage(-1, CScreenInventory::kWhite);
    Inv()->ScrollGroundArrow(false);
    EXPECT_EQ(Inv()->GetGroundPile(0, false), -1);
    EXPECT_EQ(Inv()->GetShownMessage(), -1) << "looked up once";
    PressKey(kKeyEscape);
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    OpenInventory();
    EXPECT_EQ(Inv()->GetShownMessage(), 54294) << "again after a new activation";
}

TEST_F(InventoryGroundPile, AnItemPutOnTheGroundLandsInThePile)
{
    LoadTheSave();
    Put(0, 18, ir::kBlade);
    OpenInventory();
    Drag(PointOf(2, 30), PointOf(2, 68));
    EXPECT_EQ(Held(), "");
    CGameContainer* pPile = GroundPile();
    ASSERT_NE(pPile, nullptr);
    Step();
    EXPECT_EQ(pPile->CountItems(), 1);
}

// Source slot taken, pack full, ground locked: what leaving does with the
// held item.
TEST_F(InventoryLeaveHeld, WithNowhereToGoOnlyAFlaggedItemStaysAndDisplacesAnUnflaggedOne)
{
    struct Case {
        const char* pszHeld;
        const char* pszPack;  // every pack slot
        const char* pszFirstAfter;
        bool bHeldKept;
    };
    const Case cases[] = {
        {ir::kSeal, ir::kBlade, ir::kSeal, true},    // the first unflagged item gives way
        {ir::kSeal, ir::kSeal, ir::kSeal, false},    // every item flagged: the held one goes
        {ir::kBlade, ir::kSeal, ir::kSeal, false},   // unflagged: deleted at once
    };
    LoadTheSave();
    CGameContainer* pPile = GroundPile();
    ASSERT_NE(pPile, nullptr);
    pPile->SetFlags(pPile->GetStoredFlags() | CGameContainer::kFlagLocked);
    for (const Case& c : cases) {
        for (int n = kPackFirst; n <= kPackLast; n++)
            Put(0, n, c.pszPack);
        Put(0, 19, c.pszHeld);
        OpenInventory();
        Drag(PointOf(2, 31), PointOf(2, 31));
        ASSERT_EQ(Held(), c.pszHeld);
        Put(0, 19, c.pszPack);  // the source slot taken
        PressKey(kKeyEscape);
        ASSERT_EQ(Active(), static_cast<CEngine*>(World())) << c.pszHeld;
        EXPECT_EQ(Held(), "");
        EXPECT_EQ(ItemIn(0, kPackFirst), c.pszFirstAfter) << c.pszHeld << " over " << c.pszPack;
        int nHeldInPack = 0;
        for (int n = kPackFirst; n <= kPackLast; n++)
            nHeldInPack += ItemIn(0, n) == c.pszHeld ? 1 : 0;
        const int nBefore = std::string(c.pszHeld) == c.pszPack ? 16 : 0;
        EXPECT_EQ(nHeldInPack, nBefore + (c.bHeldKept ? 1 : 0)) << c.pszHeld << " over " << c.pszPack;
        EXPECT_TRUE(Inv()->IsShowLeaveMessage());
        OpenInventory();
        EXPECT_FALSE(Inv()->IsShowLeaveMessage());
        PressKey(kKeyEscape);
    }
}

TEST_F(InventoryLeaveHeld, TheItemGoesBackToItsSourceSlotAndTheLeaveMessageFollows)
{
    LoadTheSave();
    Put(0, 20, ir::kBlade);
    OpenInventory();
    Drag(PointOf(2, 32), PointOf(2, 32));
    ASSERT_EQ(Held(), ir::kBlade);
    PressKey(kKeyEscape);
    EXPECT_EQ(ItemIn(0, 20), ir::kBlade) << "back in its own slot";
    OpenInventory();
    EXPECT_EQ(Inv()->GetShownMessage(), 11328);
}

TEST_F(InventoryOpenClose, LeavingRestoresThePauseTheGameHad)
{
    LoadTheSave();
    for (bool bPaused : {true, false}) {
        if (World()->IsPaused() != bPaused)
            World()->TogglePauseGame(0, 1, 0);
        ASSERT_EQ(World()->IsPaused(), bPaused);
        OpenInventory();
        EXPECT_TRUE(World()->IsPaused()) << bPaused;
        if (!bPaused)
            EXPECT_EQ(Inv()->GetShownMessage(), 16321);
        PressKey(kKeyEscape);
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
        EXPECT_EQ(World()->IsPaused(), bPaused);
    }
}

TEST_F(InventoryOpenClose, EscapeClosesTheTopPopupThenReturnsToTheWorld)
{
    LoadTheSave();
    GameObject()->GetOptions().m_bOverConfirmEverything = 1;
    OpenInventory();
    Inv()->OnRest();
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kTwoButtonMessage);
    EXPECT_FALSE(Inv()->GetManager()->GetPanel(2)->IsEnabled()) << "the main panel waits under the popup";
    PressKey(kKeyEscape);
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_TRUE(Inv()->GetManager()->GetPanel(2)->IsEnabled());
    EXPECT_EQ(Active(), static_cast<CEngine*>(Inv()));
    PressKey(kKeyEscape);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(InventoryOpenClose, ARightClickOnAnItemOpensItsDescriptionAndDoneClosesIt)
{
    LoadTheSave();
    Put(0, 18, ir::kBlade);
    OpenInventory();
    RightClickAt(PointOf(2, 31));
    EXPECT_EQ(Inv()->GetPopupCount(), 0) << "an empty slot has nothing to describe";
    RightClickAt(PointOf(2, 30));
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kDescriptionPanel);
    EXPECT_EQ(Inv()->GetPopupSlot(), 30);
    ClickAt(PointOf(5, 4));
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_EQ(Inv()->GetPopupSlot(), -1);
    EXPECT_EQ(ItemIn(0, 18), ir::kBlade) << "describing moves nothing";
}

TEST_F(InventoryKeyBindings, BindingsZeroAndTwoReturnToTheWorld)
{
    LoadTheSave();
    for (int32_t nBinding : {0, 2}) {
        Bind(nBinding, 'q');
        OpenInventory();
        PressKey('q');
        EXPECT_EQ(Active(), static_cast<CEngine*>(World())) << nBinding;
    }
    Bind(1, 'q');
    OpenInventory();
    PressKey('q');
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetRecordScreen())) << "binding 1: the record";
}

TEST_F(InventoryKeyBindings, OnlyTheWayOutKeysWorkUnderAPopup)
{
    LoadTheSave();
    Bind(0, 'q');
    Bind(176, 'w');
    GameObject()->GetOptions().m_bOverConfirmEverything = 1;
    OpenInventory();
    PressKey('w');
    EXPECT_EQ(Inv()->GetPortraitSelection(), 1) << "binding 176 selects member 1";
    Inv()->OnRest();
    PressKey('q');
    EXPECT_EQ(Active(), static_cast<CEngine*>(Inv())) << "a binding waits for the popup";
}

TEST_F(InventoryMessageBox, OverConfirmEverythingAsksBeforeResting)
{
    LoadTheSave();
    Bind(31, 'r');
    GameObject()->GetOptions().m_bOverConfirmEverything = 1;
    OpenInventory();
    PressKey('r');
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kTwoButtonMessage);
    EXPECT_EQ(Inv()->GetMessageKind(), CScreenInventory::kMessageRest);
    EXPECT_EQ(Inv()->GetMessageText(), 15358u);
    ClickAt(PointOf(8, 1));
    EXPECT_EQ(Inv()->GetPopupCount(), 0) << "cancelled";
    PressKey('r');
    ClickAt(PointOf(8, 0));
    EXPECT_EQ(Inv()->GetPopupCount(), 0) << "closed for the rest";
    // Without the confirmation the rest starts with no question.
    GameObject()->GetOptions().m_bOverConfirmEverything = 0;
    PressKey('r');
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
}

TEST_F(InventoryMessageBox, APartyApartShowsTheGamesReason)
{
    LoadTheSave();
    Creature(1)->SetPosition(CPoint(Creature(0)->GetPos().x + 3000, Creature(0)->GetPos().y));
    uint32_t nReason = 0;
    ASSERT_FALSE(GameObject()->ArePartyMembersTogether(nReason, 0));
    OpenInventory();
    Inv()->OnRest();
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kOneButtonMessage);
    EXPECT_EQ(Inv()->GetMessageKind(), CScreenInventory::kMessageRestApart);
    EXPECT_EQ(Inv()->GetMessageText(), nReason);
    PressKey(kKeyReturn);
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
}

}  // namespace inventory_screen_test

// ---- The road: a portrait right click, a drag with the icon as the pointer, Escape ----

namespace inventory_road_test {

namespace ir = inventory_resources;
using InventoryRoad = InventoryScreenTest;
constexpr size_t kFrameWidth = 1024;  // the offscreen frame

uint32_t Rgb(const std::vector<uint32_t>& px, const CPoint& pt)
{
    return px[size_t(pt.y) * kFrameWidth + size_t(pt.x)] & 0xFFFFFF;
}

// The read-back pixel of a 0xRRGGBB colour.
uint32_t AsRead(uint32_t nColor)
{
    return ((nColor & 0xFF) << 16) | (nColor & 0xFF00) | ((nColor >> 16) & 0xFF);
}

TEST_F(InventoryRoad, APortraitRightClickOpensItADragCarriesTheIconAndEscapeReturns)
{
    LoadTheSave();
    Put(0, 18, ir::kArrows, 12);
    Step();

    // The world's first portrait, right button.
    const CPoint portrait(974 + 15, 5 + 15);
    SDL_Event event = sdl_events::Button(SDL_MOUSEBUTTONDOWN, portrait.x, portrait.y);
    event.button.button = SDL_BUTTON_RIGHT;
    sdl_events::Push(sdl_events::Motion(portrait.x, portrait.y));
    sdl_events::Push(event);
    event = sdl_events::Button(SDL_MOUSEBUTTONUP, portrait.x, portrait.y);
    event.button.button = SDL_BUTTON_RIGHT;
    sdl_events::Push(event);
    Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(Inv()));
    EXPECT_EQ(Inv()->GetPortraitSelection(), 0);

    const CPoint from = PointOf(2, 30), to = PointOf(2, 31);
    const CPoint probe(to.x + 8, to.y + 8);  // under the pointer's icon, clear of its number
    Idle();
    std::vector<uint32_t> px = Step();
    EXPECT_NE(Rgb(px, probe), AsRead(ir::kArrowColor)) << "no icon yet";
    Motion(from);
    Press(from);
    Motion(to);
    px = Step();
    ASSERT_EQ(Held(), ir::kArrows);
    EXPECT_EQ(Rgb(px, probe), AsRead(ir::kArrowColor)) << "the arrows' icon is the pointer";
    Release(to);
    px = Step();
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(ItemIn(0, 18), "");
    EXPECT_EQ(ItemIn(0, 19), ir::kArrows);
    EXPECT_EQ(CountIn(0, 19), 12);
    EXPECT_NE(Rgb(px, probe), AsRead(ir::kArrowColor)) << "the plain pointer again";

    PressKey(27);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

}  // namespace inventory_road_test
