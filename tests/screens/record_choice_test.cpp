// The record screen's spell and ability choice panel in the running program
// over the two-member save, with first-level wizard spells of two schools,
// the hidden-spell table and the school frame in the override folder.

#include <string>
#include <vector>

#include "app/install/levelup_resources.h"
#include "app/install/record_resources.h"
#include "app/install/spell_resources.h"
#include "app/install/start_resources.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/spl_writer.h"
#include "game/rule_tables.h"
#include "record_screen_fixture.h"
#include "screens/record/RecordChoiceControls.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/sdl_events.h"

namespace record_choice_test {

namespace rec = record_resources;
using start_resources::Place;

constexpr uint32_t kSpecialistKit = 0x40;  // the specialist of school 1
constexpr uint32_t kNames = spell_resources::kSpellNameStrref;

struct CTestSpell {
    const char* pszName;
    uint8_t nSchool;
    uint32_t nName;       // + kNames
    uint32_t nExclusion;  // exclusion flags
};
// Written as SPWI101 ... in this order; 105 is hidden, 108 final, 109
// past it. Offered sorted by name: 104, 102, 103, 106, 107, 101.
const CTestSpell kSpells[] = {
    {"SPWI101", 1, 5, 0}, {"SPWI102", 2, 2, 0}, {"SPWI103", 2, 2, 0}, {"SPWI104", 2, 1, kSpecialistKit},
    {"SPWI105", 1, 0, 0}, {"SPWI106", 1, 3, 0}, {"SPWI107", 3, 4, 0}, {"SPWI109", 1, 6, 0},
};
const char* const kOffered[] = {"SPWI104", "SPWI102", "SPWI103", "SPWI106", "SPWI107", "SPWI101"};

class RecordChoice : public RecordScreenFixture {
protected:
    void SetUp() override
    {
        RecordScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const CTestSpell& s : kSpells) {
            spl_writer::Spell spell = spl_writer::OneAbilitySpell();
            spell.school = s.nSchool;
            spell.genericName = kNames + s.nName;
            spell.icon = "OSSPLI";
            std::vector<uint8_t> bytes = spl_writer::Write(spell);
            spl_writer::Put32(bytes, 0x1E, s.nExclusion);
            spl_writer::Put32(bytes, 0x50, kNames + 100 + s.nName);
            WriteOverride(std::string(s.pszName) + ".spl", bytes);
        }
        WriteOverride("HIDESPL.2da", rule_tables::TwoDA("0", {"IS_HIDDEN", "IS_FINAL"},
                                                        {{"SPWI105", "1", "0"}, {"SPWI108", "0", "1"}}));
    }

    // A specialist of school 1 about to pick three first-level spells as it
    // becomes a mage.
    CGameSprite& OpenSpellPanel()
    {
        OpenRecord();
        CGameSprite& creature = *Creature(0);
        creature.GetBaseStats().SetKit(kSpecialistKit);
        Record()->SetDualClassTarget(1);
        Record()->SetKitValue(int32_t(kSpecialistKit));
        Record()->SetPanel8Mode(0);
        Record()->SetSpellLevel(1);
        Record()->ShowPopup(CScreenRecord::kSpellPanel, &creature);
        return creature;
    }

    CUIControlButtonRecordP8C0* Grid(uint32_t n) const
    {
        return dynamic_cast<CUIControlButtonRecordP8C0*>(Panel(CScreenRecord::kSpellPanel)->GetControl(n));
    }
    std::vector<std::string> Candidates() const
    {
        std::vector<std::string> names;
        const auto& list = Record()->GetCandidateSpells();
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<const char*>(list.GetNext(pos)->GetResRefStr()));
        return names;
    }
    std::string Message(uint32_t nPanel = CScreenRecord::kSpellPanel, uint32_t nText = 26) const
    {
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(nText));
        CString strLine;
        if (pText == nullptr || !pText->GetLineText(0, strLine))
            return "";
        return static_cast<const char*>(strLine);
    }
    static CResRef Spell(const char* psz)
    {
        CResRef spell;
        spell = psz;
        return spell;
    }
    void ClickGrid(uint32_t n)
    {
        const Place panel = rec::PanelPlace(CScreenRecord::kSpellPanel);
        const Place button = levelup_resources::ChoiceGridPlace(n);
        Idle();
        Click(panel.x + button.x + 20, panel.y + button.y + 20);
        Step();
    }
};

