// Clicks on the action bar of a loaded main game screen, made with real SDL
// events over panel 3 and pumped through the application: the orders they
// give the leader, the lists they open and page, the quick slots they fill,
// and what the frame then shows of the bar and of the pointer.

#include <cstdlib>

#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/button_bar_fixture.h"
#include "ui/sdl_events.h"

namespace {

namespace ev = sdl_events;

constexpr int32_t kBarWidth = 12 * kButtonSize;

class BarClicks : public ButtonBar {
protected:
    void SetUp() override
    {
        // The press and battle-song sounds play through OpenAL Soft's null output.
        setenv("ALSOFT_DRIVERS", "null", 1);
        ButtonBar::SetUp();
        CSoundMixer* pMixer = m_pApp->GetSoundMixer();
        ASSERT_NE(pMixer, nullptr);
        if (!pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        pMixer->SetChannelVolume(5, 100);
        // The pointer is drawn in software by the application's video mode.
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = *m_pApp->GetVideoModeMember();
        ASSERT_NE(g_pVidMode, nullptr);
        g_pVidMode->m_bHardwareMouseCursor = 0;
        m_pApp->GetCursor()->LoadCursorVidCells();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_nRedrawFrames = g_nControlRedrawFrames;
        g_nControlRedrawFrames = 2;
    }
    void TearDown() override
    {
        g_nControlRedrawFrames = m_nRedrawFrames;
        ButtonBar::TearDown();
        g_pVidMode = m_pOldVidMode;
    }

    static CPoint Centre(int n) { return CPoint(kBarX + n * kButtonSize + kButtonSize / 2, kBarY + kButtonSize / 2); }
    void Pump(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            ev::Push(event);
        m_pApp->PumpEvents();
    }
    static SDL_Event Press(uint32_t nType, const CPoint& pt, uint8_t nButton)
    {
        SDL_Event event = ev::Button(nType, pt.x, pt.y);
        event.button.button = nButton;
        return event;
    }
    // A press and a release over button n.
    void Click(int n, uint8_t nButton = SDL_BUTTON_LEFT)
    {
        // As many frames apart as a player's clicks: never a double click.
        for (int nRecord = 0; nRecord < 3; nRecord++)
            m_pApp->GetMouseButton(nRecord).m_nDoubleClickCount = m_pApp->GetDoubleClickWindow();
        const CPoint pt = Centre(n);
        Pump({ev::Motion(pt.x, pt.y), Press(SDL_MOUSEBUTTONDOWN, pt, nButton), Press(SDL_MOUSEBUTTONUP, pt, nButton)});
    }
    void RightClick(int n) { Click(n, SDL_BUTTON_RIGHT); }

    // The screen's whole frame; the bar's row is read back, and the pixels
    // around the pointer into m_pointer.
    std::vector<uint32_t> Frame()
    {
        DrawDisableScissor();
        DrawClear();
        m_pWorld->GetManager()->InvalidateRect(nullptr);
        m_pApp->SetPointerDrawRequest(false);
        m_pWorld->Render();
        DrawFlush();
        const CPoint pt = m_pApp->GetLastMousePosition();
        m_pointer = glctx::ReadBack(pt.x, pt.y, 4, 4, 768);
        return glctx::ReadBack(kBarX, kBarY, kBarWidth, kButtonSize, 768);
    }
    // Pixel (x, y) of button n in a read-back bar row.
    static uint32_t In(const std::vector<uint32_t>& bar, int n, int x, int y)
    {
        return bar[size_t(y) * kBarWidth + size_t(n * kButtonSize + x)] & 0xFFFFFF;
    }
    uint8_t PointerGrey() const { return uint8_t(m_pointer[size_t(2 * 4 + 2)] & 0xFF); }

    // The pointer over a party member in the view: the area's tick asks
    // the creature under the pointer for the shape, the screen's tick
    // steps the pointer.
    void PointAtLeader(CGameSprite* pLeader)
    {
        const CPoint pt = m_pArea->GetAreaView().WorldToScreen(pLeader->GetPosition());
        Pump({ev::Motion(pt.x, pt.y)});
        m_pGame->SetRevealUnseen(1);
        m_pArea->SetCursorObject(pLeader->GetId());
        m_pArea->UpdatePointer();
        m_pApp->GetCursor()->UpdatePointer();
    }

    int32_t InputState() { return m_pGame->GetInputState(); }
    int Playing() { return m_pApp->GetSoundMixer()->GetPlayingCount(); }
    CObjectMessageHandler& Messages() { return m_pApp->GetObjectMessageHandler(); }

    std::vector<uint32_t> m_pointer;
    uint8_t m_nRedrawFrames = 0;
    CVidMode* m_pOldVidMode = nullptr;
};

using ButtonBarModal = BarClicks;
using ButtonBarClicks = BarClicks;
using ButtonBarQuickSlots = BarClicks;
using ActionBarControl = BarClicks;

// ---- Orders and modal actions

// "Dialog" waits for someone to talk to: the pointer over a creature is
// the talk pointer and the button is drawn active; a second click ends it.
TEST_F(ButtonBarModal, DialogTwiceStartsAndEndsTheTalkOrder)
{
    CGameSprite* pLeader = Leader(1);
    m_pGame->SetTargetId(pLeader->GetId());
    Click(0);
    EXPECT_EQ(InputState(), 2);
    EXPECT_EQ(m_pGame->GetStateCursor(), 18);
    EXPECT_EQ(m_pGame->GetTargetId(), -1) << "the pending target is cleared";
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeDialog);
    PointAtLeader(pLeader);
    std::vector<uint32_t> bar = Frame();
    EXPECT_EQ(In(bar, 0, 20, 5), ActionColour(6));
    EXPECT_EQ(PointerGrey(), pointer_cells::CursorGrey(18));

