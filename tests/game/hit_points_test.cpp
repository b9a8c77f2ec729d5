// Hit points, the constitution bonus and starting gold.

#include <gtest/gtest.h>

#include <set>

#include "foundation/Numeric.h"
#include "game/character_fixture.h"

class HitPointsTest : public CharacterRuleTest {};

// HPCLASS: FIGHTER VIGWAR (d10, levels 10-12 fixed 3), BERSERKER VIGBRS
// (d12), MAGE VIGWIZ (d4, fixed 2 from 10), THIEF VIGROG (d6), CLERIC VIGPRS
// (sides 0).
TEST_F(HitPointsTest, HitPointsAreMaximisedAtLevelOneAndOnEasyDifficulties)
{
    Start();
    const CGameRules& rules = Rules();
    CDerivedStats none = Levels(0);
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(2), none, Levels(1), 10), 10);
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(3), none, Levels(1), 10), 8);  // sides 0 count as 8
    CDerivedStats berserker = Levels(1);
    berserker.SetStat(152, 0x1);  // a single class reads its kit's table
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(2), none, berserker, 10), 12);

    CGameOptions& options = m_pGame->GetOptions();
    for (int32_t nMultiplier : {-50, -25}) {
        options.m_nDifficultyMultiplier = nMultiplier;
        CDerivedStats old = Levels(1);
        EXPECT_EQ(rules.GetLevelUpHitPoints(Type(2), old, Levels(3), 10), 20) << nMultiplier;
    }
    // A level without dice gives its modifier, maximised or not.
    CDerivedStats nine = Levels(9);
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(2), nine, Levels(10), 10), 3);
    options.m_nDifficultyMultiplier = 0;
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(2), nine, Levels(10), 10), 3);

    // In a session the session's multiplier counts.
    options.m_nMPDifficultyMultiplier = -25;
    std::set<int32_t> rolls;
    for (uint32_t nSeed = 1; nSeed <= 20; nSeed++) {
        SeedRandom(nSeed);
        rolls.insert(CGameRules::RollHitDice(10, 1, 2, 0, 0));
    }
    EXPECT_GT(rolls.size(), 1u);
    OpenSession(0);
    EXPECT_EQ(CGameRules::RollHitDice(10, 1, 2, 0, 0), 10);
    options.m_nMPDifficultyMultiplier = 0;
    options.m_nDifficultyMultiplier = -50;
    EXPECT_NE(CGameRules::RollHitDice(10, 3, 2, 0, 0), 30);
}

TEST_F(HitPointsTest, HitDiceTakeTheHigherOfTwoRollsRaisedToTheMinimum)
{
    Start();
    int32_t nBonus = -1, nMinRoll = -1;
    Rules().GetConHitPointBonus(2, 22, nBonus, nMinRoll);
    EXPECT_EQ(nBonus, 8);
    EXPECT_EQ(nMinRoll, 3);
    std::set<int32_t> floored, plain;
    for (uint32_t nSeed = 1; nSeed <= 300; nSeed++) {
        SeedRandom(nSeed);
        floored.insert(CGameRules::RollHitDice(10, 1, 2, nMinRoll, 99));
        SeedRandom(nSeed);
        plain.insert(CGameRules::RollHitDice(10, 1, 2, 0, 99));
    }
    EXPECT_EQ(*floored.begin(), 3);
    EXPECT_EQ(*floored.rbegin(), 10);
    EXPECT_LT(*plain.begin(), 3);
    // Dice ignore the modifier; without dice it is the whole result.
    EXPECT_EQ(CGameRules::RollHitDice(10, 2, 1, 0, 7), 20);
    EXPECT_EQ(CGameRules::RollHitDice(10, 0, 5, 0, 7), 7);
    EXPECT_EQ(CGameRules::RollHitDice(0, 2, 1, 0, 7), 16);
}

TEST_F(HitPointsTest, HitPointsOfMultiClassParts)
{
    Start();
    const CGameRules& rules = Rules();
    // A new fighter/mage: (10 + 4) / 2.
    CDerivedStats none = Levels(0, 0);
    EXPECT_EQ(rules.GetLevelUpHitPoints(Type(7), none, Levels(1, 1), 10), 7);

    // Each part's level gives at least 1 after the division by 3.
    for (uint32_t nSeed = 1; nSeed <= 30; nSeed++) {
        SeedRandom(nSeed);
        CDerivedStats old = Levels(4, 4, 4);
        int32_t n = rules.GetLevelUpHitPoints(Type(10), old, Levels(5, 5, 5), 10);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 3 + 1 + 2);
    }
    C2DArray table;
    CResRef resRef;
    resRef = "VIGWIZ";
    table.Load(resRef);
    EXPECT_EQ(CGameRules::RollLevelHitPoints(table, 1, 4, 0, 5), 3);  // d4 / 5 is 0 each level
    EXPECT_EQ(CGameRules::RollLevelHitPoints(table, 4, 4, 0, 1), 0);
    SeedRandom(7);
    int32_t nByOne = CGameRules::RollLevelHitPoints(table, 1, 4, 0, 1);
    SeedRandom(7);
    EXPECT_EQ(CGameRules::RollLevelHitPoints(table, 1, 4, 0, 0), nByOne);  // a divisor of 0 counts as 1
}

