// Character generation in the running program on the generated
// installation: the modes, the popup flow, the Done rules, the choice
// toggles and the step counter, and what the screen draws under real
// clicks.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/chargen_resources.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "resource/TlkTable.h"
#include "screens/chargen/CharGenControls.h"
#include "screens/chargen/ScreenCharGen.h"
#include "start_app_fixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextEditor.h"

namespace chargen_screen_test {

namespace cg = chargen_resources;
using start_resources::Place;
using Screen = CScreenCharGen;

constexpr int32_t kKeyReturn = 13;

class CharGenTest : public StartAppTest {
public:
    CScreenCharGen* CG() const { return m_pApp->GetCharGenScreen(); }
    CGameSprite* Creature() const { return CG()->Creature(); }

    // The main menu, then generation started in a mode and shown.
    void Enter(int32_t nSlot, int32_t nMode, bool bExpectCreature = true)
    {
        StartToMenu();
        // As the start screen does before it starts generation.
        GameObject()->LoadStartingGame(true, false);
        EXPECT_EQ(CG()->StartCharGen(nSlot, nMode), bExpectCreature);
        m_pStart->SelectEngine(CG());
        ASSERT_EQ(Active(), static_cast<CEngine*>(CG()));
    }

    // Generation past its start panel, at a step.
    void AtStep(int32_t nStep, int32_t nMode = 1)
    {
        Enter(nMode == 4 ? -1 : 0, nMode);
        CG()->DismissStartPanel();
        CG()->SetSteps(nStep, 0);
        ASSERT_EQ(CG()->GetPopupCount(), 0);
    }

    void SetType(uint8_t nClass, uint8_t nRace = 1, uint8_t nGender = 1)
    {
        CObjectSpecifier type = Creature()->GetAIType();
        type.SetClass(nClass);
        type.SetRace(nRace);
        type.SetGender(nGender);
        Creature()->SetAITypeEx(type, true, true);
    }

    CUIControlBase* Control(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = CG()->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
    }

    // A click through the control's own handler, whatever its state.
    void Press(uint32_t nPanel, uint32_t nControl)
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(Control(nPanel, nControl));
        ASSERT_NE(pButton, nullptr) << nPanel << ":" << nControl;
        pButton->OnLButtonClick(CPoint(0, 0));
    }

    void Type(uint32_t nPanel, uint32_t nControl, const char* pszText)
    {
        auto* pEdit = dynamic_cast<CUIControlEdit*>(Control(nPanel, nControl));
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetText(CString(pszText));
    }

    void ClickAt(uint32_t nPanel, uint32_t nControl)
    {
        const Place panel = cg::PanelPlace(nPanel), control = cg::ControlPlace(nPanel, nControl);
        Click(panel.x + control.x + 10, panel.y + control.y + 10);
        Idle();
    }

    CString Text(uint32_t nStrref)
    {
        CString strText;
        m_pApp->FetchString(strText, nStrref);
        return strText;
    }

    CString Token(const char* pszName)
    {
        CString strValue;
        m_pApp->GetTlkTable().m_tokens.Lookup(pszName, strValue);
        return strValue;
    }
};

using CharGenModes = CharGenTest;
using CharGenPopupFlow = CharGenTest;
using CharGenDoneRules = CharGenTest;
using CharGenChoiceToggles = CharGenTest;
using CharGenStepBack = CharGenTest;
using CharGenScreenDrawn = CharGenTest;

// ---- Modes ----

