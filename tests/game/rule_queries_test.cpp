// Rule queries that answer numbers and names from the fixture set.

#include <gtest/gtest.h>

#include "game/rule_fixture.h"

TEST_F(RuleTest, StartValues)
{
    Start();
    const CGameRules& rules = Rules();
    CResRef area;
    CPoint pt(-1, -2);
    rules.GetStartArea(area, pt);
    EXPECT_EQ(area.GetResRefStr(), "OSTAR1");
    EXPECT_EQ(pt, CPoint(310, 420));
    rules.GetTutorialStartArea(area, pt);
    EXPECT_EQ(area.GetResRefStr(), "OSTUT2");
    EXPECT_EQ(pt, CPoint(11, 12));
    // No START_XPOS_MP row: x stays the caller's, y is read; the name is
    // cut to 8 characters and upper-cased.
    pt = CPoint(77, 78);
    rules.GetMultiplayerStartArea(area, pt);
    EXPECT_EQ(area.GetResRefStr(), "OSTMPBOA");
    EXPECT_EQ(pt, CPoint(77, 33));

    EXPECT_EQ(rules.GetStartPosition(0), CPoint(101, 201));
    EXPECT_EQ(rules.GetStartPosition(5), CPoint(106, 206));
    EXPECT_EQ(rules.GetMultiplayerStartPosition(5), CPoint(0, 0));  // "x" and a missing row
    EXPECT_EQ(rules.GetTutorialStartPosition(1), CPoint(0, 0));

    EXPECT_EQ(rules.GetStartingReputation(0x22), 10);
    EXPECT_EQ(rules.GetStartingReputation(0x33), 44);  // 300 in 8 bits
    EXPECT_EQ(rules.GetFamiliarResref(0x11).GetResRefStr(), "FAMLG");
    EXPECT_EQ(rules.GetFamiliarResref(0x33).GetResRefStr(), "*");  // the default cell
    EXPECT_EQ(rules.GetPartyCharacter(5).GetResRefStr(), "TDMCH5");

    EXPECT_EQ(rules.GetSoundFrequency(), 600);  // the cell is 0
    EXPECT_EQ(rules.GetSoundProbability(), 40);
    EXPECT_EQ(rules.GetSoundReplayDelay(), 150);  // negative
    EXPECT_EQ(rules.GetSoundSpecialProbability(), 30);
    g_nBanterFrequency = 900;
    EXPECT_EQ(rules.GetSoundFrequency(), 900);
    g_nBanterFrequency = 600;

    const int32_t amounts[][2] = {{3, 90}, {4, 100}, {0, 0}, {-1, 100}};
    for (const auto& c : amounts)
        EXPECT_EQ(rules.GetDonationRumor(c[0]), c[1]) << c[0];
    EXPECT_EQ(rules.GetBountyChance(1), 35);
    EXPECT_EQ(rules.GetBountyChance(2), 0);
}

TEST_F(RuleTest, StartValuesOfBanterFollowTheTable)
{
    WriteOverride("BANTTIMG.2da", rule_tables::TwoDA("0", {"VALUE"}, {{"FREQUENCY", "900"}}));
    Start();
    EXPECT_EQ(Rules().GetSoundFrequency(), 900);
}

