// Character generation's number panels in the running program on the
// generated installation: the ability roll against the race and class
// tables, the stored roll, the plus and minus refusals and the racial
// enemy's rows, with a seeded generator.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/install/chargen_resources.h"
#include "app/install/install_writer.h"
#include "creature/GameSprite.h"
#include "screens/chargen/CharGenStepControls.h"
#include "screens/chargen/ScreenCharGen.h"
#include "start_app_fixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace chargen_numbers_test {

namespace cgr = chargen_resources;
using Gen = CScreenCharGen;

class CharGenNumbersTest : public StartAppTest {
public:
    Gen* CG() const { return m_pApp->GetCharGenScreen(); }
    CGameSprite* Creature() const { return CG()->Creature(); }

    // Generation started and past its start panel, the creature typed.
    void Begin(uint8_t nClass, uint8_t nRace)
    {
        srand(189);
        StartToMenu();
        GameObject()->LoadStartingGame(true, false);
        ASSERT_TRUE(CG()->StartCharGen(0, 1));
        m_pStart->SelectEngine(CG());
        CG()->DismissStartPanel();
        SetType(nClass, nRace);
    }

    void SetType(uint8_t nClass, uint8_t nRace)
    {
        CObjectSpecifier type = Creature()->GetAIType();
        type.SetClass(nClass);
        type.SetRace(nRace);
        type.SetGender(1);
        Creature()->SetAITypeEx(type, true, true);
    }

    CUIControlBase* Control(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = CG()->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
    }

    std::string Label(uint32_t nPanel, uint32_t nControl)
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Control(nPanel, nControl));
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "<none>";
    }

    // The text of a text area without its blanks (wrapping adds none).
    std::string Help(uint32_t nPanel, uint32_t nControl)
    {
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(Control(nPanel, nControl));
        std::string text;
        const CUITextDisplayLines* pLines = pText != nullptr ? pText->GetLines() : nullptr;
        for (POSITION pos = pLines != nullptr ? pLines->GetHeadPosition() : nullptr; pos != nullptr;)
            text += static_cast<const char*>(pLines->GetNext(pos)->m_strText);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }

    std::string Squeezed(uint32_t nStrref)
    {
        CString strText;
        m_pApp->FetchString(strText, nStrref);
        std::string text = static_cast<const char*>(strText);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }

    void Repeat(uint32_t nControl)
    {
        auto* pButton = dynamic_cast<CUIControlButtonRepeatCharGenP4C16*>(Control(Gen::kAbilityPanel, nControl));
        ASSERT_NE(pButton, nullptr) << nControl;
        pButton->OnRepeat();
    }

    void Press(uint32_t nPanel, uint32_t nControl)
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(Control(nPanel, nControl));
        ASSERT_NE(pButton, nullptr) << nPanel << ":" << nControl;
        pButton->OnLButtonClick(CPoint(0, 0));
    }

    // The pixels of a control's rectangle, row by row.
    static std::vector<uint32_t> Area(const std::vector<uint32_t>& px, uint32_t nPanel, uint32_t nControl)
    {
        const start_resources::Place panel = cgr::PanelPlace(nPanel), c = cgr::ControlPlace(nPanel, nControl);
        std::vector<uint32_t> area;
        for (int32_t y = panel.y + c.y; y < panel.y + c.y + c.h; y++)
            for (int32_t x = panel.x + c.x; x < panel.x + c.x + c.w; x++)
                area.push_back(px[size_t(y) * kWidth + size_t(x)]);
        return area;
    }

    int32_t Sum()
    {
        int32_t nSum = 0;
        for (int n = 0; n < Gen::kAbilityCount; n++)
            nSum += Gen::AbilityByte(*Creature(), n);
        return nSum;
    }
};

using CharGenAbilityRoll = CharGenNumbersTest;
using CharGenStoredRoll = CharGenNumbersTest;
using CharGenRacialEnemy = CharGenNumbersTest;
using CharGenSkillPoints = CharGenNumbersTest;
using CharGenPointsDrawn = CharGenNumbersTest;

// ---- The roll ----

