// The spell screens on a loaded game: the main panel a book builds,
// memorising and unmemorising through real clicks, the flash that holds
// the input, the keys, the popups and the spell buttons' drawing.

#include "spell_book_fixture.h"

#include "multiplayer/Network.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControlLabel.h"

namespace {

using namespace spell_book_fixture;
using spell_resources::WizardSpell;
using spell_resources::PriestSpell;

using SpellBookPanel = SpellBookTest;
using SpellMemorizeClick = SpellBookTest;
using SpellUnmemorizeClick = SpellBookTest;
using SpellFlashGate = SpellBookTest;
using SpellBookKeys = SpellBookTest;
using SpellBookPopups = SpellBookTest;
using SpellButtonDraw = SpellBookTest;

CResRef Name(const std::string& s)
{
    CResRef name;
    name = s.c_str();
    return name;
}

}  // namespace

TEST_F(SpellBookPanel, ALevelWithoutSlotsHidesThePriestsSpellsButNotTheWizards)
{
    CGameSprite* pPriest = Priest(3, 0, 0, 0);
    Show(m_pPriest);
    EXPECT_EQ(Shown(m_pPriest, 27), "") << "no slots: no known spells listed";
    EXPECT_FALSE(Button(m_pPriest, 3)->HasFrame());
    (void)pPriest;

    CGameSprite* pWizard = Wizard(3, 0, 0, 0);
    Show(m_pWizard);
    EXPECT_EQ(Shown(m_pWizard, 27), Known(pWizard, 0));
    EXPECT_EQ(Shown(m_pWizard, 29), Known(pWizard, 2));
    EXPECT_EQ(Shown(m_pWizard, 30), "");
    ClickKnown(0);
    EXPECT_EQ(Memorized(pWizard), 0) << "the book refuses: no room";
    EXPECT_FALSE(m_pWizard->IsFlashing());
}

TEST_F(SpellBookPanel, AFullLevelRefusesSilentlyAndARecordOfTypeTwoHasNoLimit)
{
    CGameSprite* pWizard = Wizard(3, 2, 0, 2);
    Show(m_pWizard);
    EXPECT_TRUE(Button(m_pWizard, 4)->HasFrame());
    EXPECT_FALSE(Button(m_pWizard, 5)->HasFrame()) << "frames only for the level's room";
    ClickKnown(2);
    EXPECT_EQ(Memorized(pWizard), 2);
    EXPECT_FALSE(m_pWizard->IsFlashing());
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0) << "no message for a refusal";

    pWizard->GetMemorizationInfo(1, 0)->m_wType = 2;
    pWizard->GetActiveStats().m_wizardMemorization[0].m_wType = 2;
    ClickKnown(2);
    ASSERT_EQ(Memorized(pWizard), 3);
    EXPECT_STREQ(pWizard->GetMemorizedSpellMage(0, 2)->m_resRef, Known(pWizard, 2).c_str());
    EXPECT_EQ(pWizard->GetMemorizedSpellMage(0, 2)->m_wFlags, 0) << "waits for the next rest";
}

