// Spell slots, experience levels, the experience cap, lore and auto-picked
// spells.

#include <gtest/gtest.h>

#include "game/character_fixture.h"

class SpellSlotsTest : public CharacterRuleTest {};
class ExperienceTest : public CharacterRuleTest {};
class LoreTest : public CharacterRuleTest {};

// MxSplPrs 1: 1 0; MxSplDru 1: 2; MxSplPal 9: 1; MxSplRan 8: 1, 9: 3;
// MxSplWIS 16: 1, 18: 2.
TEST_F(SpellSlotsTest, PriestSlotsAndTheWisdomBonus)
{
    Start();
    const uint8_t paladin[3] = {9, 0, 0};
    CObjectSpecifier inquisitor = Creature(6, 0, paladin, 0x10)->GetAIType();
    CObjectSpecifier cavalier = Creature(6, 0, paladin, 0x8)->GetAIType();
    const struct {
        CObjectSpecifier type;
        CDerivedStats stats;
        int32_t nWisdom, nSpellLevel;
        int32_t nSpells, nBonus;
    } cases[] = {
        {Type(3), Levels(1), 16, 1, 1, 1},
        {Type(18), Levels(1, 8), 16, 1, 1, 1},  // the ranger's 1 is not above 1 + 1
        {Type(18), Levels(1, 9), 16, 1, 3, 0},  // the ranger's 3 is
        {Type(11), Levels(1), 18, 1, 2, 2},
        {Type(3), Levels(1), 18, 2, 0, 0},
        {Type(2), Levels(9), 18, 1, 0, 0},
        {Type(6), Levels(9), 18, 1, 1, 0},
        {inquisitor, Levels(9), 18, 1, 0, 0},
        {cavalier, Levels(9), 18, 1, 1, 0},
    };
    for (const auto& c : cases) {
        CDerivedStats stats = c.stats;
        stats.SetStat(39, c.nWisdom);
        int32_t nBonus = -5;
        EXPECT_EQ(Rules().GetMaxPriestSpells(c.type, stats, c.nSpellLevel, nBonus), c.nSpells)
            << int(c.type.GetClass()) << " kit of id " << c.type.GetInstance();
        EXPECT_EQ(nBonus, c.nBonus) << int(c.type.GetClass());
    }
}