    Click(0);
    EXPECT_EQ(InputState(), 0);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kNoButton);
    bar = Frame();
    EXPECT_EQ(In(bar, 0, 20, 5), ActionColour(4));
    for (int n = 0; n < CBar::kButtons; n++)
        EXPECT_FALSE(Bar().GetButton(n).m_bSelected) << n;
}

// A hidden thief's "Stealth" ends the hiding at once, no order queued.
TEST_F(ButtonBarModal, StealthWhileHidingEndsItWithoutAnOrder)
{
    CGameSprite* pLeader = Leader(4);
    ASSERT_EQ(Bar().GetButtonType(5), CBar::kTypeStealth);
    pLeader->SetModalState(3, false);
    pLeader->SetStealthFlag(true);
    Bar().UpdateButtons();
    EXPECT_EQ(In(Frame(), 5, 20, 5), ActionColour(32));
    const int nQueued = Messages().GetQueuedCount();
    Click(5);
    EXPECT_EQ(pLeader->GetModalState(), 0);
    EXPECT_FALSE(pLeader->IsHidden());
    EXPECT_EQ(pLeader->GetDerivedStats().m_generalState & CGameSprite::kStateInvisible, 0u);
    EXPECT_EQ(Messages().GetQueuedCount(), nQueued);
    EXPECT_EQ(In(Frame(), 5, 20, 5), ActionColour(30));

    // Not hiding: the click starts it with order 18 at the head of the queue.
    Click(5);
    EXPECT_EQ(pLeader->GetModalState(), 3);
    ASSERT_EQ(Messages().GetQueuedCount(), nQueued + 1);
    const auto* pInsert = dynamic_cast<const CMessageInsertAction*>(Messages().GetQueued(nQueued));
    ASSERT_NE(pInsert, nullptr);
    EXPECT_EQ(pInsert->GetAction().GetActionId(), 18);
    EXPECT_EQ(pInsert->GetAction().GetInt1(), 0);
}