TEST_F(RecordChoice, SpellChoiceCandidatesSortedByNameSkippingHiddenAndStoppingAtFinal)
{
    CGameSprite& creature = OpenSpellPanel();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    EXPECT_EQ(Record()->GetSpellsToPick(), 3) << "two and one more for a specialist";
    const std::vector<std::string> expected(std::begin(kOffered), std::end(kOffered));
    EXPECT_EQ(Candidates(), expected);
    // Buttons take the candidates in order; the excluded one is disabled,
    // the school's two are marked, the rest are empty.
    for (uint32_t n = 0; n < 25; n++) {
        CUIControlButtonRecordP8C0* pButton = Grid(n);
        ASSERT_NE(pButton, nullptr) << n;
        const std::string name = n < expected.size() ? expected[n] : "";
        EXPECT_EQ(std::string(static_cast<const char*>(pButton->GetSpell().GetResRefStr())), name) << n;
        EXPECT_EQ(pButton->IsEnabled(), n >= 1 && n < expected.size()) << n;
        EXPECT_EQ(pButton->HasSchoolMark(), n == 3 || n == 5) << n;
    }
    EXPECT_EQ(std::string(static_cast<const char*>(Grid(1)->GetIcon().GetResRefStr())), "OSSPLB");
    EXPECT_EQ(Grid(1)->GetToolTipStrref(), int32_t(kNames + 2));
    EXPECT_EQ(Message(), "Choose the spells to learn.");
    auto* pTitle = dynamic_cast<CUIControlLabel*>(Panel(CScreenRecord::kSpellPanel)->GetControl(0x10000017));
    auto* pCount = dynamic_cast<CUIControlLabel*>(Panel(CScreenRecord::kSpellPanel)->GetControl(0x10000018));
    ASSERT_NE(pTitle, nullptr);
    ASSERT_NE(pCount, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(pTitle->GetText())), "Wizard spells: Level 1");
    EXPECT_EQ(std::string(static_cast<const char*>(pCount->GetText())), "3");
    // A creature that already knows a spell while levelling up is not
    // offered it again.
    creature.AddKnownSpellMage(Spell("SPWI102"), 0);
    creature.SetLevellingUp(true);
    Record()->ResetSpellChoicePanel(&creature);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"SPWI104", "SPWI103", "SPWI106", "SPWI107", "SPWI101"}));
    creature.SetLevellingUp(false);
}