// Level 5: MxSplWiz 4 2 1; MxSplSRC 5 3; MXSPLDD 6 "x"; MxSplBrd 2 1.
TEST_F(SpellSlotsTest, WizardSlotsOfSpecialistsAndSorcerers)
{
    Start();
    // Dual-classed fighter/mages at mage level 5: former mage (0x10) and
    // former fighter (0x8); the former class counts again in both.
    const uint8_t formerMage[3] = {6, 5, 0}, formerFighter[3] = {4, 5, 0};
    CObjectSpecifier wasMage = Creature(7, 0x10, formerMage)->GetAIType();
    CObjectSpecifier wasFighter = Creature(7, 0x8, formerFighter)->GetAIType();
    const struct {
        CObjectSpecifier type;
        CDerivedStats stats;
        uint32_t nKit;
        int32_t nSpellLevel, nSpells;
    } cases[] = {
        {Type(1), Levels(5), 0x4000, 1, 4},      {Type(1), Levels(5), 0x40, 1, 5},
        {Type(1), Levels(5), 0x40, 4, 0},        {Type(19), Levels(5), 0x4000, 1, 5},
        {Type(19), Levels(5), 0x4000 | 35, 1, 7}, {Type(19), Levels(5), 0x4000 | 35, 2, 4},  // "x" keeps 3
        {Type(5), Levels(5), 0x40, 1, 2},        {Type(7), Levels(5, 5), 0x4000, 1, 4},
        {wasMage, Levels(6, 5), 0x40, 1, 5},     {wasFighter, Levels(4, 5), 0x40, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetMaxWizardSpells(c.type, c.stats, c.nKit, c.nSpellLevel), c.nSpells)
            << int(c.type.GetClass()) << " kit " << std::hex << c.nKit;
}

// XPLevel: THIEF 0 1250 2500 5000 10000 20000 40000 70000 -1 200000;
// FIGHTER 0 2000 4000 8000 ... 500000 (ten levels); MAGE 0 2500 5000 only.
TEST_F(ExperienceTest, LevelsFollowTheExperienceTable)
{
    Start();
    const struct {
        uint8_t nClass, nLevel;
        uint32_t nXP;
        uint8_t nReached;
    } cases[] = {
        {4, 4, 10000, 5},    {4, 4, 9999, 4},     {4, 4, 1000000, 8},  // -1 ends the row
        {1, 1, 1000000, 3},  // the row has no fourth cell
        {2, 1, 600000, 10},  // no eleventh column
        {4, 6, 0, 6},        // never lower
        {2, 1, 0xFFFFFFFF, 10},
    };
    for (const auto& c : cases) {
        CDerivedStats stats = Levels(c.nLevel);
        stats.m_xp = c.nXP;
        Rules().AdvanceClassLevel(c.nClass, c.nClass, c.nClass, c.nClass, stats);
        EXPECT_EQ(stats.GetClassLevel(c.nClass, c.nClass), c.nReached) << int(c.nClass) << " " << c.nXP;
    }

    // A fighter/mage shares its experience; a dual-classed one gives it all
    // to its current class.
    CDerivedStats stats = Levels(1, 1);
    stats.m_xp = 8000;
    Rules().UpdateClassLevels(Type(7), stats);
    EXPECT_EQ(stats.GetClassLevel(7, 2), 3);
    EXPECT_EQ(stats.GetClassLevel(7, 1), 2);
    const uint8_t levels[3] = {9, 1, 0};
    CGameSprite* pDual = Creature(7, 0x8, levels);
    stats = Levels(9, 1);
    stats.m_xp = 5000;
    Rules().UpdateClassLevels(pDual->GetAIType(), stats);
    EXPECT_EQ(stats.GetClassLevel(7, 2), 9);
    EXPECT_EQ(stats.GetClassLevel(7, 1), 3);

    EXPECT_EQ(Rules().GetXPForLevel(7, 2), 0);
    EXPECT_EQ(Rules().GetXPForLevel(2, 3), 4000);
    EXPECT_EQ(Rules().GetXPForLevelByName("THIEF", 5), 10000);
    EXPECT_EQ(Rules().GetPriestSpellTableValue(1), 11);
    EXPECT_EQ(Rules().GetPriestSpellTableValue(-1), 7);
    EXPECT_EQ(Rules().GetPriestSpellTableValue(2), 0);  // "x"
}

TEST_F(ExperienceTest, SearchStopsWithoutARowOrATable)
{
    // A row that is missing reads the default cell 0 at every level.
    WriteOverride("XPLevel.2da", rule_tables::TwoDA("0", {"1", "2"}, {{"FIGHTER", "0", "2000"}}));
    Start();
    CDerivedStats stats = Levels(1);
    Rules().AdvanceClassLevel(3, 3, 3, 3, stats);
    EXPECT_EQ(stats.GetClassLevel(3, 3), 255);
}

TEST_F(ExperienceTest, SearchReturnsWithoutTables)
{
    RemoveTables();
    Start();
    CDerivedStats stats = Levels(4);
    stats.m_xp = 1000000;
    Rules().UpdateClassLevels(Type(4), stats);
    EXPECT_EQ(stats.GetClassLevel(4, 4), 4);
}

// xpcap: FIGHTER 3000000, MAGE -1, THIEF 100000.
TEST_F(ExperienceTest, CapIsTheLowerOfClassAndGameUnsigned)
{
    Start();
    const uint8_t levels[3] = {10, 9, 0};
    CObjectSpecifier dual = Creature(9, 0x40, levels)->GetAIType();  // now a fighter
    const struct {
        CObjectSpecifier type;
        int32_t nGameCap;
        uint32_t nCap;
    } cases[] = {
        {Type(0), 161000, 161000},    {Type(21), 161000, 161000},   {Type(2), 161000, 161000},
        {Type(4), 161000, 100000},    {Type(1), 161000, 161000},    {Type(2), 5000000, 3000000},
        {Type(1), 5000000, 5000000},  {Type(0), 5000000, 5000000},  {dual, 5000000, 3000000},
        {Type(1), -1, 0xFFFFFFFF},
    };
    EXPECT_EQ(g_nExperienceCap, 161000);
    for (const auto& c : cases) {
        g_nExperienceCap = c.nGameCap;
        EXPECT_EQ(Rules().GetXPCap(c.type), c.nCap) << int(c.type.GetClass()) << " " << c.nGameCap;
    }
    g_nExperienceCap = 161000;
}

// The start table's START_XP_CAP (170500) is the game's cap that the
// experience rules apply; no one sets it by hand.
TEST_F(ExperienceTest, XpCapFromStartTableReachesTheExperienceRules)
{
    Start();
    EXPECT_EQ(Rules().GetXPCap(Type(2)), 161000u);  // before any start table
    m_pGame->LoadStartTable("STARTARE");
    EXPECT_EQ(Rules().GetXPCap(Type(2)), 170500u);  // below the fighter's own 3000000
    EXPECT_EQ(Rules().GetXPCap(Type(4)), 100000u);  // the thief's own is lower
    EXPECT_EQ(Rules().GetXPCap(Type(0)), 170500u);
    CVisGame::SetStartExperience(89000);
    CVisGame::SetStartExperienceCap(161000);
}

// Lore RATE: FIGHTER 1, MAGE 3, THIEF 2, BARD 1, CLERIC -2.
TEST_F(LoreTest, LoreOverClassesWithTheBladesHalfAndTheCap)
{
    Start();
    const uint8_t bard[3] = {101, 0, 0}, ahead[3] = {10, 9, 0}, behind[3] = {3, 9, 0};
    CObjectSpecifier blade = Creature(5, 0, bard, 0x200000)->GetAIType();
    CObjectSpecifier dualAhead = Creature(9, 0x40, ahead)->GetAIType();
    CObjectSpecifier dualBehind = Creature(9, 0x40, behind)->GetAIType();
    const struct {
        CObjectSpecifier type;
        CDerivedStats stats;
        uint8_t nLore;
    } cases[] = {
        {Type(5), Levels(101), 101}, {blade, Levels(101), 50},   {Type(5), Levels(255), 250},
        {Type(10), Levels(5, 3, 4), 9}, {Type(3), Levels(5), 0},
        {dualAhead, Levels(10, 9), 18}, {dualBehind, Levels(3, 9), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetLore(c.type, c.stats), c.nLore) << int(c.type.GetClass());
    EXPECT_EQ(Rules().GetLoreBonus(18, 16), 15);
}

// SplAutoP: cell (column x, row y) is "APL<x+1>R<y>", three rows, default
// "NOPICK".
TEST_F(SpellSlotsTest, AutoPickedSpellClampsLevelAndIndex)
{
    Start();
    const struct {
        uint8_t nLevel, nIndex;
        const char* pszSpell;
    } cases[] = {{0, 0, "APL1R0"}, {12, 1, "APL9R1"}, {3, 2, "APL3R2"}, {3, 3, "NOPICK"}, {5, 200, "NOPICK"}};
    for (const auto& c : cases) {
        CResRef resRef;
        Rules().GetAutoPickSpell(resRef, c.nLevel, c.nIndex);
        EXPECT_EQ(resRef.GetResRefStr(), c.pszSpell) << int(c.nLevel) << " " << int(c.nIndex);
    }
}