// "Battle Song" starts singing and queues order 83 from the leader to
// itself; the button shows the singing.
TEST_F(ButtonBarModal, BattleSongQueuesOrder83)
{
    CGameSprite* pLeader = Leader(5);
    ASSERT_EQ(Bar().GetButtonType(3), CBar::kTypeBattleSong);
    const int nQueued = Messages().GetQueuedCount();
    const int nPlaying = Playing();
    Click(3);
    EXPECT_EQ(Playing(), nPlaying + 2) << "the press and \"ACT_01\"";
    EXPECT_EQ(pLeader->GetModalState(), 1);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeBattleSong);
    EXPECT_EQ(InputState(), 0);
    ASSERT_EQ(Messages().GetQueuedCount(), nQueued + 1);
    const auto* pInsert = dynamic_cast<const CMessageInsertAction*>(Messages().GetQueued(nQueued));
    ASSERT_NE(pInsert, nullptr);
    EXPECT_EQ(pInsert->GetSource(), pLeader->GetId());
    EXPECT_EQ(pInsert->GetTarget(), pLeader->GetId());
    const CScriptAction& action = pInsert->GetAction();
    EXPECT_EQ(action.GetActionId(), 83);
    EXPECT_EQ(action.GetInt1(), 1);
    EXPECT_EQ(action.GetInt2(), -1);
    EXPECT_EQ(action.GetDest(), CPoint(-1, -1));
    EXPECT_EQ(In(Frame(), 3, 20, 5), ActionColour(24));
    Click(3);
    EXPECT_EQ(pLeader->GetModalState(), 0) << "a second click ends the song";
    EXPECT_EQ(Messages().GetQueuedCount(), nQueued + 1);
}

// "Thieving": the bard's pointer is 40, every other class's 36, and the
// thief's ability list keeps its own "Thieving" with 36.
TEST_F(ButtonBarModal, ThievingCursorByClass)
{
    struct Case {
        uint8_t nClass;
        int nButton;
        uint8_t nCursor;
    };
    for (const Case& c : {Case{5, 4, 40}, Case{4, 4, 36}}) {
        m_pGame->DeselectAll();
        m_pGame->SetState(0, 0);
        Leader(c.nClass);
        ASSERT_EQ(Bar().GetButtonType(c.nButton), CBar::kTypeThieving);
        Click(c.nButton);
        EXPECT_EQ(InputState(), 2) << int(c.nClass);
        EXPECT_EQ(m_pGame->GetStateCursor(), c.nCursor) << int(c.nClass);
        Click(c.nButton);
        EXPECT_EQ(InputState(), 0) << "the second click ends it";
    }
    m_pGame->DeselectAll();
    Leader(15, {}, Spells(2, 1, InnateName));
    Click(11);
    ASSERT_EQ(Bar().GetState(), 106);
    Click(0);
    EXPECT_EQ(InputState(), 2);
    EXPECT_EQ(m_pGame->GetStateCursor(), 36);
    EXPECT_EQ(Bar().GetState(), 15);
}

// Guard and the group's attack toggle their input states; "Group Stop"
// ends any.
TEST_F(ButtonBarModal, OrdersToggleTheirInputStates)
{
    Leader(2);
    ASSERT_EQ(Bar().GetButtonType(5), CBar::kTypeGuard);
    Click(5);
    EXPECT_EQ(InputState(), 3);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeGuard);
    EXPECT_EQ(In(Frame(), 5, 20, 5), ActionColour(2));
    Click(5);
    EXPECT_EQ(InputState(), 0);

    Bar().SetState(109);
    Click(1);
    EXPECT_EQ(InputState(), 2);
    EXPECT_EQ(m_pGame->GetStateCursor(), 12);
    EXPECT_EQ(In(Frame(), 1, 20, 5), ActionColour(16));
    Click(2);
    EXPECT_EQ(InputState(), 0);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kNoButton);
}

// ---- Lists

// The cast list pages by ten and stops at the last full page.
TEST_F(ButtonBarClicks, CastListPagesByTen)
{
    Leader(1, Spells(25));
    Click(6);
    ASSERT_EQ(Bar().GetState(), 103);
    EXPECT_EQ(Bar().GetPreviousState(), 1);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeCastSpell);
    for (int32_t nTop : {10, 15, 15}) {
        Click(11);
        EXPECT_EQ(Bar().m_nListTop, nTop);
    }
    const std::vector<uint32_t> bar = Frame();
    EXPECT_EQ(In(bar, 11, 1, 1), ActionColour(66));
    EXPECT_EQ(In(bar, 10, 20, 20), kIcon) << "entry 24 on the last entry button";
    for (int32_t nTop : {5, 0}) {
        Click(0);
        EXPECT_EQ(Bar().m_nListTop, nTop);
    }
    // An entry is cast and the bar goes back.
    Click(1);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(CBar::s_pChoiceList, nullptr);
}