TEST_F(RecordChoice, SpellChoiceSchoolRuleRefusesTheLastOffSchoolPickUntilASchoolSpell)
{
    CGameSprite& creature = OpenSpellPanel();
    ASSERT_EQ(Record()->GetSpellsToPick(), 3);
    Record()->OnSpellChoiceClick(1);  // SPWI102, off school
    Record()->OnSpellChoiceClick(2);  // SPWI103, off school
    EXPECT_EQ(Record()->GetSpellsToPick(), 1);
    EXPECT_EQ(Record()->GetSchoolPicks(), 0);
    EXPECT_FALSE(Record()->IsDoneButtonEnabled(&creature));
    // The last pick must be of the school.
    Record()->OnSpellChoiceClick(4);  // SPWI107, off school
    EXPECT_FALSE(Grid(4)->IsSelected());
    EXPECT_EQ(Record()->GetSpellsToPick(), 1);
    EXPECT_LT(creature.FindKnownSpellMage(Spell("SPWI107"), 0), 0);
    EXPECT_EQ(Message(), "One spell of your school must be among them.");
    Record()->OnSpellChoiceClick(3);  // SPWI106, of the school
    EXPECT_TRUE(Grid(3)->IsSelected());
    EXPECT_EQ(Record()->GetSchoolPicks(), 1);
    EXPECT_EQ(Record()->GetSpellsToPick(), 0);
    EXPECT_TRUE(Record()->IsDoneButtonEnabled(&creature));
    EXPECT_GE(creature.FindKnownSpellMage(Spell("SPWI106"), 0), 0);
    std::vector<std::string> chosen;
    for (int n = 0; n < 9; n++)
        chosen.push_back(static_cast<const char*>(Record()->GetChosenSpell(n).GetResRefStr()));
    EXPECT_EQ(chosen, (std::vector<std::string>{"SPWI102", "SPWI103", "SPWI106", "", "", "", "", "", ""}));

    // A pick given back is forgotten and its record freed; the free pick
    // may now go off the school.
    Record()->OnSpellChoiceClick(2);
    EXPECT_FALSE(Grid(2)->IsSelected());
    EXPECT_EQ(Record()->GetSpellsToPick(), 1);
    EXPECT_LT(creature.FindKnownSpellMage(Spell("SPWI103"), 0), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(Record()->GetChosenSpell(1).GetResRefStr())), "");
    Record()->OnSpellChoiceClick(4);
    EXPECT_TRUE(Grid(4)->IsSelected());
    EXPECT_EQ(std::string(static_cast<const char*>(Record()->GetChosenSpell(1).GetResRefStr())), "SPWI107");
    // An excluded spell is never picked.
    Record()->OnSpellChoiceClick(3);
    Record()->OnSpellChoiceClick(0);
    EXPECT_FALSE(Grid(0)->IsSelected());
    EXPECT_LT(creature.FindKnownSpellMage(Spell("SPWI104"), 0), 0);
}

TEST_F(RecordChoice, SpellGridDrawnThroughClicks)
{
    OpenSpellPanel();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    Step();
    const std::vector<uint32_t> opened = Step();
    const Place panel = rec::PanelPlace(CScreenRecord::kSpellPanel);
    // The middle pixel of a button's icon, inside the frame's 2-pixel rim.
    const auto Centre = [&](const std::vector<uint32_t>& px, uint32_t n) {
        const Place b = levelup_resources::ChoiceGridPlace(n);
        return px[size_t(panel.y + b.y + 20) * kWidth + size_t(panel.x + b.x + 20)];
    };
    // The two school spells carry the frame over the same icon the others
    // show; the excluded one is greyed.
    EXPECT_EQ(Centre(opened, 3), Centre(opened, 5));
    EXPECT_NE(Centre(opened, 3), Centre(opened, 1));
    EXPECT_EQ(Centre(opened, 1), Centre(opened, 2));
    EXPECT_NE(Centre(opened, 0), Centre(opened, 1));
    // Real clicks select and deselect.
    ClickGrid(1);
    EXPECT_TRUE(Grid(1)->IsSelected());
    EXPECT_EQ(Record()->GetSpellsToPick(), 2);
    ClickGrid(1);
    EXPECT_FALSE(Grid(1)->IsSelected());
    EXPECT_EQ(Record()->GetSpellsToPick(), 3);
    // The pointer resting on a spell: its button holds the spell's name as
    // its tooltip.
    const Place b = levelup_resources::ChoiceGridPlace(3);
    sdl_events::Push(sdl_events::Motion(panel.x + b.x + 20, panel.y + b.y + 20));
    for (int n = 0; n < 3; n++)
        Step();
    EXPECT_EQ(Grid(3)->GetToolTipStrref(), int32_t(kNames + 3));
}

// ---- Abilities ----