TEST_F(CharGenAbilityRoll, EveryScoreKeepsItsRaceAndClassBoundsAndTheSumReachesSeventyFive)
{
    struct CCase {
        uint8_t nClass, nRace;
        bool bBonus;
        int nAbility;
        uint8_t nMin, nMax;  // of that ability
    };
    // A human fighter (strength 9 up), an elven mage (dexterity 7-19 after
    // the race's +1, intelligence 9 up), a halfling fighter (no bonus).
    const CCase cases[] = {{2, 1, true, 0, 9, 18}, {1, 2, false, 1, 7, 19}, {1, 2, false, 3, 9, 18},
                           {2, 5, false, 0, 9, 18}};
    Begin(2, 1);
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nClass) << "/" << int(c.nRace) << " ability " << c.nAbility);
        SetType(c.nClass, c.nRace);
        bool bBonusBelow18 = false;
        for (int nRoll = 0; nRoll < 40; nRoll++) {
            CG()->RollAbilities(*Creature());
            EXPECT_EQ(CG()->GetAbilityMin(c.nAbility), c.nMin);
            EXPECT_EQ(CG()->GetAbilityMax(c.nAbility), c.nMax);
            for (int n = 0; n < Gen::kAbilityCount; n++) {
                EXPECT_GE(Gen::AbilityByte(*Creature(), n), CG()->GetAbilityMin(n));
                EXPECT_LE(Gen::AbilityByte(*Creature(), n), CG()->GetAbilityMax(n));
            }
            EXPECT_GE(Sum(), 75);
            const CCreatureFileHeader& stats = Creature()->GetBaseStats();
            if (c.bBonus) {
                EXPECT_GE(stats.m_STRExtra, 1);
                EXPECT_LE(stats.m_STRExtra, 100);
                bBonusBelow18 = bBonusBelow18 || stats.m_STR < 18;
            } else {
                EXPECT_EQ(stats.m_STRExtra, 0);
            }
        }
        EXPECT_EQ(bBonusBelow18, c.bBonus);
        EXPECT_EQ(CG()->GetUnboundedRolls(), 0u);
    }
}

TEST_F(CharGenAbilityRoll, TheStrengthBonusShowsOnlyAtEighteen)
{
    Begin(2, 1);
    CG()->PushPopup(Gen::kAbilityPanel, CG()->GetCreatureId());
    CCreatureFileHeader& stats = Creature()->GetBaseStats();
    stats.m_STR = 17, stats.m_STRExtra = 5;
    CG()->UpdatePopupPanel(Gen::kAbilityPanel, Creature());
    EXPECT_EQ(Label(4, 0x10000003), "17");
    stats.m_STR = 18;
    CG()->UpdatePopupPanel(Gen::kAbilityPanel, Creature());
    EXPECT_EQ(Label(4, 0x10000003), "18/05");
    stats.m_STRExtra = 100;
    CG()->UpdatePopupPanel(Gen::kAbilityPanel, Creature());
    EXPECT_EQ(Label(4, 0x10000003), "18/00");
    // The total counts the points left with the six scores.
    CG()->SetAbilityPointsLeft(4);
    CG()->UpdatePopupPanel(Gen::kAbilityPanel, Creature());
    EXPECT_EQ(Label(4, 0x10000028), std::to_string(Sum() + 4));
    EXPECT_EQ(Label(4, 0x10000002), "4");
}

TEST_F(CharGenAbilityRoll, TablesThatAllowNoRollEndWithTheLastRollAndALog)
{
    // A half-orc's strength must be 19 to 18: no roll passes.
    Begin(2, 7);
    CG()->RollAbilities(*Creature());
    EXPECT_EQ(CG()->GetUnboundedRolls(), 1u);
    const uint8_t nStr = Creature()->GetBaseStats().m_STR;
    EXPECT_GE(nStr, 3);
    EXPECT_LE(nStr, 18);
    EXPECT_EQ(CG()->GetAbilityMin(0), 19);
}