// A multi-class's combined list of 12 priest and 18 wizard spells: the
// toggle jumps to the wizard spells and back.
TEST_F(ButtonBarClicks, CombinedListToggleJumpsToTheSecondPart)
{
    // A multi-class that is no dual class casts from both books.
    Leader(14, Spells(18, 13), {}, Spells(12));
    ASSERT_EQ(Bar().GetButtonType(6), CBar::kTypeCastSpell);
    Click(6);
    ASSERT_EQ(Bar().GetState(), 113);
    ASSERT_NE(CBar::s_pChoiceList, nullptr);
    ASSERT_EQ(CBar::s_pChoiceList->size(), 30u);
    ASSERT_EQ(Bar().m_nListSplit, 12);
    ASSERT_EQ(Bar().GetButtonType(1), CBar::kTypeToSecondPart);
    Click(1);
    EXPECT_EQ(Bar().m_nListTop, 12);
    EXPECT_EQ(Bar().GetButtonType(1), CBar::kTypeToFirstPart);
    EXPECT_EQ(In(Frame(), 1, 1, 1), ActionColour(70));
    Click(1);
    EXPECT_EQ(Bar().m_nListTop, 0);
    EXPECT_EQ(Bar().GetButtonType(1), CBar::kTypeToSecondPart);
    EXPECT_EQ(In(Frame(), 1, 1, 1), ActionColour(68));
    // Paging a combined list goes by nine.
    Click(11);
    EXPECT_EQ(Bar().m_nListTop, 9);
}

// The thief's abilities page by nine behind its "Thieving" button.
TEST_F(ButtonBarClicks, ThiefAbilityListPagesByNine)
{
    Leader(15, {}, Spells(20, 1, InnateName));
    Click(11);
    ASSERT_EQ(Bar().GetState(), 106);
    EXPECT_EQ(Bar().GetButtonType(0), CBar::kTypeThieving);
    EXPECT_EQ(Bar().GetButtonType(1), CBar::kTypePreviousPage);
    const auto shown = [&] { return Icon(2) + "-" + Icon(10); };
    EXPECT_EQ(shown(), InnateIcon(1) + "-" + InnateIcon(9)) << "entries 0-8";
    for (int32_t nTop : {9, 11, 11}) {
        Click(11);
        EXPECT_EQ(Bar().m_nListTop, nTop);
        EXPECT_EQ(shown(), InnateIcon(nTop + 1) + "-" + InnateIcon(nTop + 9));
    }
    EXPECT_EQ(In(Frame(), 11, 1, 1), ActionColour(66));
    Click(1);
    Click(1);
    EXPECT_EQ(Bar().m_nListTop, 0);
}

// A disabled button takes neither click; a disabled entry of the cast list
// still shows its description on the priest spell screen.
TEST_F(ButtonBarClicks, DisabledButtonsIgnoreClicksButDescriptionsShow)
{
    CGameSprite* pLeader = Leader(1, Spells(3));
    pLeader->GetActiveStats().m_flags[7] = 1;
    Bar().UpdateButtons();
    ASSERT_TRUE(Bar().GetButton(0).m_bDisabled);
    Click(0);
    RightClick(0);
    EXPECT_EQ(InputState(), 0);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kNoButton);
    const uint32_t nGrey = In(Frame(), 0, 20, 5);
    EXPECT_EQ(nGrey & 0xFF, (nGrey >> 8) & 0xFF) << "drawn grey";

    Click(6);
    ASSERT_EQ(Bar().GetState(), 103);
    (*CBar::s_pChoiceList)[1].m_bDisabled = 1;
    Bar().UpdateButtons();
    ASSERT_TRUE(Bar().GetButton(1).m_bDisabled);
    Click(1);
    EXPECT_EQ(Bar().GetState(), 103) << "the disabled entry is not cast";
    CScreenPriestSpell* pScreen = m_pApp->GetPriestSpellScreen();
    pScreen->EngineGameInit();
    RightClick(1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pScreen));
    EXPECT_EQ(pScreen->GetInfoSpell(), BarResRef(SpellName(2)));
    EXPECT_EQ(pScreen->GetPopup(), CScreenPriestSpell::kPopupDescription);
    EXPECT_TRUE(pScreen->GetReturnToGame());
}

