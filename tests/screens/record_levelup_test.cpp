// Levelling up and changing class on the record screen, in the running
// program over the two-member save, with rule tables and items in the
// installation's override folder and a seeded generator.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/levelup_resources.h"
#include "app/install/load_resources.h"
#include "app/install/record_resources.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "game/ClassParts.h"
#include "game/rule_tables.h"
#include "record_screen_fixture.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/sdl_events.h"

namespace record_levelup_test {

namespace rec = record_resources;
using rule_tables::Row;
using rule_tables::TwoDA;
using start_resources::Place;

constexpr uint32_t kFighterXPForLevel3 = 4000, kThiefXPForLevel3 = 2500;
constexpr int16_t kSword = 97, kAxe = 99;  // rows 8 and 10 of the test's proficiency table

// Rows 0-10 of ids 89-99; the fighter (column 4) may hold 2 in row 8 and 3
// in row 10, the thief (column 6) 1 in row 8, the mage (column 3) 1 in row 9.
std::string ProficiencyTable()
{
    Row columns;
    for (int c = 0; c <= 10; c++)
        columns.push_back("C" + std::to_string(c));
    std::vector<Row> rows;
    for (int r = 0; r <= 10; r++) {
        Row row = {"R" + std::to_string(r), std::to_string(89 + r)};
        for (int c = 1; c <= 10; c++) {
            int n = 0;
            if (c == 4)
                n = r == 8 ? 2 : r == 10 ? 3 : 0;
            else if (c == 6)
                n = r == 8 ? 1 : 0;
            else if (c == 3)
                n = r == 9 ? 1 : 0;
            row.push_back(std::to_string(n));
        }
        rows.push_back(row);
    }
    return TwoDA("0", columns, rows);
}

class RecordLevelUp : public RecordScreenFixture {
protected:
    void SetUp() override
    {
        RecordScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        WriteOverride("WeapProf.2da", ProficiencyTable());
        // Sorcerers know 2 first-level spells at level 1, 3 and a third-
        // level one at level 3.
        WriteOverride("SplSrcKn.2da", TwoDA("0", {"1", "2", "3"}, {{"1", "2", "0", "0"}, {"2", "2", "0", "0"},
                                                                 {"3", "3", "0", "1"}}));
        WriteOverride("thiefskl.2da", TwoDA("0", {"START_POINTS", "LEVEL_POINTS"}, {{"THIEF", "40", "20"}}));
        // The mage's levels serve the sorcerer too.
        WriteOverride("XPLevel.2da", TwoDA("", {"1", "2", "3", "4", "5", "6"},
                                           {{"THIEF", "0", "1250", "2500", "5000", "10000", "20000"},
                                            {"FIGHTER", "0", "2000", "4000", "8000", "16000", "32000"},
                                            {"MAGE", "0", "2500", "5000"},
                                            {"SORCERER", "0", "2500", "5000"}}));
        WriteOverride("xpcap.2da", TwoDA("0", {"VALUE"}, {{"FIGHTER", "-1"}, {"MAGE", "-1"}, {"THIEF", "-1"},
                                                          {"SORCERER", "-1"}}));
        WriteOverride("thiefscl.2da", TwoDA("0", {"THIEF"},
                                            {{"PICK_POCKETS", "0"}, {"OPEN_LOCKS", "100"}, {"FIND_TRAPS", "100"},
                                             {"MOVE_SILENTLY", "100"}, {"HIDE_IN_SHADOWS", "100"},
                                             {"DETECT_ILLUSION", "100"}, {"SET_TRAPS", "100"},
                                             {"STEALTH", "0"}}));
    }

    // What the next frames' updates do with the posted messages.
    void RunMessages() { m_pApp->GetObjectMessageHandler().Update(); }
    static void Reevaluate(CGameSprite& creature)
    {
        creature.SetEvaluateEffects(true);
        creature.ProcessEffectList();
    }
    // The creature of the first party member with another class and the
    // experience given.
    CGameSprite& Cellar(uint8_t nClass, uint32_t nXP)
    {
        CGameSprite& creature = *Creature(0);
        CObjectSpecifier type = creature.GetAIType();
        type.SetClass(nClass);
        creature.SetAITypeEx(type, true, true);
        creature.GetBaseStats().m_xp = nXP;
        creature.GetBaseStats().m_thac0 = 30;
        Reevaluate(creature);
        return creature;
    }

    void ClickAt(uint32_t nPanel, uint32_t nControl)
    {
        const Place panel = rec::PanelPlace(nPanel);
        const Place control = rec::ControlPlace(nPanel, nControl);
        Idle();
        Click(panel.x + control.x + 5, panel.y + control.y + 5);
    }