class RecordAbilityChoice : public RecordChoice {
protected:
    void SetUp() override
    {
        RecordChoice::SetUp();
        if (HasFatalFailure())
            return;
        WriteOverride("LUAbbr.2da", rule_tables::TwoDA("*", {"ABBREV"}, {{"FIGHTER", "FI"}}));
        // Row 0 once, row 1 twice, row 2 needs row 1, row 3 names no
        // spell, row 4 is for good characters only.
        WriteOverride("LUFI.2da",
                      rule_tables::TwoDA("*",
                                         {"ABILITY", "ICON", "STRREF", "MIN_LEV", "MAX_LEVEL", "NUM_ALLOWED",
                                          "PREREQUISITE", "EXCLUDED_BY", "ALIGNMENT_RESTRICT"},
                                         {{"0", "GA_SPWI101", "*", "0", "1", "99", "1", "*", "*", "*"},
                                          {"1", "GA_SPWI102", "*", "0", "1", "99", "2", "*", "*", "*"},
                                          {"2", "GA_SPWI103", "*", "0", "1", "99", "1", "GA_SPWI102", "*", "*"},
                                          {"3", "GA", "*", "0", "1", "99", "1", "*", "*", "*"},
                                          {"4", "GA_SPWI106", "*", "0", "1", "99", "1", "*", "*", "ALL_EVIL"}}));
    }

    // A fighter at ability level 5 with two abilities to choose.
    CGameSprite& OpenAbilityPanel()
    {
        OpenRecord();
        CGameSprite& creature = *Creature(0);
        CObjectSpecifier type = creature.GetAIType();
        type.SetClass(2);
        type.SetAlignment(0x13);  // lawful evil
        creature.SetAITypeEx(type, true, true);
        creature.SetLevellingUp(true);
        Record()->SetPanel8Mode(1);
        Record()->SetAbilityLevel(5);
        Record()->SetAbilitiesToChoose(2);
        Record()->ShowPopup(CScreenRecord::kSpellPanel, &creature);
        return creature;
    }
};

TEST_F(RecordAbilityChoice, AbilityChoiceRowsFollowTheirPrerequisitesAndLimits)
{
    CGameSprite& creature = OpenAbilityPanel();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    const std::vector<std::string> spells = {"SPWI101", "SPWI102", "SPWI103", "", "SPWI106", ""};
    for (uint32_t n = 0; n < spells.size(); n++)
        EXPECT_EQ(std::string(static_cast<const char*>(Grid(n)->GetSpell().GetResRefStr())), spells[n]) << n;
    // The two-character cell names no spell; the evil character may not
    // take the good ability; the prerequisite is not held yet.
    const bool enabled[] = {true, true, false, true, false, false};
    for (uint32_t n = 0; n < 6; n++)
        EXPECT_EQ(Grid(n)->IsEnabled(), enabled[n]) << n;
    Record()->OnAbilityChoiceClick(3);
    EXPECT_FALSE(Grid(3)->IsSelected()) << "no spell, no pick";
    EXPECT_EQ(Record()->GetAbilitiesToChoose(), 2);

    // Choosing the prerequisite opens row 2; giving it back takes row 2's
    // pick back at the next refresh.
    Record()->OnAbilityChoiceClick(1);
    EXPECT_TRUE(Grid(2)->IsEnabled());
    Record()->OnAbilityChoiceClick(2);
    EXPECT_TRUE(Grid(2)->IsSelected());
    EXPECT_EQ(Record()->GetAbilitiesToChoose(), 0);
    Record()->OnAbilityChoiceClick(1);
    EXPECT_FALSE(Grid(1)->IsSelected());
    EXPECT_FALSE(Grid(2)->IsSelected());
    EXPECT_FALSE(Grid(2)->IsEnabled());
    EXPECT_EQ(Record()->GetAbilitiesToChoose(), 2);
    EXPECT_EQ(Record()->GetChosenAbilityCount(), 0);

    // An ability held as often as allowed is not offered again.
    Record()->OnAbilityChoiceClick(0);
    ASSERT_TRUE(Grid(0)->IsSelected());
    Record()->ApplyChosenAbilities(&creature);
    EXPECT_EQ(Record()->CountAbility(&creature, "GA_SPWI101"), 1);
    Record()->ResetSpellChoicePanel(&creature);
    Record()->UpdateSpellChoicePanel(&creature);
    EXPECT_FALSE(Grid(0)->IsEnabled());
    EXPECT_TRUE(Grid(1)->IsEnabled());
    creature.SetLevellingUp(false);
}