// "Use Item" lists every usable item ability; the pick is used at once.
// The list an effect gave the leader hands its pick on likewise.
TEST_F(ButtonBarClicks, ItemAndEffectListsHandTheirPickToTheLeader)
{
    m_pGame->GetOptions().m_bStupidQuickItemStuff = 0;
    CGameSprite* pLeader = Leader(1);
    pLeader->GetEquipment().m_items[15] = new CItem(BarResRef("OSWAND"), 3, 0, 0, 0, 0);
    Bar().UpdateButtons();
    ASSERT_FALSE(Bar().GetButton(7).m_bDisabled);
    Click(7);
    ASSERT_EQ(Bar().GetState(), 105);
    EXPECT_EQ(Icon(0), "OSWANDI");
    Click(0);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetCurrentButton().m_icon, BarResRef("OSWANDI"));

    CButtonData special;
    special.m_icon = "OSSPLI";
    special.m_abilityId = CAbilityId::OfSpell(BarResRef(SpellName(4)));
    pLeader->SetEffectAbilityButtons({special});
    Bar().SetState(CBar::kStateSpecialList);
    Click(0);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetCurrentButton().m_abilityId.m_resRef, BarResRef(SpellName(4)));
}

// Without a leader a list state has no list: its clicks only clear the
// active button, and the bar stays.
TEST_F(ButtonBarClicks, MissingListOnlyClearsTheActiveButton)
{
    Bar().SetState(1);
    Bar().SetState(103);
    ASSERT_EQ(CBar::s_pChoiceList, nullptr);
    Bar().SetSelectedButton(CBar::kTypeCastSpell);
    const int32_t nUpdates = Bar().GetButtonUpdateCount();
    Click(2);
    EXPECT_EQ(Bar().GetState(), 103);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kNoButton);
    EXPECT_EQ(Bar().GetButtonUpdateCount(), nUpdates + 1);
}

// ---- Quick slots

// A right click on a quick item of one ability only refreshes the bar; of
// two, it opens their choice; without the quick item mapping the choice
// is every usable item ability.
TEST_F(ButtonBarQuickSlots, RightClickOnAQuickItemOpensItsAbilities)
{
    m_pGame->GetOptions().m_bStupidQuickItemStuff = 1;
    CGameSprite* pLeader = Leader(1);
    pLeader->GetEquipment().m_items[15] = new CItem(BarResRef("OSWAND"), 3, 0, 0, 0, 0);
    pLeader->GetEquipment().m_items[16] = new CItem(BarResRef("OSROD"), 3, 3, 0, 0, 0);
    const int32_t nUpdates = Bar().GetButtonUpdateCount();
    RightClick(8);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(Bar().GetButtonUpdateCount(), nUpdates + 1);

    RightClick(9);
    ASSERT_EQ(Bar().GetState(), 104);
    EXPECT_EQ(Bar().m_nChoiceIndex, 1);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeItemSlot + 1);
    ASSERT_NE(CBar::s_pChoiceList, nullptr);
    EXPECT_EQ(CBar::s_pChoiceList->size(), 2u);
    EXPECT_EQ(Icon(1), "OSRODI");
    // The second ability goes into the slot, and the bar goes back.
    Click(1);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetQuickItemButton(1).m_icon, BarResRef("OSRODI"));
    Frame();
    EXPECT_EQ(Icon(9), "OSRODI");

    m_pGame->GetOptions().m_bStupidQuickItemStuff = 0;
    RightClick(9);
    ASSERT_EQ(Bar().GetState(), 104);
    EXPECT_EQ(CBar::s_pChoiceList->size(), 3u) << "the wand's and the rod's abilities";
}