    std::vector<std::string> LevelUpLines() const
    {
        std::vector<std::string> lines;
        const CStringList& list = Record()->GetLevelUpText();
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            lines.push_back(static_cast<const char*>(list.GetNext(pos)));
        return lines;
    }
    static bool HasLinePrefix(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    static int32_t LineValue(const std::vector<std::string>& lines, const std::string& prefix)
    {
        for (const std::string& l : lines) {
            if (l.rfind(prefix + ": ", 0) == 0)
                return std::stoi(l.substr(prefix.size() + 2));
        }
        return -9999;
    }
    std::string Label(uint32_t nPanel, uint32_t nId) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Panel(nPanel)->GetControl(nId));
        return pLabel != nullptr ? static_cast<const char*>(pLabel->GetText()) : "?";
    }
    bool IsOn(uint32_t nPanel, uint32_t nId) const
    {
        CUIControlBase* pControl = Panel(nPanel)->GetControl(nId);
        return pControl != nullptr && pControl->IsActive();
    }

    // Puts a new item into an equipment slot, the old one deleted.
    void Equip(CGameSprite& creature, int nSlot, const char* pszItem)
    {
        CGameSpriteEquipment& equipment = creature.GetEquipment();
        delete equipment.m_items[nSlot];
        equipment.m_items[nSlot] = nullptr;
        if (pszItem != nullptr) {
            CResRef name;
            name = pszItem;
            equipment.m_items[nSlot] = new CItem(name, 1, 0, 0, 0, 0);
        }
    }
};

// ---- Preparation ----

TEST_F(RecordLevelUp, LevelUpPreparationWritesTheSummaryAndAppliesTheLevels)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    const int32_t nMaxBefore = cellar.GetBaseStats().m_maxHitPointsBase;
    ASSERT_TRUE(Record()->CanLevelUp(&cellar));
    SeedRandom(7);
    Record()->OnLevelUpButtonClick();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    EXPECT_TRUE(cellar.IsLevellingUp());
    EXPECT_EQ(cellar.GetBaseStats().m_level1, 3);
    const std::vector<std::string> lines = LevelUpLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Level gained");
    // Levels 2 and 3 of a fighter: at least a point each.
    const int32_t nGained = cellar.GetBaseStats().m_maxHitPointsBase - nMaxBefore;
    EXPECT_GE(nGained, 2);
    EXPECT_EQ(LineValue(lines, "Hit points gained"), nGained);
    // The table's THAC0 betters the 30 the record had.
    const int32_t nThac0 = cellar.GetBaseStats().m_thac0;
    EXPECT_LT(nThac0, 30);
    EXPECT_EQ(LineValue(lines, "THAC0 gained"), 30 - nThac0);
    // One slot from the table, room for five: one point.
    EXPECT_EQ(Record()->GetProficiencyPoints(), 1);
    EXPECT_EQ(LineValue(lines, "Proficiency points"), 1);
    EXPECT_EQ(Record()->GetThiefSkillPoints(), 0);
    EXPECT_FALSE(HasLinePrefix(lines, "Priest spells"));
    EXPECT_FALSE(HasLinePrefix(lines, "Wizard spells"));
    // Panel 3 shows the rows the fighter may use, and its thief-skill
    // buttons stay off without level points.
    EXPECT_EQ(Record()->GetFirstProficiencyRow(), 8);
    EXPECT_TRUE(IsOn(3, 1));
    EXPECT_FALSE(IsOn(3, 3));
    EXPECT_TRUE(IsOn(3, 5));
    EXPECT_FALSE(IsOn(3, 17));
    EXPECT_FALSE(IsOn(3, 18));
    EXPECT_EQ(Label(3, 0x10000024), "1");
    // The toggle shows the short sheet, then the summary again.
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(Panel(3)->GetControl(110));
    ASSERT_NE(pText, nullptr);
    const auto FirstEntry = [&] {
        CString strName, strText;
        pText->GetEntryText(0, strName, strText);
        return std::string(static_cast<const char*>(strText));
    };
    Record()->ToggleLevelUpText();
    EXPECT_FALSE(Record()->IsLevelUpTextShown());
    EXPECT_NE(FirstEntry(), "Level gained");
    Record()->ToggleLevelUpText();
    EXPECT_TRUE(Record()->IsLevelUpTextShown());
    EXPECT_EQ(FirstEntry(), "Level gained");
    EXPECT_EQ(pText->GetEntryCount(), int32_t(lines.size()));
}

