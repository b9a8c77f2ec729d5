// Saving throws, THAC0, backstab and thief-skill modifiers.

#include <gtest/gtest.h>

#include "game/ObjectTable.h"
#include "game/character_fixture.h"

class SavingThrowTest : public CharacterRuleTest {};
class Thac0Test : public CharacterRuleTest {};
class BackstabTest : public CharacterRuleTest {};
class ThiefSkillTest : public CharacterRuleTest {};

// Save tables: cell = base - level; SPELL bases: SaveWar 17, SaveWiz 12,
// SavePrs 15, SaveRog 15, SaveMONK 14; SaveWar DEATH 25. SaveCnDH SPELL: 5
// at 18, 15 at 19; SaveCnG SPELL 4 at 18.
TEST_F(SavingThrowTest, SavesOverClassesRacesAndConstitutions)
{
    Start();
    const struct {
        uint8_t nClass, nRace;
        CDerivedStats stats;
        uint8_t nConstitution;
        const char* pszSave;
        int32_t nSave;
    } cases[] = {
        {2, 1, Levels(5), 18, "SPELL", 12},        {6, 1, Levels(5), 18, "SPELL", 10},  // paladin -2
        {12, 1, Levels(5), 18, "SPELL", 12},       {20, 1, Levels(5), 18, "SPELL", 9},  // monk
        {19, 1, Levels(5), 18, "SPELL", 7},        {11, 1, Levels(5), 18, "SPELL", 10},
        {5, 1, Levels(5), 18, "SPELL", 10},        {0, 1, Levels(5), 18, "SPELL", 12},  // part 2
        {10, 1, Levels(5, 3, 4), 10, "SPELL", 9},  // 12, 9 and 11
        {2, 4, Levels(5), 18, "SPELL", 7},         {1, 5, Levels(1), 19, "SPELL", 0},  // below 0
        {2, 6, Levels(5), 18, "SPELL", 8},         {2, 2, Levels(5), 18, "SPELL", 12},
        {2, 1, Levels(1), 10, "DEATH", 20},        // 24 above 20
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetSavingThrow(Type(c.nClass, c.nRace), c.stats, c.nConstitution, c.pszSave), c.nSave)
            << int(c.nClass) << " race " << int(c.nRace);
}

TEST_F(SavingThrowTest, DualClassedSavesUseTheFormerClassOnlyWhenItCountsAgain)
{
    Start();
    // Former fighters (0x8) now mages: fighter 9 gives 8; mage 3 gives 9,
    // mage 10 gives 2.
    const uint8_t behind[3] = {9, 3, 0}, ahead[3] = {9, 10, 0};
    CGameSprite* pBehind = Creature(7, 0x8, behind);
    CGameSprite* pAhead = Creature(7, 0x8, ahead);
    EXPECT_EQ(Rules().GetSavingThrow(pBehind->GetAIType(), pBehind->GetActiveStats(), 10, "SPELL"), 9);
    EXPECT_EQ(Rules().GetSavingThrow(pAhead->GetAIType(), pAhead->GetActiveStats(), 10, "SPELL"), 2);
    EXPECT_EQ(Rules().GetCreatureThac0(pBehind->GetAIType(), pBehind->GetActiveStats()), 24 - 3);
    EXPECT_EQ(Rules().GetCreatureThac0(pAhead->GetAIType(), pAhead->GetActiveStats()), 21 - 9);
}