TEST_F(SpellBookPanel, ADeadOrAnotherPlayersCharacterShowsItsBookDisabled)
{
    struct Case {
        const char* pszCase;
        bool bDead;
        bool bOtherPlayer;
        bool bLeaderRights;
        bool bEnabled;
        bool bKnownShown;
    };
    const Case cases[] = {
        {"own", false, false, false, true, true},
        {"dead", true, false, false, false, false},
        {"another player's", false, true, false, false, false},
        {"another player's, leader rights", false, true, true, true, true},
    };
    for (const Case& c : cases) {
        cre_writer::Creature record = spell_resources::Caster(1, 1, 2, 1, 0, 3);
        if (c.bDead)
            record.hitPoints = 0, record.state = 0x800;
        CGameSprite* pWizard = Join(record);
        if (c.bOtherPlayer) {
            const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
            static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
            m_pApp->GetNetwork().OpenLocalSession(ids, 0, 1, kNames);
            pWizard->SetControllingPlayer(101);
            m_pGame->GetLocalPermissions().m_permissions[6] = c.bLeaderRights ? 1 : 0;
        }
        Show(m_pWizard);
        EXPECT_EQ(m_pWizard->GetManager()->GetPanel(2)->IsEnabled(), c.bEnabled) << c.pszCase;
        EXPECT_EQ(Shown(m_pWizard, 27) == Known(pWizard, 0), c.bKnownShown) << c.pszCase;
        EXPECT_EQ(Shown(m_pWizard, 3) == WizardSpell(1), !c.bDead && !c.bOtherPlayer) << c.pszCase;
        m_pApp->SelectEngine(m_pWorld);
        if (m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        Leave(pWizard);
    }
}

TEST_F(SpellBookPanel, AClassNineteenBookIsPanelEightWhoseSpellsAreNotMemorised)
{
    CGameSprite* pCaster = Wizard(3, 1, 0, 3, 19);
    Show(m_pWizard);
    EXPECT_FALSE(m_pWizard->UsesMemorizationPanel());
    EXPECT_TRUE(m_pWizard->GetManager()->GetPanel(8)->IsActive());
    EXPECT_FALSE(m_pWizard->GetManager()->GetPanel(2)->IsActive());
    EXPECT_EQ(Shown(m_pWizard, 28, 8), Known(pCaster, 1));
    auto* pLeft = dynamic_cast<CUIControlLabel*>(m_pWizard->GetManager()->GetPanel(8)->GetControl(0x10000040));
    ASSERT_NE(pLeft, nullptr);
    EXPECT_STREQ(pLeft->GetText(), "Castable 1/3");
    ClickKnown(1);
    EXPECT_EQ(Memorized(pCaster), 1);
    EXPECT_FALSE(m_pWizard->IsFlashing());

    // A change of the character rebuilds its book.
    pCaster->AddKnownSpellMage(Name(WizardSpell(9)), 0);
    m_pWizard->RedrawPortraitOf(pCaster->GetId());
    EXPECT_EQ(Shown(m_pWizard, 30, 8), Known(pCaster, 3));

    // A wizard selected next takes panel 2 back.
    Wizard(2);
    m_pWizard->SelectPortrait(m_pGame->GetNumCharacters() - 1);
    EXPECT_TRUE(m_pWizard->UsesMemorizationPanel());
    EXPECT_TRUE(m_pWizard->GetManager()->GetPanel(2)->IsActive());
    EXPECT_FALSE(m_pWizard->GetManager()->GetPanel(8)->IsActive());
}

TEST_F(SpellMemorizeClick, AKnownSpellGoesToTheNextSlotAsANotReadyCopy)
{
    for (CScreenSpellBook* pScreen : {static_cast<CScreenSpellBook*>(m_pPriest), static_cast<CScreenSpellBook*>(m_pWizard)}) {
        const uint16_t nBook = pScreen == m_pPriest ? 0 : 1;
        CGameSprite* pCaster = nBook == 0 ? Priest(3, 1) : Wizard(3, 1);
        Show(pScreen);
        ClickKnown(1);
        ASSERT_EQ(Memorized(pCaster, nBook), 2);
        EXPECT_STREQ((nBook == 0 ? pCaster->GetMemorizedSpellPriest(0, 1) : pCaster->GetMemorizedSpellMage(0, 1))->m_resRef,
                     Known(pCaster, 1, nBook).c_str());
        EXPECT_TRUE(pScreen->IsFlashing());
        EXPECT_EQ(pScreen->GetFlashTarget(), Button(pScreen, 28));
        FinishFlash(pScreen);
        EXPECT_EQ(Shown(pScreen, 4), Known(pCaster, 1, nBook));
        EXPECT_FALSE(Button(pScreen, 4)->IsReady());
        m_pApp->SelectEngine(m_pWorld);
    }
}

TEST_F(SpellUnmemorizeClick, AReadySpellAsksUnderTheOptionAndLowersItsQuickButton)
{
    struct Case {
        const char* pszCase;
        bool bReady;
        bool bOverConfirm;
        bool bAsks;
    };
    const Case cases[] = {
        {"not ready, option on", false, true, false},
        {"ready, option off", true, false, false},
        {"ready, option on", true, true, true},
    };
    for (const Case& c : cases) {
        SetOverConfirm(c.bOverConfirm);
        CGameSprite* pWizard = Wizard(2, c.bReady ? 1 : 0, c.bReady ? 0 : 1);
        CButtonData quick;
        quick.m_abilityId = CAbilityId::OfSpell(Name(WizardSpell(1)));
        quick.m_nCount = 3;
        pWizard->SetQuickSpellButton(0, quick);
        Show(m_pWizard);
        ClickSlot(0);
        if (c.bAsks) {
            EXPECT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kQuestionPanel) << c.pszCase;
            EXPECT_EQ(Memorized(pWizard), 1) << c.pszCase;
            ClickAt(Inside(spell_resources::PopupButton(0)));
        }
        EXPECT_EQ(m_pWizard->GetPopupCount(), 0) << c.pszCase;
        EXPECT_EQ(Memorized(pWizard), 0) << c.pszCase;
        EXPECT_EQ(pWizard->GetQuickSpellButton(0).m_nCount, c.bReady ? 2 : 3) << c.pszCase;
        FinishFlash(m_pWizard);
        EXPECT_EQ(Shown(m_pWizard, 3), "") << c.pszCase;
        m_pApp->SelectEngine(m_pWorld);
        Leave(pWizard);
    }
}