// An entry with nothing left (no count shown and none left) empties the
// quick item slot.
TEST_F(ButtonBarQuickSlots, SpentEntryEmptiesTheSlot)
{
    m_pGame->GetOptions().m_bStupidQuickItemStuff = 1;
    CGameSprite* pLeader = Leader(1);
    pLeader->GetEquipment().m_items[15] = new CItem(BarResRef("OSROD"), 3, 3, 0, 0, 0);
    CButtonData held;
    pLeader->FillItemButton(15, 0, held);
    pLeader->SetQuickItemButton(0, held);
    RightClick(8);
    ASSERT_EQ(Bar().GetState(), 104);
    (*CBar::s_pChoiceList)[0].m_bSecondFlag = 0;
    (*CBar::s_pChoiceList)[0].m_nCount = 0;
    Click(0);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetQuickItemButton(0).m_icon, CResRef());
    EXPECT_EQ(pLeader->GetQuickItemButton(0).m_abilityId.m_nKind, CAbilityId::kNone);
    EXPECT_EQ(Icon(8), "STONITEM");
}

// A group's formation slot: the right click opens the formations, the
// pick fills the slot and makes it the current formation.
TEST_F(ButtonBarQuickSlots, FormationSlotPickedFromTheFormations)
{
    Leader(1);
    Bar().SetState(109);
    RightClick(8);
    ASSERT_EQ(Bar().GetState(), 107);
    EXPECT_EQ(Icon(11), "FORMB");
    Click(4);
    EXPECT_EQ(Bar().GetState(), 109);
    EXPECT_EQ(m_pGame->GetQuickFormation(1), 4);
    EXPECT_EQ(m_pGame->GetFormation(), 4);
    EXPECT_EQ(Icon(8), "FORM4");
}

// A right click on a spell slot opens the spells; the pick is stored in
// the slot and the bar goes back.
TEST_F(ButtonBarQuickSlots, RightClickOnASpellSlotStoresThePick)
{
    CGameSprite* pLeader = Leader(1, Spells(3));
    RightClick(4);
    ASSERT_EQ(Bar().GetState(), 102);
    EXPECT_EQ(Bar().m_nChoiceIndex, 1);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeSpellSlot + 1);
    Click(2);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetQuickSpellButton(1).m_abilityId.m_resRef, BarResRef(SpellName(3)));
    EXPECT_EQ(Icon(4), "OSSPLI");
    EXPECT_EQ(In(Frame(), 4, 20, 20), kIcon);
}

// A cursed weapon in use keeps every other weapon slot from being chosen
// (feedback 12, the weapon now known for what it is); its own slot starts
// the attack.
TEST_F(ButtonBarQuickSlots, CursedWeaponRefusesTheSwitch)
{
    CGameSprite* pLeader = Leader(1);
    CItem* pCursed = new CItem(BarResRef("OSCURSE"), 0, 0, 0, 0, 0);
    pLeader->GetEquipment().m_items[35] = pCursed;
    pLeader->GetEquipment().m_selectedWeapon = 35;
    CButtonData held;
    pLeader->FillItemButton(35, 0, held);
    pLeader->SetQuickWeaponButton(0, held);
    ASSERT_FALSE(pCursed->IsIdentified());
    Bar().UpdateButtons();
    Click(2);
    EXPECT_EQ(pLeader->GetLastFeedBackKind(), 12);
    EXPECT_EQ(pLeader->GetEquipment().m_selectedWeapon, 35);
    EXPECT_TRUE(pCursed->IsIdentified());
    EXPECT_EQ(InputState(), 0);
    Click(1);
    EXPECT_EQ(InputState(), 2);
    EXPECT_EQ(m_pGame->GetStateCursor(), 12);
    EXPECT_EQ(Bar().GetSelectedButton(), CBar::kTypeWeaponSlot);
    Click(1);
    EXPECT_EQ(InputState(), 0) << "the second click ends the attack";
}