TEST_F(RecordLevelUp, AllotmentPanelThreeOffersNoSkillButtonsWithoutLevelPoints)
{
    WriteOverride("thiefskl.2da", TwoDA("0", {"START_POINTS", "LEVEL_POINTS"}, {{"FIGHTER", "30", "0"}}));
    WriteOverride("thiefscl.2da", TwoDA("0", {"FIGHTER"}, {{"OPEN_LOCKS", "100"}}));
    OpenRecord();
    Cellar(2, kFighterXPForLevel3);
    Record()->OnLevelUpButtonClick();
    EXPECT_EQ(Record()->GetThiefSkillPoints(), 30);
    EXPECT_EQ(LineValue(LevelUpLines(), "Skill points"), 30);
    EXPECT_EQ(Label(3, 0x10000020), "Open Locks");
    EXPECT_FALSE(IsOn(3, 17));
    EXPECT_FALSE(IsOn(3, 18));
}

TEST_F(RecordLevelUp, LevelUpPreparationEdgeCases)
{
    OpenRecord();
    // A worse THAC0 from the tables is not taken and writes no line.
    {
        CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
        cellar.GetBaseStats().m_thac0 = 5;
        Record()->OnLevelUpButtonClick();
        EXPECT_EQ(cellar.GetBaseStats().m_thac0, 5);
        EXPECT_FALSE(HasLinePrefix(LevelUpLines(), "THAC0 gained"));
        Record()->OnCancelButtonClick();
        EXPECT_EQ(Record()->GetPopupCount(), 0);
    }
    // Points limited by the room left: with the sword held at its 2 and the
    // axe at 3 there is none.
    {
        CGameSprite& cellar = Cellar(2, 32000);
        cellar.SetProficiency(kSword, 2, true);
        cellar.SetProficiency(kAxe, 3, true);
        Reevaluate(cellar);
        Record()->OnLevelUpButtonClick();
        EXPECT_EQ(Record()->GetProficiencyPoints(), 0);
        EXPECT_FALSE(HasLinePrefix(LevelUpLines(), "Proficiency points"));
        Record()->OnCancelButtonClick();
        EXPECT_EQ(cellar.GetProficiency(kSword), 2);
    }
    // A thief whose skills are all at 250 gets no skill points.
    {
        CGameSprite& thief = Cellar(4, kThiefXPForLevel3);
        for (uint8_t n = 0; n < 7; n++)
            thief.SetThiefSkill(n, 250);
        Record()->OnLevelUpButtonClick();
        EXPECT_EQ(Record()->GetThiefSkillPoints(), 0);
        EXPECT_FALSE(HasLinePrefix(LevelUpLines(), "Skill points"));
        Record()->OnCancelButtonClick();
    }
}

TEST_F(RecordLevelUp, LevelUpRollKeptWithItsLevels)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    const int32_t nMaxBefore = cellar.GetBaseStats().m_maxHitPointsBase;
    SeedRandom(3);
    Record()->OnLevelUpButtonClick();
    const int32_t nFirst = cellar.GetBaseStats().m_maxHitPointsBase - nMaxBefore;
    Record()->OnCancelButtonClick();
    EXPECT_EQ(cellar.GetBaseStats().m_maxHitPointsBase, nMaxBefore);
    // Another seed, the same levels: the same roll.
    SeedRandom(4000);
    Record()->OnLevelUpButtonClick();
    EXPECT_EQ(cellar.GetBaseStats().m_maxHitPointsBase - nMaxBefore, nFirst);
    EXPECT_EQ(cellar.GetLastRollHitPoints(), nFirst);
    EXPECT_EQ(cellar.GetLastRollLevel(0), 3);
}