TEST_F(CharGenModes, TheModeIsTheEngineStateAndOnlyModeFourSkipsTheStartPanel)
{
    Enter(0, 1);
    EXPECT_EQ(CG()->GetEngineState(), 1);
    EXPECT_NE(Creature(), nullptr);
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kStartPanel);
    // The start panel is shown once, however often the screen is entered.
    m_pApp->SelectEngine(m_pStart);
    m_pStart->SelectEngine(CG());
    EXPECT_EQ(CG()->GetPopupCount(), 1);

    m_pApp->SelectEngine(m_pStart);
    ASSERT_TRUE(CG()->StartCharGen(-1, 4));
    m_pStart->SelectEngine(CG());
    EXPECT_EQ(CG()->GetEngineState(), 4);
    EXPECT_EQ(CG()->GetPopupCount(), 0);
    EXPECT_TRUE(CG()->GetManager()->GetPanel(Screen::kMainPanel)->IsEnabled());
    EXPECT_STREQ(dynamic_cast<CUIControlButton*>(Control(0, Screen::kAcceptButton))->GetText(), Text(13956));
}

TEST_F(CharGenModes, ActivationWithAFinishedStepPushesNoPopup)
{
    StartToMenu();
    ASSERT_TRUE(CG()->StartCharGen(0, 3));
    CG()->SetSteps(1, 0);
    m_pStart->SelectEngine(CG());
    EXPECT_EQ(CG()->GetPopupCount(), 0);
}

TEST_F(CharGenModes, WithoutCharbaseTheCallersScreenTakesOver)
{
    // A creature resource that is no record builds no creature.
    std::ofstream(std::filesystem::path(m_dir / "install") / "override" / "CHARBASE.cre", std::ios::binary) << "nothing";
    Enter(0, 1, false);
    EXPECT_EQ(CG()->GetCreatureId(), -1);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(CG()->GetMode(), 0);
}

TEST_F(CharGenModes, CancelAtStepZeroLeavesInModeFourAndShowsTheStartPanelElse)
{
    AtStep(0, 4);
    Press(0, Screen::kCancelButton);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeMultiplayerChar);
    EXPECT_EQ(CG()->GetCreatureId(), -1);

    m_pStart->SelectEngine(CG());
    ASSERT_TRUE(CG()->StartCharGen(0, 5));
    CG()->DismissStartPanel();
    Press(0, Screen::kCancelButton);
    EXPECT_EQ(Active(), static_cast<CEngine*>(CG()));
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kStartPanel);
}

// ---- The popup flow ----

TEST_F(CharGenPopupFlow, AnyStepButtonOpensTheCurrentStep)
{
    AtStep(0);
    const std::pair<int32_t, uint32_t> steps[] = {{0, 1}, {1, 8}, {2, 2}, {3, 3}, {4, 4}, {6, 13}, {7, 5}};
    for (const auto& [nStep, nPanel] : steps) {
        CG()->SetSteps(nStep, 0);
        // The button of another step, clicked.
        Press(0, uint32_t(7 - nStep));
        EXPECT_EQ(CG()->GetTopPanelId(), nPanel) << "step " << nStep;
        EXPECT_FALSE(CG()->GetManager()->GetPanel(Screen::kMainPanel)->IsEnabled());
        CG()->OnCancelButtonClick();
        EXPECT_EQ(CG()->GetPopupCount(), 0);
        EXPECT_TRUE(CG()->GetManager()->GetPanel(Screen::kMainPanel)->IsEnabled());
    }
    // The installation starts characters with experience: the skills step
    // hands the character to the high-level start and opens no panel.
    ASSERT_NE(CVisGame::GetStartExperience(), 0u);
    CG()->SetSteps(5, 0);
    Press(0, 0);
    EXPECT_EQ(CG()->GetPopupCount(), 0);
}

TEST_F(CharGenPopupFlow, TheSkillsStepScalesTheClassSkillsRoundingToTheNearest)
{
    const std::filesystem::path folder = std::filesystem::path(m_dir / "install") / "override";
    std::ofstream(folder / "clasiskl.2da") << "2DA V1.0\n0\n THIEF\nOPEN_LOCKS 25\nPICK_POCKETS 15\nFIND_TRAPS 3\n";
    std::ofstream(folder / "thiefscl.2da") << "2DA V1.0\n0\n THIEF\nOPEN_LOCKS 50\nPICK_POCKETS 30\nFIND_TRAPS 50\n";
    AtStep(5);
    SetType(4);
    Creature()->GetBaseStats().m_stealth = 40;
    Press(0, 5);
    const CCreatureFileHeader& base = Creature()->GetBaseStats();
    EXPECT_EQ(base.m_lockPicking, 13);  // 12.5
    EXPECT_EQ(base.m_pickPocket, 5);    // 4.5
    EXPECT_EQ(base.m_traps, 2);         // 1.5
    EXPECT_EQ(base.m_stealth, 0);       // the class gives none
}