TEST_F(CharGenAbilityRoll, MinusAtTheMinimumAndPlusAtTheMaximumAreRefusedWithTheirTexts)
{
    Begin(2, 1);
    CG()->PushPopup(Gen::kAbilityPanel, CG()->GetCreatureId());
    CCreatureFileHeader& stats = Creature()->GetBaseStats();
    CG()->SetAbilityPointsLeft(3);
    stats.m_DEX = CG()->GetAbilityMin(1);
    Repeat(19);  // DEX minus
    EXPECT_EQ(stats.m_DEX, CG()->GetAbilityMin(1));
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 3);
    EXPECT_EQ(Help(4, 29), Squeezed(14840));
    stats.m_CON = CG()->GetAbilityMax(2);
    Repeat(20);  // CON plus with points left
    EXPECT_EQ(stats.m_CON, CG()->GetAbilityMax(2));
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 3);
    EXPECT_EQ(Help(4, 29), Squeezed(14838));
    // Between the bounds a point moves each way.
    stats.m_CON = uint8_t(CG()->GetAbilityMax(2) - 1);
    Repeat(20);
    EXPECT_EQ(stats.m_CON, CG()->GetAbilityMax(2));
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 2);
    Repeat(21);
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 3);
    EXPECT_EQ(Label(4, 0x10000002), "3");
    // With no points plus does nothing, not even its text.
    CG()->SetAbilityPointsLeft(0);
    CG()->SetControlTextStrref(4, 29, 17247);
    Repeat(20);
    EXPECT_EQ(Help(4, 29), Squeezed(17247));
    // The press shows the ability's bounds through the talk-table tokens.
    auto* pSpot = dynamic_cast<CUIControlButtonHotspot*>(Control(4, 30));
    ASSERT_NE(pSpot, nullptr);
    pSpot->OnLButtonDown(CPoint(0, 0));
    EXPECT_EQ(Help(4, 29), "Strength:" + std::to_string(CG()->GetAbilityMin(0)) + "to" +
                               std::to_string(CG()->GetAbilityMax(0)) + ".");
}

// ---- The stored roll ----

TEST_F(CharGenStoredRoll, StoreRecallAndEnteringThePanelAgainForgetsTheStoredRoll)
{
    Begin(2, 1);
    CG()->PushPopup(Gen::kAbilityPanel, CG()->GetCreatureId());
    auto* pRecall = dynamic_cast<CUIControlButton*>(Control(4, 38));
    ASSERT_NE(pRecall, nullptr);
    EXPECT_TRUE(CG()->IsStoredAbilitiesEmpty());
    EXPECT_FALSE(pRecall->IsEnabled());
    CCreatureFileHeader& stats = Creature()->GetBaseStats();
    CG()->SetAbilityPointsLeft(2);
    const uint8_t before[7] = {stats.m_STR, stats.m_STRExtra, stats.m_DEX, stats.m_CON,
                               stats.m_INT, stats.m_WIS, stats.m_CHR};
    Press(4, 37);
    EXPECT_FALSE(CG()->IsStoredAbilitiesEmpty());
    EXPECT_TRUE(pRecall->IsEnabled());
    // A new roll, then recall brings back all seven bytes and the points.
    Press(4, 2);
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 0);
    Press(4, 38);
    const uint8_t after[7] = {stats.m_STR, stats.m_STRExtra, stats.m_DEX, stats.m_CON,
                              stats.m_INT, stats.m_WIS, stats.m_CHR};
    for (int n = 0; n < 7; n++)
        EXPECT_EQ(after[n], before[n]) << n;
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 2);
    // Entering the panel again rolls afresh and forgets the stored roll.
    CG()->PopPopup(CG()->GetCreatureId());
    CG()->PushPopup(Gen::kAbilityPanel, CG()->GetCreatureId());
    EXPECT_TRUE(CG()->IsStoredAbilitiesEmpty());
    EXPECT_FALSE(pRecall->IsEnabled());
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 0);
}

// ---- The racial enemy ----