// A weapon of two abilities: the right click offers both, the pick is
// stored in the slot and becomes the weapon in use.
TEST_F(ButtonBarQuickSlots, WeaponAbilityPickedForTheSlot)
{
    CGameSprite* pLeader = Leader(1);
    pLeader->GetEquipment().m_items[36] = new CItem(BarResRef("OSAXE"), 0, 0, 0, 0, 0);
    RightClick(2);
    ASSERT_EQ(Bar().GetState(), 101);
    EXPECT_EQ(Bar().m_nChoiceIndex, 1);
    EXPECT_EQ(Icon(0) + " " + Icon(1), "OSAXEI OSAXEJ");
    Click(1);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(pLeader->GetQuickWeaponButton(1).m_icon, BarResRef("OSAXEJ"));
    EXPECT_EQ(pLeader->GetEquipment().m_selectedWeapon, 36);
    EXPECT_EQ(pLeader->GetEquipment().m_selectedWeaponAbility, 1);
    EXPECT_EQ(Icon(2), "OSAXEJ");
    EXPECT_TRUE(Bar().GetButton(2).m_bInUse);
}

// ---- The panel's button control

// A press on an empty button shows no press, takes no capture and clicks
// nothing; on a shown one it draws the pressed frame.
TEST_F(ActionBarControl, PressOnAnEmptyButtonDoesNothing)
{
    Bar().SetState(0);
    auto* pControl = dynamic_cast<CUIControlButton*>(Control(3));
    ASSERT_NE(pControl, nullptr);
    const CPoint pt = Centre(3);
    const int nPlaying = Playing();
    Pump({ev::Motion(pt.x, pt.y), Press(SDL_MOUSEBUTTONDOWN, pt, SDL_BUTTON_LEFT)});
    EXPECT_FALSE(pControl->IsPressed());
    EXPECT_EQ(Playing(), nPlaying) << "no press sound";
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), nullptr);
    const std::vector<uint32_t> empty = Frame();
    EXPECT_NE(In(empty, 3, 20, 5), OwnColour(1)) << "no pressed frame";
    EXPECT_NE(In(empty, 3, 20, 5), OwnColour(0)) << "nothing of the button";
    Pump({Press(SDL_MOUSEBUTTONUP, pt, SDL_BUTTON_LEFT)});
    EXPECT_EQ(InputState(), 0);

    Leader(1);
    const CPoint dialog = Centre(0);
    Pump({ev::Motion(dialog.x, dialog.y), Press(SDL_MOUSEBUTTONDOWN, dialog, SDL_BUTTON_LEFT)});
    EXPECT_TRUE(dynamic_cast<CUIControlButton*>(Control(0))->IsPressed());
    EXPECT_EQ(Playing(), nPlaying + 1);
    EXPECT_EQ(In(Frame(), 0, 20, 5), ActionColour(5)) << "the pressed frame";
    Pump({Press(SDL_MOUSEBUTTONUP, dialog, SDL_BUTTON_LEFT)});
    EXPECT_EQ(InputState(), 2) << "the click followed";
}

// Where the bar draws no frame (an icon button not active) the button's own
// frame is drawn under the icon, the redraw counted once; grey when the
// bar's record is disabled.
TEST_F(ActionBarControl, OwnFramesWhenTheBarDrawsNone)
{
    CGameSprite* pLeader = Leader(1);
    pLeader->GetActiveStats().m_flags[9] = 1;  // "Item Slot 1"
    Bar().UpdateButtons();
    ASSERT_TRUE(Bar().GetButton(8).m_bDisabled);
    const std::vector<uint32_t> bar = Frame();
    EXPECT_EQ(In(bar, 2, 1, 1), OwnColour(0));
    EXPECT_EQ(In(bar, 2, 20, 20), kIcon);
    const uint32_t nGrey = In(bar, 8, 1, 1);
    EXPECT_NE(nGrey, 0u);
    EXPECT_EQ(nGrey & 0xFF, (nGrey >> 8) & 0xFF);
    EXPECT_EQ(nGrey & 0xFF, (nGrey >> 16) & 0xFF);

    g_nControlRedrawFrames = 3;
    Control(2)->InvalidateRect();
    const int16_t nBefore = Control(2)->GetRedrawCount();
    ASSERT_GT(nBefore, 1);
    EXPECT_TRUE(Control(2)->Render(false));
    EXPECT_EQ(Control(2)->GetRedrawCount(), nBefore - 1);
}

}  // namespace