TEST_F(CharGenPopupFlow, ReturnIsDoneExceptOnTheBiographyAndEscapeIsCancel)
{
    AtStep(0);
    CG()->PushPopup(Screen::kBiographyPanel, CG()->GetCreatureId());
    m_pApp->GetCharGenScreen()->GetManager()->ReleaseCapture();
    PressKey(kKeyReturn);
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kBiographyPanel);
    PressKey(27);
    EXPECT_EQ(CG()->GetPopupCount(), 0);

    Press(0, 0);
    PressKey(kKeyReturn);  // no gender yet: Done is off
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kGenderPanel);
    Press(1, 2);
    PressKey(kKeyReturn);
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kPortraitPanel);
    // The portraits of the gender, in the table's row order.
    ASSERT_NE(CG()->GetPortraitNames(), nullptr);
    ASSERT_EQ(CG()->GetPortraitNames()->GetCount(), 2);
    EXPECT_STREQ(CG()->GetPortraitNames()->GetHead(), "OSTCGM1");
    PressKey(kKeyReturn);
    EXPECT_EQ(CG()->GetPopupCount(), 0);
    EXPECT_EQ(CG()->GetCurrentStep(), 1);
}

TEST_F(CharGenPopupFlow, ProficienciesLeadOnByClass)
{
    AtStep(5);
    struct {
        uint8_t nClass;
        uint32_t nTop;
        int32_t nStep;
    } cases[] = {{12, Screen::kHatedRacePanel, 5}, {18, Screen::kHatedRacePanel, 5}, {3, 0, 6}, {2, 0, 6}};
    for (const auto& c : cases) {
        CG()->SetSteps(5, 0);
        SetType(c.nClass);
        CG()->PushPopup(Screen::kProficiencyPanel, CG()->GetCreatureId());
        CG()->SetPointsLeft(0, 0, 0);
        CG()->OnDoneButtonClick();
        EXPECT_EQ(CG()->GetTopPanelId(), c.nTop) << int(c.nClass);
        EXPECT_EQ(CG()->GetCurrentStep(), c.nStep) << int(c.nClass);
        while (CG()->GetPopupCount() > 0)
            CG()->PopPopup(CG()->GetCreatureId());
    }
}

TEST_F(CharGenPopupFlow, SpellPanelOpensAgainUntilTheLastLevel)
{
    AtStep(5);
    SetType(1);
    CG()->SetSpellLevels(1, 2);
    CG()->PushPopup(Screen::kLearnSpellPanel, CG()->GetCreatureId());
    CG()->SetPointsLeft(0, 0, 0);
    CG()->OnDoneButtonClick();
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kLearnSpellPanel);
    EXPECT_EQ(CG()->GetSpellLevel(), 2);
    CG()->OnDoneButtonClick();
    EXPECT_EQ(CG()->GetPopupCount(), 0);
    EXPECT_EQ(CG()->GetCurrentStep(), 6);
}

TEST_F(CharGenPopupFlow, CancelOnCustomPortraitsLeavesThePortraitPanelAndLeavingEmptiesTheStack)
{
    AtStep(0);
    CG()->PushPopup(Screen::kPortraitPanel, CG()->GetCreatureId());
    CG()->PushPopup(Screen::kCustomPortraitPanel, CG()->GetCreatureId());
    CG()->OnCancelButtonClick();
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kPortraitPanel);
    EXPECT_TRUE(CG()->GetManager()->GetPanel(Screen::kPortraitPanel)->IsEnabled());
    CG()->PushPopup(Screen::kCustomPortraitPanel, CG()->GetCreatureId());
    CG()->SelectEngine(m_pStart);
    EXPECT_EQ(CG()->GetPopupCount(), 0);
}