TEST_F(SpellFlashGate, ClicksAndKeysWaitForTheFlashAndTheSlotFillsAfterItsFirstHalf)
{
    CGameSprite* pWizard = Wizard(3);
    Show(m_pWizard);
    ClickKnown(0);
    ASSERT_TRUE(m_pWizard->IsFlashing());
    EXPECT_EQ(Shown(m_pWizard, 3), "") << "the slot waits for the first half";
    ClickKnown(1);
    Key(SDLK_PAGEUP);
    EXPECT_EQ(Memorized(pWizard), 1) << "the click waited";
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 0) << "the key waited";
    // The first half plays over the known spell, the second over the slot.
    while (m_pWizard->GetFlashTarget() == Button(m_pWizard, 27))
        Frame();
    EXPECT_EQ(m_pWizard->GetFlashTarget(), Button(m_pWizard, 3));
    EXPECT_EQ(Shown(m_pWizard, 3), Known(pWizard, 0));
    FinishFlash(m_pWizard);
    ClickKnown(1);
    EXPECT_EQ(Memorized(pWizard), 2) << "clicks count again";
}

TEST_F(SpellBookKeys, PageKeysStopAtTheEndsAndBindingsSwitchScreens)
{
    Wizard(2);
    Show(m_pWizard);
    Key(SDLK_PAGEDOWN);
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 0);
    for (int n = 0; n < 10; n++)
        Key(SDLK_PAGEUP);
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 8);
    m_pWizard->SetSpellLevel(9);
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 8) << "out of range";
    // The level buttons step as the keys do.
    ClickAt(Inside(spell_resources::StepPlace(1)));
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 7);
    ClickAt(Inside(spell_resources::StepPlace(2)));
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 8);

    // Binding 6 opens the priest screen from the wizard's, whose own
    // binding 6 leads back to the world.
    m_pGame->SetKeymapKey(6, 'p');
    Key('p');
    ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pPriest));
    Key('p');
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
}

TEST_F(SpellBookKeys, TheScreenPausesOnlyAGameThatRanAndEscapeLeaves)
{
    Wizard(2);
    Show(m_pWizard);
    EXPECT_TRUE(m_pWorld->IsPaused());
    Key(SDLK_ESCAPE);
    ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_FALSE(m_pWorld->IsPaused());

    m_pWorld->TogglePauseGame(1, 1, 0);
    ASSERT_TRUE(m_pWorld->IsPaused());
    Show(m_pWizard);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(m_pWorld->IsPaused()) << "paused before, paused after";

    // In a session the screens never pause nor unpause.
    m_pWorld->TogglePauseGame(1, 1, 0);
    ASSERT_FALSE(m_pWorld->IsPaused());
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    Show(m_pWizard);
    EXPECT_FALSE(m_pWorld->IsPaused());
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(m_pWorld->IsPaused());
}

TEST_F(SpellBookPopups, EscapeOnTheActionBarsDescriptionKeepsTheBookAndDoneGoesBack)
{
    CGameSprite* pPriest = Priest(2, 1);
    m_pPriest->SetPortraitSelection(1);
    // What the action bar does for a description.
    m_pPriest->SetInfoSpell(Name(PriestSpell(2)));
    m_pPriest->OpenPopup(CScreenPriestSpell::kPopupDescription);
    m_pPriest->SetReturnToGame(true);
    m_pApp->SelectEngine(m_pPriest);
    EXPECT_EQ(m_pPriest->GetEngineState(), 1);
    EXPECT_FALSE(m_pPriest->GetManager()->GetPanel(2)->IsEnabled());
    auto* pIcon = dynamic_cast<CUIControlButtonStoreP14C2*>(m_pPriest->GetManager()->GetPanel(3)->GetControl(2));
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(pIcon->GetIcon(), Name("OSSPLB"));
    Key(SDLK_ESCAPE);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pPriest)) << "Escape keeps the book";
    EXPECT_EQ(m_pPriest->GetPopupCount(), 0);
    EXPECT_EQ(m_pPriest->GetEngineState(), 1) << "the mode stays";
    EXPECT_TRUE(m_pPriest->GetManager()->GetPanel(2)->IsEnabled());
    EXPECT_EQ(Shown(m_pPriest, 27), Known(pPriest, 0, 0));

    // The book's own description; its Done now leads back to the game.
    ClickKnown(1, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pPriest->GetPopup(), CScreenPriestSpell::kPopupDescription);
    EXPECT_EQ(m_pPriest->GetInfoSpell(), Name(Known(pPriest, 1, 0)));
    ClickAt(Inside(spell_resources::DescriptionButton(5)));
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pPriest->GetEngineState(), 0);

    // Return on a description of the action bar goes back too.
    m_pPriest->SetInfoSpell(Name(PriestSpell(1)));
    m_pPriest->OpenPopup(CScreenPriestSpell::kPopupDescription);
    m_pPriest->SetReturnToGame(true);
    m_pApp->SelectEngine(m_pPriest);
    Key(SDLK_RETURN);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pPriest->GetPopupCount(), 0);
}