TEST_F(HitPointsTest, DualClassedHitPointsStartAboveTheFormerClass)
{
    Start();
    // Former fighter (0x8) of level 9, now a mage; VIGWIZ level 10 gives 2.
    const uint8_t levels[3] = {9, 5, 0};
    CObjectSpecifier type = Creature(7, 0x8, levels)->GetAIType();
    const struct {
        uint8_t nOld, nNew;
        int32_t nHitPoints;
    } cases[] = {{5, 6, 0}, {9, 10, 2}, {7, 10, 2}};
    for (const auto& c : cases) {
        CDerivedStats old = Levels(9, c.nOld);
        EXPECT_EQ(Rules().GetLevelUpHitPoints(type, old, Levels(9, c.nNew), 10), c.nHitPoints) << int(c.nOld);
        EXPECT_EQ(old.GetClassLevel(7, 1), c.nOld);
    }
}

// HPCONBon: WARRIOR con - 14 from 15; OTHER 1 at 16, 2 from 17.
TEST_F(HitPointsTest, ConstitutionHitPointBonus)
{
    Start();
    const CGameRules& rules = Rules();
    EXPECT_EQ(rules.GetCreatureConHitPointBonus(Type(2), Levels(12), 16), 18);       // min(12, 9) x 2
    EXPECT_EQ(rules.GetCreatureConHitPointBonus(Type(7), Levels(12, 11), 16), 18);   // min(23, 18) x 2 / 2
    EXPECT_EQ(rules.GetCreatureConHitPointBonus(Type(1), Levels(12), 16), 10);       // min(12, 10) x 1
    EXPECT_EQ(rules.GetCreatureConHitPointBonus(Type(13), Levels(3, 2), 17), 5);     // 5 x 2 / 2
    EXPECT_EQ(rules.GetCreatureConHitPointBonus(Type(0), Levels(12), 16), 0);

    // Former fighters (0x8) now mages, constitution 17: fighter 3, mage 2.
    const struct {
        uint8_t nFighter, nMage;
        int32_t nBonus;
    } duals[] = {
        {5, 8, 5 * 3 + (8 - 5) * 2},  // the former class counts again
        {5, 3, 5 * 3},                // it does not
        {9, 12, 9 * 3},               // the former class reached its cap
    };
    for (const auto& c : duals) {
        const uint8_t levels[3] = {c.nFighter, c.nMage, 0};
        CGameSprite* pSprite = Creature(7, 0x8, levels);
        EXPECT_EQ(rules.GetCreatureConHitPointBonus(pSprite->GetAIType(), pSprite->GetActiveStats(), 17), c.nBonus)
            << int(c.nFighter) << "/" << int(c.nMage);
    }
    EXPECT_EQ(rules.GetConBonusColumn(18), 118);
}

// StrtGold: FIGHTER sides 0, 2 rolls, modifier 5, x 10; THIEF 2d6 x 10.
TEST_F(HitPointsTest, DiceAndStartingGold)
{
    Start();
    std::set<int32_t> sums;
    for (uint32_t nSeed = 1; nSeed <= 200; nSeed++) {
        SeedRandom(nSeed);
        int32_t n = CGameRules::RollDice(6, 3, 0, 10);
        EXPECT_TRUE(n >= 30 && n <= 180 && n % 10 == 0) << n;
        sums.insert(n);
    }
    EXPECT_GT(sums.size(), 10u);
    EXPECT_EQ(CGameRules::RollDice(6, 0, 3, 10), 0);
    EXPECT_EQ(CGameRules::RollDice(0, 3, 2, 10), 60);  // a die without faces counts 0

    const uint8_t levels[3] = {1, 0, 0};
    EXPECT_EQ(Rules().RollStartingGold(*Creature(2, 0, levels)), 100);
    SeedRandom(3);
    int32_t nGold = Rules().RollStartingGold(*Creature(4, 0, levels));
    EXPECT_TRUE(nGold >= 20 && nGold <= 120 && nGold % 10 == 0) << nGold;
}