// Generation borrows panel 3 for a character that starts above the first
// level: the first-level points with the extra ones, then back.
TEST_F(RecordLevelUp, LevelUpPreparationForAHighLevelStartReturnsToGeneration)
{
    OpenRecord();
    CScreenCharGen* pCharGen = m_pApp->GetCharGenScreen();
    ASSERT_NE(pCharGen, nullptr);
    CGameSprite& cellar = Cellar(2, 89000);  // level 6 of the test's table
    pCharGen->SetCreatureId(cellar.GetId());
    World()->SelectEngine(pCharGen);
    ASSERT_EQ(Active(), static_cast<CEngine*>(pCharGen));
    Record()->SetFromCharGen(true);
    Record()->SetExtraProficiencyPoints(1);
    pCharGen->SelectEngine(Record());
    ASSERT_EQ(Active(), static_cast<CEngine*>(Record()));
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    EXPECT_EQ(cellar.GetBaseStats().m_level1, 6);
    // Levels 1 to 6 of the table's rate 3: two, and the extra one.
    EXPECT_EQ(Record()->GetProficiencyPoints(), 3);
    // The help text stands in place of the summary.
    EXPECT_TRUE(LevelUpLines().empty());
    EXPECT_FALSE(IsOn(3, 126));
    EXPECT_TRUE(IsOn(3, 0x1000007E));
    Record()->OnLevelUpProficiencyButton(1);
    RunMessages();
    Record()->OnLevelUpProficiencyButton(1);
    RunMessages();
    Record()->OnLevelUpProficiencyButton(5);
    RunMessages();
    ASSERT_EQ(Record()->GetProficiencyPoints(), 0);
    Record()->OnDoneButtonClick();
    EXPECT_EQ(Active(), static_cast<CEngine*>(pCharGen));
    EXPECT_FALSE(Record()->IsFromCharGen());
    EXPECT_FALSE(cellar.IsLevellingUp());
    EXPECT_EQ(cellar.GetProficiency(kSword), 2);
    EXPECT_EQ(cellar.GetProficiency(kAxe), 1);
}

// ---- Panel 3 ----

TEST_F(RecordLevelUp, AllotmentPanelThreeThumbDragsKeepTheRowWithoutATrack)
{
    const struct {
        int32_t nThumb, nTrack, nRows, nCurrent, nExpected;
    } cases[] = {{0, 100, 18, 5, 0}, {50, 100, 18, 5, 9}, {100, 100, 18, 5, 18}, {40, 0, 18, 5, 5}, {3, -2, 7, 2, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CScreenRecord::RowForThumb(c.nThumb, c.nTrack, c.nRows, c.nCurrent), c.nExpected)
            << c.nThumb << "/" << c.nTrack;
    OpenRecord();
    Cellar(2, kFighterXPForLevel3);
    Record()->OnLevelUpButtonClick();
    Record()->SetFirstProficiencyRow(10);
    Record()->DragAllotmentList(3, 108, 40, 0);
    EXPECT_EQ(Record()->GetFirstProficiencyRow(), 10);
    Record()->DragAllotmentList(3, 108, 0, 100);
    EXPECT_EQ(Record()->GetFirstProficiencyRow(), 8);
}

TEST_F(RecordLevelUp, AllotmentPanelThreeKeepsItsFloorsAndCeilings)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, 32000);  // level 6: two points
    cellar.SetProficiency(kSword, 1, true);
    Reevaluate(cellar);
    Record()->OnLevelUpButtonClick();
    ASSERT_EQ(Record()->GetProficiencyPoints(), 2);
    // Row 8 is button pair 0: the sword at 1 cannot go below 1.
    Record()->OnLevelUpProficiencyButton(2);
    EXPECT_EQ(cellar.GetProficiency(kSword), 1);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 2);
    Record()->OnLevelUpProficiencyButton(1);
    Record()->OnLevelUpProficiencyButton(1);  // the allowance of 2 stops it
    EXPECT_EQ(cellar.GetProficiency(kSword), 2);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 1);
    Record()->OnLevelUpProficiencyButton(5);  // the axe, row 10
    EXPECT_EQ(cellar.GetProficiency(kAxe), 1);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 0);
    // With no point left plus changes nothing.
    Record()->OnLevelUpProficiencyButton(5);
    EXPECT_EQ(cellar.GetProficiency(kAxe), 1);
    Record()->OnLevelUpProficiencyButton(6);
    EXPECT_EQ(cellar.GetProficiency(kAxe), 0);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 1);
    Record()->OnCancelButtonClick();
    EXPECT_EQ(cellar.GetProficiency(kSword), 1);
    EXPECT_EQ(cellar.GetProficiency(kAxe), 0);
}

TEST_F(RecordLevelUp, AllotmentPanelThreeSkipsRowsAndStopsAtTheSkillCeiling)
{
    OpenRecord();
    CGameSprite& thief = Cellar(4, kThiefXPForLevel3);
    thief.SetThiefSkill(1, 249);  // open locks
    thief.SetThiefSkill(2, 10);   // find traps
    Record()->OnLevelUpButtonClick();
    ASSERT_EQ(Record()->GetThiefSkillPoints(), 40);
    // Pick pockets is not the thief's: row 0 is open locks, row 1 find traps.
    EXPECT_EQ(Label(3, 0x10000020), "Open Locks");
    EXPECT_EQ(Label(3, 0x10000021), "Find Traps");
    EXPECT_TRUE(IsOn(3, 17));
    Record()->OnLevelUpThiefSkillButton(17);
    Record()->OnLevelUpThiefSkillButton(17);  // 250 is the ceiling
    EXPECT_EQ(thief.GetThiefSkill(1, 0, true), 250);
    EXPECT_EQ(Record()->GetThiefSkillPoints(), 39);
    Record()->OnLevelUpThiefSkillButton(20);  // find traps, minus: at its floor
    EXPECT_EQ(thief.GetThiefSkill(2, 0, true), 10);
    Record()->OnLevelUpThiefSkillButton(19);
    EXPECT_EQ(thief.GetThiefSkill(2, 0, true), 11);
    EXPECT_EQ(Label(3, 0x1000002C), "11%");
    EXPECT_EQ(Label(3, 0x10000025), "38");
    Record()->OnCancelButtonClick();
    EXPECT_EQ(thief.GetThiefSkill(1, 0, true), 249);
    EXPECT_EQ(thief.GetThiefSkill(2, 0, true), 10);
}