TEST_F(CharGenRacialEnemy, AClickChoosesAndASecondClearsAndScrollingTheChoiceAwayClearsIt)
{
    Begin(12, 1);
    CG()->PushPopup(Gen::kHatedRacePanel, CG()->GetCreatureId());
    uint8_t& nHated = Creature()->GetBaseStats().m_hatedRace;
    EXPECT_EQ(nHated, 255);
    EXPECT_EQ(CG()->GetHatedRaceCount(), cgr::kHatedRaceRows);
    Press(15, 7);
    EXPECT_EQ(nHated, cgr::kFirstHatedRace + 1);
    EXPECT_EQ(Help(15, 2), Squeezed(31102));
    EXPECT_TRUE(dynamic_cast<CUIControlButtonToggle*>(Control(15, 7))->IsSelected());
    Press(15, 7);
    EXPECT_EQ(nHated, 255);
    EXPECT_EQ(Help(15, 2), Squeezed(17256));
    // Thirteen rows, eleven shown: the top goes no further than 2, and a
    // page taken outside 0-10 counts as 10.
    Press(15, 6);
    EXPECT_EQ(nHated, cgr::kFirstHatedRace);
    auto* pBar = dynamic_cast<CUIControlScrollBarCharGenP15C1*>(Control(15, 1));
    ASSERT_NE(pBar, nullptr);
    pBar->OnScrollDown();
    EXPECT_EQ(CG()->GetHatedRaceTop(), 1);
    EXPECT_EQ(nHated, 255);  // row 0 left the view
    pBar->PageDown(-3);
    EXPECT_EQ(CG()->GetHatedRaceTop(), 2);
    Press(15, 16);  // the last row, 12
    EXPECT_EQ(nHated, cgr::kFirstHatedRace + 12);
    pBar->PageUp(50);
    EXPECT_EQ(CG()->GetHatedRaceTop(), 0);
    EXPECT_EQ(nHated, 255);
    // A drag on a track of no length leaves the top where it is.
    pBar->OnScroll();
    EXPECT_GE(CG()->GetHatedRaceTop(), 0);
}

TEST_F(CharGenRacialEnemy, AListOfFewerThanElevenRowsNeverScrolls)
{
    ASSERT_TRUE(install_writer::WriteFile(
        std::filesystem::path(m_dir.Path()) / "install" / "override" / "HateRace.2da",
        install_writer::TextBytes(rule_tables::TwoDA(
            "0", {"VALUE", "RACE", "TEXT"},
            {{"0", "31001", "120", "31101"}, {"1", "31002", "121", "31102"}, {"2", "31003", "122", "31103"}}))));
    Begin(12, 1);
    CG()->PushPopup(Gen::kHatedRacePanel, CG()->GetCreatureId());
    EXPECT_EQ(CG()->GetHatedRaceCount(), 3);
    Press(15, 8);
    EXPECT_EQ(Creature()->GetBaseStats().m_hatedRace, 122);
    auto* pBar = dynamic_cast<CUIControlScrollBarCharGenP15C1*>(Control(15, 1));
    ASSERT_NE(pBar, nullptr);
    pBar->OnScrollDown();
    pBar->PageDown(10);
    pBar->OnScroll();
    EXPECT_EQ(CG()->GetHatedRaceTop(), 0);
    EXPECT_EQ(Creature()->GetBaseStats().m_hatedRace, 122);
    // The rows past the list are disabled and name nothing.
    for (uint32_t nRow = 9; nRow <= 16; nRow++)
        EXPECT_FALSE(dynamic_cast<CUIControlButton*>(Control(15, nRow))->IsEnabled()) << nRow;
    Press(15, 9);
    EXPECT_EQ(Creature()->GetBaseStats().m_hatedRace, 122);
}

// ---- Thief skills ----