// THAC0: FIGHTER 21 - level, MAGE 24 -, THIEF 23 -, MONK 10 -; clasTHAC
// gives the fighter 3, the monk nothing.
TEST_F(Thac0Test, ClassBonusOnlyForACreatureThatResolves)
{
    Start();
    const uint8_t fighter[3] = {5, 0, 0}, monk[3] = {15, 0, 0};
    CObjectSpecifier liveFighter = Creature(2, 0, fighter)->GetAIType();
    CObjectSpecifier liveMonk = Creature(20, 0, monk)->GetAIType();
    CGameSprite* pGone = Creature(20, 0, monk);
    CObjectSpecifier staleMonk = pGone->GetAIType();
    ASSERT_EQ(CObjectTable::Delete(pGone->GetId()), 0);
    delete pGone;
    const struct {
        CObjectSpecifier type;
        CDerivedStats stats;
        int32_t nThac0;
    } cases[] = {
        {Type(2), Levels(5), 16},       {liveFighter, Levels(5), 19},
        {liveMonk, Levels(15), 0},      // -5 clamped
        {staleMonk, Levels(15), -5},    // no bonus, no clamp
        {Type(10), Levels(5, 3, 4), 16}, {Type(0), Levels(5), 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetCreatureThac0(c.type, c.stats), c.nThac0) << int(c.type.GetClass());
}

// Backstab: THIEF 1 + (level + 3) / 4, ASSASIN one more, FIGHTER 0, default 1.
TEST_F(BackstabTest, BackstabOverClassesAndKits)
{
    Start();
    const struct {
        uint8_t nClass;
        CDerivedStats stats;
        uint32_t nKit;
        int32_t nMultiplier;
    } cases[] = {
        {4, Levels(5), 0x4000, 3},   {4, Levels(5), 0x40000, 4},  {4, Levels(13), 0x4000, 5},
        {9, Levels(5, 9), 0x40000, 4},  // parts read under their own keys
        {0, Levels(5), 0x4000, 1},      // the empty key: the default cell
        {1, Levels(5), 0x4000, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetBackstabMultiplier(Type(c.nClass), c.stats, c.nKit), c.nMultiplier) << int(c.nClass);

    // Former thieves (0x40) now fighters: the thief row counts again only
    // once the fighter part passed it.
    const uint8_t ahead[3] = {10, 9, 0}, behind[3] = {3, 9, 0};
    CGameSprite* pAhead = Creature(9, 0x40, ahead);
    CGameSprite* pBehind = Creature(9, 0x40, behind);
    EXPECT_EQ(Rules().GetBackstabMultiplier(pAhead->GetAIType(), pAhead->GetActiveStats(), 0x40000), 4);
    EXPECT_EQ(Rules().GetBackstabMultiplier(pBehind->GetAIType(), pBehind->GetActiveStats(), 0x40000), 0);
}

// thiefscl weights: THIEF pick pockets 100, find traps 10; BARD pick pockets
// 50. SKillRac ELF 5 -5 0 5 10 0 0, DWARF open locks 10 and find traps "x";
// SkillDex 18: 10 5 5 10 10 0 0.
TEST_F(ThiefSkillTest, ModifiersWeighRaceDexterityAndBonus)
{
    Start();
    const struct {
        uint8_t nClass, nRace;
        int32_t nDexterity, nPickBonus;
        int32_t modifiers[7];
    } cases[] = {
        {4, 2, 18, 0, {15, 0, 0, 0, 0, 0, 0}},
        {4, 4, 16, 0, {0, 0, 1, 0, 0, 0, 0}},   // find traps keeps open locks' 10
        {5, 1, 16, 25, {12, 0, 0, 0, 0, 0, 0}}, // 50 x 25 / 100
        {5, 1, 16, -25, {-12, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const uint8_t levels[3] = {1, 0, 0};
        CObjectSpecifier type = Creature(c.nClass, 0, levels, 0x4000, c.nRace)->GetAIType();
        CDerivedStats stats = Levels(1);
        stats.SetStat(40, c.nDexterity);
        stats.SetStat(179, c.nPickBonus);
        int32_t modifiers[7];
        Rules().GetThiefSkillModifiers(type, stats, modifiers);
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(modifiers[i], c.modifiers[i]) << int(c.nClass) << " race " << int(c.nRace) << " skill " << i;
    }
}

TEST_F(ThiefSkillTest, AppliedModifiersStopAtZero)
{
    Start();
    const uint8_t levels[3] = {1, 0, 0};
    CObjectSpecifier bard = Creature(5, 0, levels)->GetAIType();
    CDerivedStats stats = Levels(1);
    stats.SetStat(40, 16);
    stats.SetStat(179, -60);  // pick pockets -30
    int16_t skills[7] = {20, 5, 5, 5, 5, 5, 5};
    Rules().ApplyThiefSkillModifiers(bard, stats, skills);
    const int16_t applied[7] = {0, 5, 5, 5, 5, 5, 5};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(skills[i], applied[i]) << i;

    // A creature that is not in the game: nothing is computed or added.
    int32_t modifiers[7] = {77, 77, 77, 77, 77, 77, 77};
    Rules().GetThiefSkillModifiers(Type(5), stats, modifiers);
    EXPECT_EQ(modifiers[0], 77);
    Rules().ApplyThiefSkillModifiers(Type(5), stats, skills);
    EXPECT_EQ(skills[1], 5);
    uint8_t zeroed[7] = {1, 2, 3, 4, 5, 6, 7};
    CGameRules::ZeroThiefSkills(bard, stats, zeroed);
    for (uint8_t n : zeroed)
        EXPECT_EQ(n, 0);
}