TEST_F(RecordLevelUp, AllotmentPanelThreeListsStealthInPlaceOfItsParts)
{
    WriteOverride("thiefscl.2da", TwoDA("0", {"THIEF"},
                                        {{"PICK_POCKETS", "100"}, {"OPEN_LOCKS", "0"}, {"FIND_TRAPS", "0"},
                                         {"MOVE_SILENTLY", "100"}, {"HIDE_IN_SHADOWS", "100"},
                                         {"DETECT_ILLUSION", "0"}, {"SET_TRAPS", "0"}, {"STEALTH", "100"}}));
    OpenRecord();
    CGameSprite& thief = Cellar(4, kThiefXPForLevel3);
    thief.SetThiefSkill(3, 20);
    thief.SetThiefSkill(4, 30);
    Record()->OnLevelUpButtonClick();
    EXPECT_EQ(Label(3, 0x10000020), "Pick Pockets");
    EXPECT_EQ(Label(3, 0x10000021), "Stealth");
    EXPECT_EQ(Label(3, 0x1000002C), "25%");
    EXPECT_EQ(Label(3, 0x10000022), "");
    // The stealth row moves nothing.
    const int32_t nPoints = Record()->GetThiefSkillPoints();
    Record()->OnLevelUpThiefSkillButton(19);
    EXPECT_EQ(Record()->GetThiefSkillPoints(), nPoints);
    EXPECT_EQ(thief.GetThiefSkill(3, 0, true), 20);
    EXPECT_EQ(thief.GetThiefSkill(4, 0, true), 30);
}

// ---- Commit and cancel ----

TEST_F(RecordLevelUp, LevelUpCommitCancelRestoresTheRecordAndDoneCommits)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    CCreatureFileHeader before = cellar.GetBaseStats();
    Record()->OnLevelUpButtonClick();
    ASSERT_NE(std::memcmp(&before, &cellar.GetBaseStats(), sizeof(before)), 0);
    Record()->OnCancelButtonClick();
    EXPECT_EQ(std::memcmp(&before, &cellar.GetBaseStats(), sizeof(before)), 0);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    // Done waits for every point, then keeps the levels.
    Record()->OnLevelUpButtonClick();
    Record()->OnDoneButtonClick();
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    Record()->OnLevelUpProficiencyButton(1);
    ASSERT_EQ(Record()->GetProficiencyPoints(), 0);
    Record()->OnDoneButtonClick();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    EXPECT_EQ(cellar.GetBaseStats().m_level1, 3);
    EXPECT_EQ(cellar.GetProficiency(kSword), 1);
    EXPECT_FALSE(cellar.IsLevellingUp());
}

TEST_F(RecordLevelUp, LevelUpCommitShowsTheStuckItemMessageAndCancelUndoes)
{
    itm_writer::Item cursed;
    cursed.flags = 0x14;        // movable but cursed
    cursed.usability = 0x800;   // no fighter
    WriteOverride("OSTCURSD.ITM", itm_writer::Write(cursed));
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    Equip(cellar, 1, "OSTCURSD");
    Record()->OnLevelUpButtonClick();
    Record()->OnLevelUpProficiencyButton(1);
    RunMessages();
    ASSERT_TRUE(Record()->IsDoneButtonEnabled(&cellar));
    Record()->OnDoneButtonClick();
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kOneButtonMessage);
    EXPECT_EQ(Record()->GetMessageId(), CScreenRecord::kMessageLevelUpStuck);
    Record()->OnPopupResult(0);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    Record()->OnCancelButtonClick();
    RunMessages();
    EXPECT_EQ(cellar.GetBaseStats().m_level1, 1);
    EXPECT_EQ(cellar.GetProficiency(kSword), 0);
    // Without the item Done commits and ends the level-up.
    Equip(cellar, 1, nullptr);
    Record()->OnLevelUpButtonClick();
    Record()->OnLevelUpProficiencyButton(1);
    RunMessages();
    Record()->OnDoneButtonClick();
    RunMessages();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    EXPECT_EQ(cellar.GetBaseStats().m_level1, 3);
    EXPECT_EQ(cellar.GetProficiency(kSword), 1);
    EXPECT_FALSE(cellar.IsLevellingUp());
    EXPECT_FALSE(Record()->CanLevelUp(&cellar));
}