TEST_F(SpellBookPopups, StackedPopupsComeBackInTurnAndEraseShowsOnlyForOwnKnownSpells)
{
    SetOverConfirm(true);
    CGameSprite* pWizard = Wizard(3, 1);
    Show(m_pWizard);
    ClickKnown(1, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pWizard->GetPopup(), 3u);
    CUIPanel* pDescription = m_pWizard->GetManager()->GetPanel(3);
    EXPECT_TRUE(pDescription->GetControl(6)->IsActive()) << "Erase for a known spell";
    // The erase question over the description; No gives it back.
    ClickAt(Inside(spell_resources::DescriptionButton(6)));
    ASSERT_EQ(m_pWizard->GetPopupCount(), 2);
    EXPECT_FALSE(pDescription->IsEnabled());
    ClickAt(Inside(spell_resources::PopupButton(1)));
    ASSERT_EQ(m_pWizard->GetPopup(), 3u);
    EXPECT_TRUE(pDescription->IsEnabled());
    EXPECT_FALSE(m_pWizard->GetManager()->GetPanel(2)->IsEnabled());
    // Yes erases the spell and closes both.
    ClickAt(Inside(spell_resources::DescriptionButton(6)));
    ClickAt(Inside(spell_resources::PopupButton(0)));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    EXPECT_TRUE(m_pWizard->GetManager()->GetPanel(2)->IsEnabled());
    EXPECT_EQ(pWizard->GetKnownSpellMage(0, 2), nullptr);
    EXPECT_EQ(Shown(m_pWizard, 28), Known(pWizard, 1));

    // A memorised slot's description has no Erase; Escape closes it.
    ClickSlot(0, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pWizard->GetPopup(), 3u);
    EXPECT_FALSE(pDescription->GetControl(6)->IsActive());
    Key(SDLK_ESCAPE);
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    // A right click on an empty control opens nothing.
    ClickKnown(10, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);

    // Without the option, erasing and resting ask nothing.
    SetOverConfirm(false);
    ASSERT_EQ(Known(pWizard, 0), WizardSpell(1)) << "the one memorised";
    ClickKnown(0, SDL_BUTTON_RIGHT);
    ClickAt(Inside(spell_resources::DescriptionButton(6)));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    EXPECT_EQ(Memorized(pWizard), 0) << "every copy goes with the spell";
    m_pWizard->OnRestButtonClick();
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
}

TEST_F(SpellBookPopups, EraseIsHiddenOnAClassNineteenBook)
{
    Wizard(2, 0, 0, 3, 19);
    Show(m_pWizard);
    ClickKnown(0, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pWizard->GetPopup(), 3u);
    EXPECT_FALSE(m_pWizard->GetManager()->GetPanel(3)->GetControl(6)->IsActive());
}

TEST_F(SpellButtonDraw, IconsTakeTheirLetterAndANotReadySpellIsDrawnDimmed)
{
    Wizard(2, 1, 1);
    Show(m_pWizard);
    CUIControlButtonBookSpell* pKnown = Button(m_pWizard, 27);
    EXPECT_EQ(pKnown->GetIcon(), Name("OSSPLC"));
    EXPECT_EQ(pKnown->GetToolTipStrref(), int32_t(spell_resources::kSpellNameStrref + 1));
    CUIControlButtonBookSpell* pBlank = Button(m_pWizard, 40);
    pBlank->SetSpell(Name("OSBLANK"));
    EXPECT_TRUE(pBlank->GetIcon().IsEmpty()) << "no letter put on an empty icon";
    pBlank->SetSpell(Name("OSNONE"));
    EXPECT_TRUE(pBlank->GetIcon().IsEmpty());

    const std::vector<uint32_t> px = Frame();
    const CPoint ready = Inside(spell_resources::SlotPlace(0)), waiting = Inside(spell_resources::SlotPlace(1));
    const CPoint frameOnly = Inside(spell_resources::SlotPlace(2));
    EXPECT_EQ(Rgb(px, ready), Grey(spell_resources::kIconGrey));
    const uint32_t nDimmed = Rgb(px, waiting);
    EXPECT_NE(nDimmed, Grey(spell_resources::kIconGrey));
    EXPECT_EQ(nDimmed & 0xFF, (nDimmed >> 8) & 0xFF) << "grey";
    EXPECT_LT(nDimmed & 0xFF, spell_resources::kIconGrey) << "tinted and half transparent";
    EXPECT_NE(Rgb(px, frameOnly), 0u) << "the empty slot's frame";
}