TEST_F(CharGenPopupFlow, StartPanelRowsPageWithinTheList)
{
    Enter(0, 1);
    ASSERT_EQ(CG()->GetTopPanelId(), Screen::kStartPanel);
    auto* pList = new CStringList;
    for (const char* pszName : {"ORSA", "VENN", "MARL", "TIBB", "QUELL", "ARDO", "SILT"})
        pList->AddTail(CString(pszName));
    CG()->SetFileList(pList);
    auto* pBar = dynamic_cast<CUIControlScrollBarCharGenP25C23*>(Control(25, 23));
    ASSERT_NE(pBar, nullptr);
    const struct {
        void (*move)(CUIControlScrollBarCharGenP25C23&);
        int32_t nTop;
    } moves[] = {
        {[](CUIControlScrollBarCharGenP25C23& b) { b.PageDown(3); }, 3},
        {[](CUIControlScrollBarCharGenP25C23& b) { b.PageDown(3); }, 4},  // the last three rows
        {[](CUIControlScrollBarCharGenP25C23& b) { b.OnScrollDown(); }, 4},
        {[](CUIControlScrollBarCharGenP25C23& b) { b.OnScrollUp(); }, 3},
        {[](CUIControlScrollBarCharGenP25C23& b) { b.PageUp(3); }, 0},
        {[](CUIControlScrollBarCharGenP25C23& b) { b.OnScrollUp(); }, 0},
    };
    for (const auto& m : moves) {
        m.move(*pBar);
        EXPECT_EQ(CG()->GetListTop(), m.nTop);
    }
    // The rows show the entries from the top; the page buttons move it too.
    Press(25, 25);
    EXPECT_EQ(CG()->GetListTop(), 3);
    EXPECT_STREQ(dynamic_cast<CUIControlButton*>(Control(25, 2))->GetText(), "TIBB");
    // Fewer entries than rows keep the top at 0.
    auto* pShort = new CStringList;
    pShort->AddTail(CString("ORSA"));
    CG()->SetFileList(pShort);
    pBar->PageDown(3);
    EXPECT_EQ(CG()->GetListTop(), 0);
    EXPECT_FALSE(dynamic_cast<CUIControlButton*>(Control(25, 3))->IsEnabled());
    // Leaving the start panel closes it and forgets the list.
    Press(25, 18);
    EXPECT_EQ(CG()->GetPopupCount(), 0);
    EXPECT_EQ(CG()->GetFileList(), nullptr);
}

// ---- Done rules and their actions ----

TEST_F(CharGenDoneRules, DoneFollowsEachPanelsRule)
{
    AtStep(0);
    struct {
        uint32_t nPanel;
        void (*set)(CharGenTest&, bool);
    } cases[] = {
        {Screen::kGenderPanel, [](CharGenTest& t, bool b) { t.SetType(0, 1, b ? 2 : 0); }},
        {Screen::kMultiClassPanel, [](CharGenTest& t, bool b) { t.SetType(b ? 7 : 2); }},
        {Screen::kSchoolPanel, [](CharGenTest& t, bool b) { t.Creature()->SetKitRaw(b ? 0x40 : 0x4001); }},
        {Screen::kHatedRacePanel, [](CharGenTest& t, bool b) { t.Creature()->GetBaseStats().m_hatedRace = b ? cg::kFirstHatedRace : 255; }},
        {Screen::kNamePanel, [](CharGenTest& t, bool b) { t.Type(5, 2, b ? " Orsa " : "  "); }},
        {Screen::kExportPanel, [](CharGenTest& t, bool b) { t.Type(21, 7, b ? "Orsa" : ""); }},
    };
    for (const auto& c : cases) {
        CG()->PushPopup(c.nPanel, CG()->GetCreatureId());
        for (bool b : {false, true}) {
            c.set(*this, b);
            EXPECT_EQ(CG()->IsDoneButtonEnabled(Creature()), b) << c.nPanel;
            CG()->UpdatePopupPanel(c.nPanel, Creature());
            const uint32_t nDone = c.nPanel == Screen::kHatedRacePanel ? 5 : 0;
            EXPECT_EQ(dynamic_cast<CUIControlButton*>(Control(c.nPanel, nDone))->IsEnabled(), b) << c.nPanel;
        }
        CG()->PopPopup(CG()->GetCreatureId());
    }
    // The name panel's Done takes the trimmed name.
    CG()->SetSteps(7, 0);
    CG()->PushPopup(Screen::kNamePanel, CG()->GetCreatureId());
    Type(5, 2, "  Orsa Venn ");
    CG()->OnDoneButtonClick();
    EXPECT_STREQ(Creature()->GetName(), "Orsa Venn");
    EXPECT_EQ(Creature()->GetBaseStats().m_nameStrref, 0xFFFFFFFFu);
    EXPECT_EQ(CG()->GetCurrentStep(), 8);
}