TEST_F(RecordLevelUp, LevelUpCommitCancelRefusesAnOpcode216Character)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    ASSERT_TRUE(Record()->CanLevelUp(&cellar));
    CItemEffectRecord record;
    InitItemEffect(record, 216);
    record.m_nTiming = 1;
    cellar.GetTimedEffectList().AddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    EXPECT_FALSE(Record()->CanLevelUp(&cellar));
    EXPECT_FALSE(Record()->CanDualClass(&cellar));
}

// ---- The sorcerer's picks ----

TEST_F(RecordLevelUp, SorcererPickLevelsAreOfferedAndKeptWhenCancelled)
{
    OpenRecord();
    EXPECT_EQ(Record()->GetSorcererPicks(1, 1, 3), 1);
    EXPECT_EQ(Record()->GetSorcererPicks(2, 1, 3), 0);
    EXPECT_EQ(Record()->GetSorcererPicks(3, 1, 3), 1);
    CGameSprite& sorcerer = Cellar(19, 5000);  // level 3
    ASSERT_TRUE(Record()->CanLevelUp(&sorcerer)) << int(sorcerer.GetDerivedStats().GetStat(CDerivedStats::kLevel1));
    Record()->OnLevelUpButtonClick();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    EXPECT_EQ(Record()->GetOldLevel(), 1);
    ASSERT_TRUE(Record()->IsDoneButtonEnabled(&sorcerer));
    Record()->OnDoneButtonClick();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    EXPECT_EQ(Record()->GetSpellLevel(), 1);
    EXPECT_EQ(Record()->GetSpellsToPick(), 1);
    EXPECT_TRUE(sorcerer.IsLevellingUp());
    const int nMessages = m_pApp->GetObjectMessageHandler().GetQueuedCount();
    Record()->OnCancelButtonClick();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    EXPECT_EQ(sorcerer.GetPendingWizardPicks(1), 1);
    EXPECT_EQ(sorcerer.GetPendingWizardPicks(2), 0);
    EXPECT_EQ(sorcerer.GetPendingWizardPicks(3), 1);
    EXPECT_EQ(m_pApp->GetObjectMessageHandler().GetQueuedCount(), nMessages + 1);
}

// ---- Equipment ----

TEST_F(RecordLevelUp, ClassChangeEquipmentCheckTakesTheWorstSlot)
{
    itm_writer::Item blade;
    blade.category = 20;
    WriteOverride("OSTBLADE.ITM", itm_writer::Write(blade));
    itm_writer::Item stuck = blade;
    stuck.flags = 0x14;
    WriteOverride("OSTSTUCK.ITM", itm_writer::Write(stuck));
    itm_writer::Item robe;
    robe.usability = 0x40000;  // no mage
    WriteOverride("OSTROBE.ITM", itm_writer::Write(robe));
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    for (int n = 0; n < CGameSpriteEquipment::kSlots; n++)
        Equip(cellar, n, nullptr);
    CScreenRecord& record = *Record();
    const auto Check = [&](uint8_t nClass, uint8_t nActive, uint8_t nOld) {
        return record.CheckEquipmentForClass(nClass, nActive, nOld, false, cellar.GetFlags(), cellar.GetKit());
    };
    EXPECT_EQ(Check(2, 2, 2), 0);
    // A fighter has three weapon slots: slot 38 is the fourth.
    Equip(cellar, 38, "OSTBLADE");
    EXPECT_EQ(Check(2, 2, 2), 3);
    Equip(cellar, 38, "OSTSTUCK");
    EXPECT_EQ(Check(2, 2, 2), 2);
    Equip(cellar, 38, nullptr);
    // Fighter to mage: the robe bars the mage.
    Equip(cellar, 1, "OSTROBE");
    EXPECT_EQ(Check(7, 1, 2), 1);
    EXPECT_EQ(Check(2, 2, 2), 0);
    Equip(cellar, 38, "OSTBLADE");
    EXPECT_EQ(Check(2, 2, 2), 3);
}