TEST_F(SpellButtonDraw, AWizardTogglesDoubleClickStepsTwiceAPriestsAddsNothing)
{
    Wizard(2);
    Show(m_pWizard);
    auto* pToggle = dynamic_cast<CUIControlButtonToggleWizSpellP2C56*>(m_pWizard->GetManager()->GetPanel(2)->GetControl(58));
    ASSERT_NE(pToggle, nullptr);
    const CPoint pt = pToggle->GetPosition();
    pToggle->OnLButtonDblClk(pt);
    EXPECT_EQ(m_pWizard->GetSpellLevel(), 2);
    EXPECT_TRUE(pToggle->IsSelected());

    Priest(2);
    Show(m_pPriest);
    auto* pPriestToggle =
        dynamic_cast<CUIControlButtonTogglePriestSpellP2C55*>(m_pPriest->GetManager()->GetPanel(2)->GetControl(57));
    ASSERT_NE(pPriestToggle, nullptr);
    pPriestToggle->OnLButtonDblClk(pPriestToggle->GetPosition());
    EXPECT_EQ(m_pPriest->GetSpellLevel(), 0);
    ClickAt(Inside(spell_resources::TogglePlace(2)));
    EXPECT_EQ(m_pPriest->GetSpellLevel(), 2);
}
TEST_F(SpellBookPopups, TheRestQuestionAsksUnderTheOptionAndLeavingClosesEveryPopup)
{
    SetOverConfirm(true);
    Wizard(2, 1);
    Show(m_pWizard);
    m_pGame->SetKeymapKey(31, 'r');
    Key('r');
    ASSERT_EQ(m_pWizard->GetPopup(), CScreenWizSpell::kQuestionPanel);
    EXPECT_EQ(m_pWizard->GetPopupKind(), CScreenSpellBook::kPopupRest);
    CUIPanel* pQuestion = m_pWizard->GetManager()->GetPanel(CScreenWizSpell::kQuestionPanel);
    EXPECT_STREQ(dynamic_cast<CUIControlButton*>(pQuestion->GetControl(0))->GetText(), "Rest");
    EXPECT_STREQ(dynamic_cast<CUIControlButton*>(pQuestion->GetControl(1))->GetText(), "Cancel");
    Key('r');
    EXPECT_EQ(m_pWizard->GetPopupCount(), 1) << "no binding while a popup is up";
    ClickAt(Inside(spell_resources::PopupButton(1)));
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);

    ClickKnown(0, SDL_BUTTON_RIGHT);
    ClickSlot(0, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m_pWizard->GetPopupCount(), 1) << "the book under the description takes no clicks";
    m_pWizard->SelectEngine(m_pWorld);  // the screens' own hand-over
    EXPECT_EQ(m_pWizard->GetPopupCount(), 0);
    EXPECT_TRUE(m_pWizard->GetManager()->GetPanel(2)->IsEnabled());
}

TEST_F(SpellBookPopups, ARefusedRestShowsItsMessageUntilReturn)
{
    Priest(2, 1);
    Show(m_pPriest);
    m_pGame->GetLocalPermissions().m_permissions[6] = 0;  // no rest without the leader's right
    m_pPriest->OnRestButtonClick();
    ASSERT_EQ(m_pPriest->GetPopup(), CScreenPriestSpell::kMessagePanel);
    EXPECT_EQ(m_pPriest->GetPopupKind(), CScreenSpellBook::kPopupMessage);
    CUIPanel* pMessage = m_pPriest->GetManager()->GetPanel(CScreenPriestSpell::kMessagePanel);
    EXPECT_STREQ(dynamic_cast<CUIControlButton*>(pMessage->GetControl(0))->GetText(), "Done");
    m_pPriest->OnPopupButton(1);
    EXPECT_EQ(m_pPriest->GetPopupCount(), 1) << "a message has one button";
    Key(SDLK_RETURN);
    EXPECT_EQ(m_pPriest->GetPopupCount(), 0);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pPriest));
}