TEST_F(RecordAbilityChoice, AbilityChoiceRowsAbsentLeaveTheGridAsItWas)
{
    OpenRecord();
    CGameSprite& creature = *Creature(0);
    CObjectSpecifier type = creature.GetAIType();
    type.SetClass(1);  // no table for the mage
    creature.SetAITypeEx(type, true, true);
    creature.SetLevellingUp(true);
    Record()->SetPanel8Mode(1);
    Record()->SetAbilitiesToChoose(1);
    Record()->ShowPopup(CScreenRecord::kSpellPanel, &creature);
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    Grid(0)->SetSpell(Spell("SPWI101"));
    Record()->UpdateSpellChoicePanel(&creature);
    EXPECT_EQ(std::string(static_cast<const char*>(Grid(0)->GetSpell().GetResRefStr())), "SPWI101");
    EXPECT_EQ(Record()->GetAbilitiesToChoose(), 1);
    creature.SetLevellingUp(false);
}

// ---- The hated race ----

class RecordHatedRace : public RecordChoice {
protected:
    void SetUp() override
    {
        RecordChoice::SetUp();
        if (HasFatalFailure())
            return;
        // Nine rows: names "Spell n", race values 100 + n, descriptions.
        std::vector<rule_tables::Row> rows;
        for (int n = 0; n < 9; n++)
            rows.push_back({"R" + std::to_string(n), std::to_string(kNames + uint32_t(n)), std::to_string(100 + n),
                            std::to_string(kNames + 100 + uint32_t(n))});
        WriteOverride("HateRace.2da", rule_tables::TwoDA("0", {"NAME", "RACE", "DESC"}, rows));
    }
    CUIControlButtonToggleRecordP16C2* Toggle(uint32_t n) const
    {
        return dynamic_cast<CUIControlButtonToggleRecordP16C2*>(Panel(16)->GetControl(n));
    }
};

TEST_F(RecordHatedRace, HatedRacePanelClearsTheRaceChoosesARowAndStopsWithSixBelow)
{
    OpenRecord();
    CGameSprite& creature = *Creature(0);
    creature.GetBaseStats().m_hatedRace = 104;
    Record()->ShowPopup(16, &creature);
    ASSERT_EQ(Record()->GetTopPanelId(), 16u);
    EXPECT_EQ(creature.GetBaseStats().m_hatedRace, 255) << "opening clears the race chosen before";
    EXPECT_EQ(Record()->GetHatedRaceRows(), 9);
    EXPECT_FALSE(Record()->IsDoneButtonEnabled(&creature));
    ASSERT_NE(Toggle(2), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(Toggle(2)->GetText())), "Spell 0");
    // A real click on the second toggle chooses row 1.
    const Place panel = rec::PanelPlace(16);
    Step();
    Idle();
    Click(panel.x + 40, panel.y + 200 + 32 + 10);
    Step();
    EXPECT_EQ(creature.GetBaseStats().m_hatedRace, 101);
    EXPECT_TRUE(Toggle(3)->IsSelected());
    EXPECT_FALSE(Toggle(2)->IsSelected());
    EXPECT_EQ(Message(16, 8), "What spell 1 does.");
    EXPECT_TRUE(Record()->IsDoneButtonEnabled(&creature));
    // The rows move down to the last six and no further.
    for (int n = 0; n < 5; n++)
        Record()->MoveHatedRaceRows(1);
    EXPECT_EQ(Record()->GetHatedRaceFirstRow(), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(Toggle(7)->GetText())), "Spell 8");
    EXPECT_FALSE(Toggle(3)->IsSelected()) << "row 1 is out of sight";
    // A drag on a bar without a track keeps the first row; with one it
    // takes its share of the rows.
    Record()->DragHatedRaceRows(40, 0);
    EXPECT_EQ(Record()->GetHatedRaceFirstRow(), 3);
    Record()->DragHatedRaceRows(0, 100);
    EXPECT_EQ(Record()->GetHatedRaceFirstRow(), 0);
    Record()->DragHatedRaceRows(50, 100);
    EXPECT_EQ(Record()->GetHatedRaceFirstRow(), 1);
}

}  // namespace record_choice_test