TEST_F(RecordLevelUp, ClassChangeEquipmentDropsToTheBackpackOrAPile)
{
    itm_writer::Item blade;
    blade.category = 20;
    WriteOverride("OSTBLADE.ITM", itm_writer::Write(blade));
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    CGameSpriteEquipment& equipment = cellar.GetEquipment();
    for (int n = 0; n < CGameSpriteEquipment::kSlots; n++)
        Equip(cellar, n, nullptr);
    // The fourth weapon slot is not the fighter's: its weapon goes to the
    // backpack and its quick-weapon button is emptied.
    Equip(cellar, 38, "OSTBLADE");
    Record()->DropUnusableItem(38);
    EXPECT_EQ(equipment.m_items[38], nullptr);
    bool bInBackpack = false;
    for (int n = 18; n < 34; n++)
        bInBackpack = bInBackpack || equipment.m_items[n] != nullptr;
    EXPECT_TRUE(bInBackpack);
    // A full backpack: the weapon lies on a new pile at the creature.
    for (int n = 18; n < 34; n++)
        if (equipment.m_items[n] == nullptr)
            Equip(cellar, n, "OSTBLADE");
    Equip(cellar, 38, "OSTBLADE");
    Record()->DropUnusableItem(38);
    EXPECT_EQ(equipment.m_items[38], nullptr);
    const int32_t nPile = GameObject()->CreateGroundPile(cellar.GetId());
    ASSERT_NE(nPile, -1);
    m_pApp->GetObjectMessageHandler().Update();
    EXPECT_EQ(GameObject()->GetContainerItemCount(nPile), 1u);
}

// ---- Dual class ----

TEST_F(RecordLevelUp, DualClassApplyFighterToMage)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    Record()->OnLevelUpButtonClick();
    Record()->OnLevelUpProficiencyButton(1);
    Record()->OnDoneButtonClick();
    ASSERT_EQ(cellar.GetBaseStats().m_level1, 3);
    const uint16_t nAnimation = cellar.GetBaseAnimationId();
    Record()->StripClassFeatures(&cellar, 1, true);
    Record()->ApplyDualClass(&cellar, 1);
    EXPECT_EQ(cellar.GetAIType().GetClass(), 7);
    EXPECT_EQ(cellar.GetBaseStats().m_xp, 0u);
    EXPECT_NE(cellar.GetFlags() & 0x8, 0u);
    EXPECT_EQ(cellar.GetDerivedStats().GetClassLevel(7, 2), 3);
    EXPECT_EQ(cellar.GetDerivedStats().GetClassLevel(7, 1), 1);
    EXPECT_EQ(cellar.GetBaseAnimationId(), uint16_t((nAnimation & 0xF0FF) | 0x100));
    // The fighter's proficiencies rest with the old class.
    EXPECT_EQ(cellar.GetProficiency(kSword), 0);
    EXPECT_EQ(cellar.GetProficiencySecond(kSword), 1);
}

TEST_F(RecordLevelUp, DualClassApplyCancelAfterThiefSkillsLeavesThemAtZero)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    Record()->SetDualClassTarget(4);
    Record()->ShowPopup(5, &cellar);
    Record()->ShowPopup(7, &cellar);
    ASSERT_EQ(Record()->GetThiefSkillPoints(), 40);
    Record()->OnThiefSkillPanelButton(9);
    Record()->OnThiefSkillPanelButton(16);
    EXPECT_EQ(cellar.GetThiefSkill(1, 0, true), 1);
    Record()->OnCancelButtonClick();  // panel 7
    Record()->OnCancelButtonClick();  // panel 5
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    for (uint8_t n = 0; n < 7; n++)
        EXPECT_EQ(cellar.GetThiefSkill(n, 0, true), 0) << int(n);
}

TEST_F(RecordLevelUp, AllotmentPanelSevenStopsAtItsLimits)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    Record()->SetDualClassTarget(4);
    Record()->ShowPopup(7, &cellar);
    ASSERT_EQ(Record()->GetThiefSkillPoints(), 40);
    EXPECT_EQ(Label(7, 0x10000008), "40");
    // Pick pockets (row 0, pair 9 and 10) at 0: minus refused.
    Record()->OnThiefSkillPanelButton(10);
    EXPECT_EQ(Record()->GetThiefSkillPoints(), 40);
    cellar.SetThiefSkill(0, 250);
    Record()->OnThiefSkillPanelButton(9);
    EXPECT_EQ(cellar.GetThiefSkill(0, 0, true), 250);
    EXPECT_EQ(Record()->GetThiefSkillPoints(), 40);
}