TEST_F(CharGenDoneRules, ExportNamesAreCutCleanedAndKeptFromDeviceNames)
{
    const std::pair<const char*, const char*> names[] = {
        {"Con", "Con_"}, {"a/b:c", "a_b_c"}, {"Orsavennmarl", "Orsavenn"}, {"PRN", "PRN_"},
        {"q?<>|*\\\"", "q_______"}, {"auxiliar", "auxiliar"},
    };
    for (const auto& [pszIn, pszOut] : names)
        EXPECT_STREQ(Screen::CleanExportName(CString(pszIn), false), pszOut) << pszIn;
    EXPECT_STREQ(Screen::CleanExportName(CString("a\xC3\xA9z"), true), "a__z");
    // The whole export: the file under its clean name, the start screen.
    AtStep(8, 4);
    CG()->PushPopup(Screen::kExportPanel, CG()->GetCreatureId());
    Type(21, 7, " a/b:c ");
    CG()->OnDoneButtonClick();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeMultiplayerChar);
    bool bFound = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(m_dir / "install").parent_path()))
        bFound = bFound || entry.path().filename() == "a_b_c.chr";
    EXPECT_TRUE(bFound);
}

TEST_F(CharGenDoneRules, BiographyReplacesItsOverrideAndASlotlessCharacterGetsAUserString)
{
    AtStep(3, 1);
    const CString strBefore = Text(62015);
    auto* pEditor = dynamic_cast<CUIControlTextEditor*>(Control(23, Screen::kBiographyEditor));
    ASSERT_NE(pEditor, nullptr);
    for (int32_t nMode : {1, 4}) {
        if (nMode == 4) {
            CG()->AbandonCharacter();
            ASSERT_TRUE(CG()->StartCharGen(-1, 4));
            CG()->SetSteps(3, 0);
        }
        for (const char* pszText : {"Born at the salt road.", "Raised at the lantern."}) {
            CG()->PushPopup(Screen::kBiographyPanel, CG()->GetCreatureId());
            pEditor->SetText(CString(pszText));
            CG()->OnDoneButtonClick();
            EXPECT_EQ(CG()->GetPopupCount(), 0);
        }
        const uint32_t nStrref = Creature()->GetBaseStats().m_speech[74];
        if (nMode == 1)
            EXPECT_EQ(nStrref, Screen::kFirstBiography);
        else
            EXPECT_GE(nStrref, 3000000u);
        EXPECT_STREQ(Text(nStrref), "Raised at the lantern.");
        EXPECT_STREQ(Text(62015), strBefore);
    }
}

// ---- Choice toggles ----