TEST_F(RuleTest, ClassSkills)
{
    Start();
    const CGameRules& rules = Rules();
    CGameSprite* pThief = Creature(Klass(4));
    CGameSprite* pDual = Creature(Klass(9, 0x4000, 0x8));  // fighter/thief, once a fighter
    CGameSprite* pMulti = Creature(Klass(9));
    CGameSprite* pFighter = Creature(Klass(2));
    EXPECT_EQ(rules.GetThiefStartPoints(*pThief), 40);
    EXPECT_EQ(rules.GetThiefLevelPoints(*pThief), 20);
    EXPECT_EQ(rules.GetThiefStartPoints(*pMulti), 30);
    EXPECT_EQ(rules.GetThiefStartPoints(*pDual), 40);  // the current class, thief
    EXPECT_EQ(rules.GetThiefStartPointsForThief(*pFighter), 40);

    struct Case {
        CGameSprite* pSprite;
        const char* pszSkill;
        uint8_t nClass;
        int32_t nPoints;
    };
    const Case cases[] = {
        {pDual, "PICK_POCKETS", 0, 100}, {pDual, "FIND_TRAPS", 0, 60},   {pMulti, "PICK_POCKETS", 0, 45},
        {pDual, "HIDE_IN_SHADOWS", 0, 0}, {pFighter, "PICK_POCKETS", 5, 50}, {pThief, "SET_TRAPS", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.GetThiefSkillPoints(*c.pSprite, c.pszSkill, c.nClass), c.nPoints) << c.pszSkill;
    EXPECT_EQ(rules.GetClassInitialSkill(*pThief, "OPEN_LOCKS"), 25);

    uint8_t nValue = 99;
    rules.GetBardSkills(1, nValue);
    EXPECT_EQ(nValue, 10);
    rules.GetBardSkills(3, nValue);
    EXPECT_EQ(nValue, 44);
    rules.GetBardSkills(2, nValue);
    EXPECT_EQ(nValue, 0);
    rules.GetRangerSkills(3, nValue);
    EXPECT_EQ(nValue, 30);

    EXPECT_EQ(rules.GetTrapLimit(*pDual), 7);
    EXPECT_EQ(rules.GetTrapLimit(*pFighter), 2);
    EXPECT_EQ(rules.GetLimit("CELESTIAL"), 1);
    EXPECT_EQ(rules.GetLimit("OTHER"), 0);
}

TEST_F(RuleTest, CombatValues)
{
    Start();
    const CGameRules& rules = Rules();
    int32_t out[8];
    std::fill(out, out + 8, -99);
    rules.GetWeaponStyleBonus(113, 2, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7]);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(out[i], i + 1);
    int32_t nSpeed = -99;
    rules.GetWeaponStyleBonus(111, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nSpeed, nullptr);
    EXPECT_EQ(nSpeed, 17);
    rules.GetWeaponStyleBonus(115, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nSpeed, nullptr);
    EXPECT_EQ(nSpeed, 0);

    EXPECT_EQ(rules.GetClassThac0Bonus(*Creature(Klass(2))), 3);
    EXPECT_EQ(rules.GetRaceThac0Bonus(1, 1), 2);
    EXPECT_EQ(rules.GetRaceThac0Bonus(1, 2), -1);
    EXPECT_EQ(rules.GetsProficiencyAttacks(20, 0x4000), 0);
    EXPECT_EQ(rules.GetsProficiencyAttacks(2, 0x4000), 1);
    EXPECT_EQ(rules.GetsProficiencyAttacks(4, 0x4000), 1);  // no row: "*" differs from "0"
    EXPECT_EQ(rules.GetUnarmedDivisor(20, 0x4000), 3);
    EXPECT_EQ(rules.GetZeroSkillThac0(2, 0x4000), -4);
    EXPECT_EQ(rules.GetMonkFistItem(1), "KNUCK1");
    EXPECT_EQ(rules.GetMonkFistItem(0), "*");
    EXPECT_EQ(rules.GetMonkFistItem(3), "*");

    struct Case {
        uint8_t nClass, nFirst, nSecond;
        int32_t bCombine, nProficiency;
        uint32_t nKit;
        uint16_t nResult;
    };
    const Case cases[] = {
        {2, 2, 2, 0, 89, 0x4000, 5},   {2, 2, 2, 0, 89, 0x1, 3},     {2, 2, 2, 0, 91, 0x4000, 0},
        {9, 2, 4, 0, 89, 0x4000, 5},   {9, 2, 4, 1, 89, 0x4000, 0},  {7, 2, 1, 1, 89, 0x4000, 5},
        {7, 1, 2, 1, 89, 0x4000, 5},   {4, 4, 4, 0, 90, 0x4000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.GetMaxProficiency(c.nClass, c.nFirst, c.nSecond, c.bCombine, c.nProficiency, c.nKit), c.nResult)
            << int(c.nClass) << "/" << int(c.nFirst) << "/" << int(c.nSecond) << "/" << c.bCombine;
    }

    CObjectSpecifier paladin, fighter;
    paladin.SetClass(6), fighter.SetClass(2);
    CDerivedStats stats;
    const uint8_t levels[3] = {7, 0, 0};
    stats.m_level1 = levels[0], stats.m_level2 = levels[1], stats.m_level3 = levels[2];
    EXPECT_EQ(CGameRules::GetWarriorAttackBonus(paladin, stats), 14);
    EXPECT_EQ(CGameRules::GetWarriorAttackBonus(fighter, stats), 0);
}