TEST_F(RecordLevelUp, AllotmentPanelFifteenGivesTwoAtMostAndKeepsTheRangersTwo)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(4, kThiefXPForLevel3);
    Record()->SetDualClassTarget(2);  // thief to fighter
    Record()->ShowPopup(15, &cellar);
    ASSERT_EQ(Record()->GetProficiencyPoints(), 4);  // the fighter's first level
    ASSERT_EQ(Record()->GetFirstProficiencyRow(), 8);
    for (int n = 0; n < 3; n++) {  // no third point
        Record()->OnDualClassProficiencyButton(50);
        RunMessages();
    }
    EXPECT_EQ(cellar.GetProficiencySecond(kSword), 2);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 2);
    Record()->OnDualClassProficiencyButton(51);
    RunMessages();
    EXPECT_EQ(cellar.GetProficiencySecond(kSword), 1);
    Record()->OnCancelButtonClick();
    // A new ranger starts with 2 in proficiency 114 and keeps them.
    Record()->SetDualClassTarget(12);
    Record()->ShowPopup(15, &cellar);
    RunMessages();
    EXPECT_EQ(cellar.GetProficiencySecond(114), 2);
}

// ---- Drawn ----

TEST_F(RecordLevelUp, LevelUpScreenDrawnThroughClicks)
{
    OpenRecord();
    CGameSprite& cellar = Cellar(2, kFighterXPForLevel3);
    // One digit before, two after: the generated font draws a box a letter.
    cellar.GetBaseStats().m_maxHitPointsBase = 9;
    cellar.GetBaseStats().m_hitPoints = 9;
    Reevaluate(cellar);
    Record()->UpdateCharacterAccess();
    Record()->SelectCharacter(0);
    Record()->UpdateMainPanel(true);
    Step();
    const Place panel3 = rec::PanelPlace(3);
    const Place star = rec::ControlPlace(3, 48);
    const std::vector<uint32_t> before = Step();
    ClickAt(2, CScreenRecord::kLevelUpButton);
    Step();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    const std::vector<uint32_t> opened = Step();
    // The summary's lines are drawn in text area 110.
    int32_t nTextPixels = 0;
    for (int32_t y = panel3.y + 20; y < panel3.y + 140; y++)
        for (int32_t x = panel3.x + 20; x < panel3.x + 360; x++)
            nTextPixels += opened[size_t(y) * kWidth + size_t(x)] != before[size_t(y) * kWidth + size_t(x)] ? 1 : 0;
    EXPECT_GT(nTextPixels, 50);
    const auto StarPixels = [&](const std::vector<uint32_t>& px) {
        int32_t n = 0;
        for (int32_t y = panel3.y + star.y; y < panel3.y + star.y + star.h; y++)
            for (int32_t x = panel3.x + star.x; x < panel3.x + star.x + star.w; x++)
                n += px[size_t(y) * kWidth + size_t(x)] != opened[size_t(y) * kWidth + size_t(x)] ? 1 : 0;
        return n;
    };
    // A held press on the sword's plus: its first repeat spends the point.
    const Place plus = rec::ControlPlace(3, 1);
    const int32_t x = panel3.x + plus.x + 5, y = panel3.y + plus.y + 5;
    Idle();
    sdl_events::Push(sdl_events::Motion(x, y));
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y));
    for (int n = 0; n < 3; n++)
        Step();
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, x, y));
    const std::vector<uint32_t> spent = Step();
    EXPECT_EQ(cellar.GetProficiency(kSword), 1);
    EXPECT_EQ(Record()->GetProficiencyPoints(), 0);
    EXPECT_GT(StarPixels(spent), 0);
    const int32_t nMax = cellar.GetBaseStats().m_maxHitPointsBase;
    ClickAt(3, 0);
    Step();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    const std::vector<uint32_t> after = Step();
    auto* pMax = dynamic_cast<CUIControlLabel*>(Panel(2)->GetControl(CScreenRecord::kMaxHitPointsLabel));
    ASSERT_NE(pMax, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(pMax->GetText())), std::to_string(nMax));
    const Place sheet = rec::PanelPlace(2);
    const Place hp = {100, 120, 60, 24};
    int32_t nChanged = 0;
    for (int32_t yy = sheet.y + hp.y; yy < sheet.y + hp.y + hp.h; yy++)
        for (int32_t xx = sheet.x + hp.x; xx < sheet.x + hp.x + hp.w; xx++)
            nChanged += after[size_t(yy) * kWidth + size_t(xx)] != before[size_t(yy) * kWidth + size_t(xx)] ? 1 : 0;
    EXPECT_GT(nChanged, 0) << static_cast<const char*>(pMax->GetText());
}

}  // namespace record_levelup_test