TEST_F(CharGenChoiceToggles, ClassControlsSetTheKitOrOpenTheNextPanel)
{
    AtStep(2);
    Press(0, 2);
    ASSERT_EQ(CG()->GetTopPanelId(), Screen::kClassPanel);
    Press(2, 17);
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kClassPanel);
    EXPECT_EQ(Creature()->GetAIType().GetClass(), 2);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x40000000u);
    EXPECT_TRUE(dynamic_cast<CUIControlButtonToggle*>(Control(2, 17))->IsSelected());
    EXPECT_FALSE(dynamic_cast<CUIControlButtonToggle*>(Control(2, 2))->IsSelected());
    Press(2, 7);
    EXPECT_EQ(CG()->GetTopPanelId(), Screen::kSchoolPanel);
    EXPECT_EQ(CG()->GetPopupCount(), 2);
    EXPECT_EQ(Creature()->GetAIType().GetClass(), 1);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x4000u);
    // A school, then Done: the class step is done and both panels close.
    Press(12, 3);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x80u);
    CG()->OnDoneButtonClick();
    EXPECT_EQ(CG()->GetPopupCount(), 0);
    EXPECT_EQ(CG()->GetCurrentStep(), 3);
}

TEST_F(CharGenChoiceToggles, AGnomesMultiClassMageIsAnIllusionist)
{
    AtStep(2);
    SetType(0, 6);
    CG()->PushPopup(Screen::kMultiClassPanel, CG()->GetCreatureId());
    Press(10, 4);
    EXPECT_EQ(Creature()->GetAIType().GetClass(), 7);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x400u);
    SetType(0, 1);
    Press(10, 4);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x4000u);
    Press(10, 2);
    EXPECT_EQ(Creature()->GetAIType().GetClass(), 9);
}

TEST_F(CharGenChoiceToggles, OneGenderTwiceKeepsItsTokens)
{
    AtStep(0);
    Press(0, 0);
    for (int n = 0; n < 2; n++) {
        Press(1, 3);
        EXPECT_EQ(Creature()->GetAIType().GetGender(), 2);
        EXPECT_EQ(Creature()->GetBaseStats().m_sex, 2);
        EXPECT_TRUE(dynamic_cast<CUIControlButtonToggle*>(Control(1, 3))->IsSelected());
        EXPECT_STREQ(Token("PRO_HESHE"), "she");
        EXPECT_STREQ(Token("PRO_MASTERMISTRESS"), "mistress");
        EXPECT_EQ(m_pApp->GetTlkTable().m_nCurrentFile, 1);
    }
    Press(1, 2);
    EXPECT_STREQ(Token("PRO_HESHE"), "he");
    EXPECT_STREQ(Token("PRO_HIMHER"), "him");
    EXPECT_EQ(m_pApp->GetTlkTable().m_nCurrentFile, 0);
}

TEST_F(CharGenChoiceToggles, KitRowsComeFromTheKitTableAndTheKitList)
{
    AtStep(2);
    SetType(2);
    CResRef table;
    table = "RKHUMAN";
    CG()->GetKitTable().Load(table);
    CG()->PushPopup(Screen::kKitPanel, CG()->GetCreatureId());
    EXPECT_TRUE(dynamic_cast<CUIControlButton*>(Control(22, 1))->IsEnabled());
    EXPECT_FALSE(dynamic_cast<CUIControlButton*>(Control(22, 2))->IsEnabled());
    Press(22, 1);
    EXPECT_EQ(Creature()->GetKitRaw(), 0x4001u);
    EXPECT_TRUE(dynamic_cast<CUIControlButtonToggle*>(Control(22, 1))->IsSelected());
    EXPECT_EQ(CharGenKitOfRow(*CG(), 5), -1);
}

// The custom-portrait button of panel 11 is built only with portraits of
// the player's own and the touch option off.
struct CPortraitButtonCase {
    bool bPortraits, bTouch, bBuilt;
};
class CharGenChoiceTogglesPortraits : public CharGenTest, public ::testing::WithParamInterface<CPortraitButtonCase> {};
using CharGenChoiceTogglesPortraitButton = CharGenChoiceTogglesPortraits;