TEST_F(RuleTest, CreationRules)
{
    Start();
    const CGameRules& rules = Rules();
    EXPECT_EQ(CGameRules::GetPriestSpellResref(3, 0).GetResRefStr(), "SPPR301");
    EXPECT_EQ(CGameRules::GetWizardSpellResref(1, 49).GetResRefStr(), "SPWI150");
    EXPECT_FALSE(CGameRules::GetWizardSpellResref(1, 50).IsValid());
    EXPECT_FALSE(CGameRules::GetWizardSpellResref(1, -1).IsValid());
    // Levels that would not fit the name give none.
    EXPECT_FALSE(CGameRules::GetWizardSpellResref(10, 0).IsValid());
    EXPECT_FALSE(CGameRules::GetPriestSpellResref(-1, 0).IsValid());
    EXPECT_FALSE(CGameRules::GetPriestSpellResref(123456, 0).IsValid());

    EXPECT_EQ(rules.IsHiddenSpell("SPWI101"), 1);
    EXPECT_EQ(rules.IsHiddenSpell("SPPR101"), 0);
    EXPECT_EQ(rules.IsFinalSpell("SPPR101"), 1);
    EXPECT_EQ(rules.IsClassRaceAllowed(20, 2), 0);
    EXPECT_EQ(rules.IsClassRaceAllowed(20, 1), 1);
    EXPECT_EQ(rules.IsClassRaceAllowed(19, 1), 0);
    EXPECT_EQ(CGameRules::GetSchoolKey(0), "0x00000000");
    EXPECT_EQ(CGameRules::GetSchoolKey(0x4000), "0x00004000");
    EXPECT_EQ(rules.IsMageSchoolAllowed(0x40, 1), 1);
    EXPECT_EQ(rules.IsMageSchoolAllowed(0x4000, 1), 0);
    EXPECT_EQ(rules.GetAlignmentTableValue(2, 0x11, 0x4000), 1);
    EXPECT_EQ(rules.GetAlignmentTableValue(6, 0x22, 0x4000), 0);  // "x"
    EXPECT_EQ(rules.GetAlignmentTableValue(2, 0x14, 0x4000), 0);

    const int32_t allowed[][3] = {{0x14, 0x11, 0}, {0x20, 0x12, 1}, {0x01, 0x33, 0}, {0x08, 0x22, 0},
                                  {0x3F, 0x44, 1}, {0x02, 0x11, 1}};
    for (const auto& c : allowed)
        EXPECT_EQ(CGameRules::IsAlignmentAllowed(c[0], uint8_t(c[1])), c[2]) << c[0] << "/" << c[1];

    uint8_t s[6] = {9, 9, 9, 9, 9, 9};
    rules.GetDualClassScoreRequirements(2, 0x4000, s[0], s[1], s[2], s[3], s[4], s[5]);
    EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{15, 0, 0, 0, 0, 0}));
    rules.GetDualClassDestRequirements(4, 0x4000, s[0], s[1], s[2], s[3], s[4], s[5]);
    EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{0, 17, 0, 0, 0, 3}));

    const uint8_t pairs[][3] = {{4, 1, 13}, {1, 11, 0}, {12, 3, 18}, {12, 2, 0}, {0, 2, 0}, {2, 11, 16}};
    for (const auto& c : pairs) {
        uint8_t nCombined = 0xEE;
        EXPECT_EQ(CGameRules::GetMultiClassId(c[0], c[1], nCombined), c[2] != 0 ? 1 : 0);
        EXPECT_EQ(nCombined, c[2] != 0 ? c[2] : 0xEE);
    }

    EXPECT_EQ(rules.GetCharacterSound("default", 1, 2), 11);
    EXPECT_EQ(rules.GetCharacterSound("DEFAULT", 0, 1), 20);
    EXPECT_EQ(rules.GetCharacterSound("MALE", 5, 1), 0);  // no row: the default cell
}

TEST_F(RuleTest, CreationRulesCharacterSoundOfAnUnknownVoiceSet)
{
    WriteOverride("VOXSEL.wav", "RIFF");
    WriteOverride("VOX*.wav", "RIFF");
    Start();
    EXPECT_EQ(Rules().GetCharacterSound("VOX", 0, 1), 0);   // VOX + "SEL" exists
    EXPECT_EQ(Rules().GetCharacterSound("VOX", 1, 1), -1);  // VOXATK does not
    EXPECT_EQ(Rules().GetCharacterSound("VOX", 2, 1), -1);  // ends in "*"
}

TEST_F(RuleTest, ItemRules)
{
    Start();
    const CGameRules& rules = Rules();
    EXPECT_EQ(rules.GetTakeSound(12).GetResRefStr(), "GAM_T12");
    EXPECT_EQ(rules.GetDropSound(12).GetResRefStr(), "GAM_D12");
    EXPECT_EQ(rules.GetItemTypeSlot(12), 3);
    EXPECT_EQ(rules.GetTakeSound(13).GetResRefStr(), "*");
    EXPECT_EQ(rules.GetItemUseUser("halberd"), "ORVANTH");
    EXPECT_EQ(rules.GetItemUseStrref("HALBERD"), 400);
    EXPECT_EQ(rules.GetItemUseFlag("HALBERD"), 1);
    EXPECT_EQ(rules.GetItemUseUser("PAVISE9"), "7");
    EXPECT_EQ(rules.GetItemUseStrref("PAVISE9"), 7);
    const int32_t slots[][2] = {{0, 1}, {2, 5}, {3, 9}, {-1, 9}};
    for (const auto& c : slots)
        EXPECT_EQ(rules.GetStealSlotFlag(c[0]), c[1]) << c[0];
}