TEST_F(CharGenSkillPoints, PointsMoveBetweenTheBoundsAndTheRefusalsShowTheirTexts)
{
    // A thief of the installation: 40 points, pick pockets and find traps
    // the only skills its table pays for.
    Begin(4, 1);
    CG()->PushPopup(Gen::kThiefSkillPanel, CG()->GetCreatureId());
    EXPECT_EQ(CG()->GetThiefSkillPointsLeft(), 40);
    EXPECT_EQ(Label(6, 0x10000007), "40");
    EXPECT_EQ(Help(6, 19), Squeezed(17248));
    for (uint8_t n = 0; n < 7; n++)
        EXPECT_EQ(Creature()->GetThiefSkill(n, 0, true), 0) << int(n);
    auto* pPlus = dynamic_cast<CUIControlButtonRepeatCharGenP6C11*>(Control(6, 11));
    auto* pMinus = dynamic_cast<CUIControlButtonRepeatCharGenP6C11*>(Control(6, 12));
    ASSERT_NE(pPlus, nullptr);
    ASSERT_NE(pMinus, nullptr);
    EXPECT_TRUE(pPlus->IsEnabled());
    EXPECT_FALSE(dynamic_cast<CUIControlButton*>(Control(6, 13))->IsEnabled());  // open locks
    EXPECT_TRUE(dynamic_cast<CUIControlButton*>(Control(6, 15))->IsEnabled());   // find traps
    pPlus->OnRepeat();
    pPlus->OnRepeat();
    EXPECT_EQ(Creature()->GetThiefSkill(0, 0, true), 2);
    EXPECT_EQ(CG()->GetThiefSkillPointsLeft(), 38);
    EXPECT_EQ(Label(6, 0x10000001), std::to_string(Creature()->GetThiefSkill(0, 0, false)) + "%");
    pMinus->OnRepeat();
    pMinus->OnRepeat();
    EXPECT_EQ(CG()->GetThiefSkillPointsLeft(), 40);
    // Not below the value the panel opened with.
    pMinus->OnRepeat();
    EXPECT_EQ(Creature()->GetThiefSkill(0, 0, true), 0);
    EXPECT_EQ(CG()->GetThiefSkillPointsLeft(), 40);
    EXPECT_EQ(Help(6, 19), Squeezed(14842));
    // A skill already at 250 takes no more.
    Creature()->SetThiefSkill(0, 250);
    pPlus->OnRepeat();
    EXPECT_EQ(Creature()->GetThiefSkill(0, 0, true), 250);
    EXPECT_EQ(CG()->GetThiefSkillPointsLeft(), 40);
    EXPECT_EQ(Help(6, 19), Squeezed(14841));
    // Seven skills in six rows: the top goes from 0 to 1 and no further,
    // and a drag on a track of no length leaves it.
    auto* pBar = dynamic_cast<CUIControlScrollBarCharGenP6C32*>(Control(6, 32));
    ASSERT_NE(pBar, nullptr);
    pBar->OnScrollDown();
    pBar->OnScrollDown();
    EXPECT_EQ(CG()->GetSkillTop(), 1);
    EXPECT_FALSE(pPlus->IsEnabled());  // row 0 is open locks now
    pBar->PageUp(5);
    EXPECT_EQ(CG()->GetSkillTop(), 0);
}

// ---- What the panel draws under a held press ----

TEST_F(CharGenPointsDrawn, AHeldPlusRaisesTheAbilityAtThePressAndEveryTwentyTicksAndTheLabelsRedraw)
{
    Begin(2, 1);
    CG()->PushPopup(Gen::kAbilityPanel, CG()->GetCreatureId());
    CCreatureFileHeader& stats = Creature()->GetBaseStats();
    // The installation's font draws every digit alike: the numbers are
    // chosen so that their widths change.
    stats.m_STR = 9, stats.m_STRExtra = 0;
    CG()->SetAbilityPointsLeft(10);
    CG()->UpdatePopupPanel(Gen::kAbilityPanel, Creature());
    const std::vector<uint32_t> before = Step();
    const start_resources::Place panel = cgr::PanelPlace(4), plus = cgr::ControlPlace(4, 16);
    const int32_t x = panel.x + plus.x + 10, y = panel.y + plus.y + 10;
    sdl_events::Push(sdl_events::Motion(x, y));
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y));
    m_pApp->PumpEvents();
    // The press itself is the first step, and shows the bounds.
    EXPECT_EQ(stats.m_STR, 10);
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 9);
    EXPECT_EQ(Help(4, 29), "Strength:" + std::to_string(CG()->GetAbilityMin(0)) + "to" +
                               std::to_string(CG()->GetAbilityMax(0)) + ".");
    for (int nTick = 0; nTick < 45; nTick++) {
        m_pApp->PumpEvents();
        m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    }
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, x, y));
    m_pApp->PumpEvents();
    // Held, it climbs to the maximum, where it is refused with a point left.
    EXPECT_EQ(stats.m_STR, 18);
    EXPECT_EQ(CG()->GetAbilityPointsLeft(), 1);
    EXPECT_EQ(Label(4, 0x10000003), "18");
    EXPECT_EQ(Label(4, 0x10000002), "1");
    EXPECT_EQ(Help(4, 29), Squeezed(14838));
    const std::vector<uint32_t> after = Step();
    EXPECT_NE(Area(after, 4, 0x10000003), Area(before, 4, 0x10000003));
    EXPECT_NE(Area(after, 4, 0x10000002), Area(before, 4, 0x10000002));
    // The total is unchanged, and so is its picture.
    EXPECT_EQ(Area(after, 4, 0x10000028), Area(before, 4, 0x10000028));
}

}  // namespace chargen_numbers_test