TEST_P(CharGenChoiceTogglesPortraitButton, BuiltOnlyWithPortraitsAndTheTouchOptionOff)
{
    const CPortraitButtonCase c = GetParam();
    if (c.bPortraits)
        WriteHome("portraits/OSTCGX.bmp", "BM");
    WriteOption("Program Options", "Fake Touch UI", c.bTouch ? "1" : "0", false);
    StartToMenu();
    EXPECT_NE(Control(11, 2), nullptr);
    EXPECT_EQ(Control(11, 6) != nullptr, c.bBuilt);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharGenChoiceTogglesPortraitButton,
                         ::testing::Values(CPortraitButtonCase{false, false, false},
                                           CPortraitButtonCase{true, true, false},
                                           CPortraitButtonCase{true, false, true}));

// ---- The step counter ----

TEST_F(CharGenStepBack, TheCounterStaysWithinItsBounds)
{
    AtStep(0);
    const struct {
        int32_t nStep, nLowest;
        bool bBack;
        int32_t nAfter;
    } cases[] = {{0, 0, true, 0}, {3, 3, true, 3}, {4, 2, true, 3}, {8, 0, false, 8}, {7, 0, false, 8}};
    for (const auto& c : cases) {
        CG()->SetSteps(c.nStep, c.nLowest);
        if (c.bBack)
            CG()->StepBack();
        else
            CG()->AdvanceStep();
        EXPECT_EQ(CG()->GetCurrentStep(), c.nAfter) << c.nStep;
    }
}

TEST_F(CharGenStepBack, BackDropsTheBiographyAndCancelStartsAgain)
{
    AtStep(3);
    Creature()->GetBaseStats().m_speech[74] = Screen::kFirstBiography;
    m_pApp->GetTlkTable().SetOverrideString(Screen::kFirstBiography, "A life.");
    CG()->UpdateMainPanel(Creature());
    EXPECT_TRUE(dynamic_cast<CUIControlButton*>(Control(0, 3))->IsEnabled());
    EXPECT_FALSE(dynamic_cast<CUIControlButton*>(Control(0, 2))->IsEnabled());
    Press(0, Screen::kBackButton);
    EXPECT_EQ(CG()->GetCurrentStep(), 2);
    EXPECT_EQ(Creature()->GetBaseStats().m_speech[74], 0xFFFFFFFFu);
    EXPECT_TRUE(dynamic_cast<CUIControlButton*>(Control(0, 2))->IsEnabled());

    const int32_t nOld = CG()->GetCreatureId();
    Press(0, Screen::kCancelButton);
    EXPECT_EQ(class_parts::FindCreature(nOld), nullptr);
    EXPECT_NE(Creature(), nullptr);
    EXPECT_EQ(CG()->GetCurrentStep(), 0);
    EXPECT_EQ(CG()->GetMode(), 1);
    EXPECT_EQ(CG()->GetSlot(), 0);
}

// ---- What the screen draws ----

TEST_F(CharGenScreenDrawn, TheGenderStepThenThePortraitPanelUnderRealClicks)
{
    Enter(0, 1);
    std::vector<uint32_t> px = Step();
    const Place popup = cg::PanelPlace(1);
    const int32_t x = popup.x + popup.w - 6, y = popup.y + popup.h - 6;
    EXPECT_EQ(Grey(px, x, y), cg::kPopupGrey);  // the start panel
    ClickAt(25, 18);
    ASSERT_EQ(CG()->GetPopupCount(), 0);
    px = Step();
    EXPECT_EQ(Grey(px, x, y), cg::kMainGrey);
    ClickAt(0, 0);
    ASSERT_EQ(CG()->GetTopPanelId(), Screen::kGenderPanel);
    px = Step();
    EXPECT_EQ(Grey(px, x, y), cg::kPopupGrey);
    ClickAt(1, 2);
    EXPECT_EQ(Creature()->GetAIType().GetGender(), 1);
    PressKey(kKeyReturn);
    ASSERT_EQ(CG()->GetTopPanelId(), Screen::kPortraitPanel);
    px = Step();
    EXPECT_EQ(Grey(px, x, y), cg::kPortraitGrey);
}

}  // namespace chargen_screen_test
