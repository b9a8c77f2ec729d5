// Level-up abilities and proficiency slots.

#include <gtest/gtest.h>

#include "game/LevelUpAbility.h"
#include "game/ObjectList.h"
#include "game/character_fixture.h"
#include "screens/record/ScreenRecord.h"

class LevelUpTest : public CharacterRuleTest {
protected:
    uint8_t Flags() const { return m_pApp->GetRecordScreen()->GetLevelUpAbilityFlags(); }
};

// LUNumAb: FIGHTER 21/0.5 then 30/1; MAGE 21/0.34; THIEF 1/30; CLERIC
// starts at -1; MULTI2FIGHTER 21/0.5; MULTI2MAGE 18/1.
TEST_F(LevelUpTest, AbilityCountsTruncateEachTerm)
{
    Start();
    struct Case {
        uint8_t nClass;
        CDerivedStats oldStats, newStats;
        int32_t nAbilities;
        uint8_t nFlags;
    };
    const Case cases[] = {
        {2, Levels(20), Levels(22), 1, 0x01},      // (22 - 21 + 1) x 0.5
        {2, Levels(21), Levels(22), 0, 0x01},      // 1 x 0.5
        {2, Levels(29), Levels(31), 2, 0x01},      // 2 x 0.5, then 2 x (1 - 0.5)
        {1, Levels(21), Levels(23), 0, 0x01},      // 2 x 0.34 is 0 on its own
        {1, Levels(17), Levels(18), 0, 0x01},      // a single-class mage sets no bit
        {4, Levels(1), Levels(2), 24, 0x01},       // 30 is capped
        {3, Levels(1), Levels(40), 0, 0x01},       // -1 is never reached unsigned
        {0, Levels(1), Levels(40), 0, 0x01},       // no parts
        {7, Levels(20, 17), Levels(22, 18), 2, 0x21},  // fighter 1, mage (18 - 18 + 1) x 1
        {8, Levels(1, 13), Levels(1, 14), 0, 0x11},    // no MULTI2CLERIC row; the cleric part sets 0x10
    };
    for (const Case& c : cases) {
        m_pApp->GetRecordScreen()->SetLevelUpAbilityFlags(0x80);
        EXPECT_EQ(Rules().GetNumLevelUpAbilities(Type(c.nClass), c.oldStats, c.newStats), c.nAbilities)
            << int(c.nClass);
        EXPECT_EQ(Flags(), c.nFlags) << int(c.nClass);
    }
}

TEST_F(LevelUpTest, DualClassedCreatureCountsItsCurrentClassAlone)
{
    Start();
    // Former fighter (flag 0x8), now a mage of 18: read under "MAGE".
    const uint8_t levels[3] = {10, 18, 0};
    CGameSprite* pSprite = Creature(7, 0x8, levels);
    EXPECT_EQ(Rules().GetNumLevelUpAbilities(pSprite->GetAIType(), Levels(10, 21), Levels(10, 23)), 0);
    EXPECT_EQ(Flags(), 0x01);
    EXPECT_EQ(Rules().GetNumLevelUpAbilities(pSprite->GetAIType(), Levels(10, 20), Levels(10, 26)), 2);
}

// Profs: FIGHTER 4/3, MAGE 1/0, THIEF 2/4, FIGHTER_MAGE 3/2, MAGE_THIEF 2/5.
TEST_F(LevelUpTest, ProficiencySlotsDivideEachLevelUnsigned)
{
    Start();
    const struct {
        uint8_t nClass;
        uint32_t nOld, nNew;
        int32_t nSlots;
    } cases[] = {
        {2, 0, 1, 4}, {2, 0, 2, 0}, {2, 5, 6, 1}, {2, 6, 9, 1},
        {1, 0, 1, 1}, {1, 1, 9, 0},  // a rate of 0 gives nothing beyond the first level
        {20, 0, 1, 0},               // no row
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetProficiencySlots(c.nClass, c.nOld, c.nNew), c.nSlots)
            << int(c.nClass) << " " << c.nOld << "->" << c.nNew;
}

TEST_F(LevelUpTest, ProficiencySlotsGainedFollowTheClassPart)
{
    Start();
    const CGameRules& rules = Rules();
    // The fighter/mage counts its fighter part under its combined row.
    EXPECT_EQ(rules.GetProficiencySlotsGained(Type(7), Levels(3, 9), Levels(4, 9), 0), 1);
    EXPECT_EQ(rules.GetProficiencySlotsGained(Type(7), Levels(3, 9), Levels(3, 12), 0), 0);
    // The mage/thief counts its thief part (second) under "MAGE_THIEF".
    EXPECT_EQ(rules.GetProficiencySlotsGained(Type(13), Levels(1, 9), Levels(1, 10), 0), 1);
    EXPECT_EQ(rules.GetProficiencySlotsGained(Type(0), Levels(1), Levels(9), 0), 0);

    // A former thief (flag 0x40) now a fighter: the current or former class.
    const uint8_t levels[3] = {5, 9, 0};
    CGameSprite* pSprite = Creature(9, 0x40, levels);
    EXPECT_EQ(rules.GetProficiencySlotsGained(pSprite->GetAIType(), Levels(5, 7), Levels(6, 8), 0), 1);
    EXPECT_EQ(rules.GetProficiencySlotsGained(pSprite->GetAIType(), Levels(5, 7), Levels(6, 8), 1), 2 - 1);
    EXPECT_EQ(rules.GetProficiencySlotsGained(pSprite->GetAIType(), Levels(5, 3), Levels(6, 4), 1), 1 - 0);
}

// LUAbbr: FIGHTER "FI", MAGE "*". LUFI: "*" in the third row; LUTH: "*" first.
TEST_F(LevelUpTest, AbilityTableEndsAtStar)
{
    Start();
    const uint8_t levels[3] = {1, 0, 0};
    CString strName;
    Rules().GetLevelUpAbilityTableName(*Creature(2, 0, levels), strName);
    EXPECT_EQ(strName, "LUFI");

    CObjectList* pList = Rules().GetLevelUpAbilities(*Creature(2, 0, levels), 0x21);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetSize(), 2);
    auto* pFirst = static_cast<CLevelUpAbility*>(pList->GetAt(0));
    auto* pSecond = static_cast<CLevelUpAbility*>(pList->GetAt(1));
    EXPECT_EQ(pFirst->m_strKey, "GA_ONE");
    EXPECT_EQ(pFirst->m_resRef.GetResRefStr(), "LUSPL1");
    EXPECT_EQ(pFirst->m_nNumberA, 1);
    EXPECT_EQ(pFirst->m_nNumberD, 4);
    EXPECT_EQ(pFirst->m_strTextG, "G1");
    EXPECT_EQ(pSecond->m_nNumberA, 0);  // "x" read as a number
    EXPECT_EQ(pSecond->m_strTextE, "E2");
    for (int i = 0; i < pList->GetSize(); i++)
        delete static_cast<CLevelUpAbility*>(pList->GetAt(i));
    delete pList;

    Rules().GetLevelUpAbilityTableName(*Creature(1, 0, levels), strName);
    EXPECT_EQ(strName, "");
    EXPECT_EQ(Rules().GetLevelUpAbilities(*Creature(1, 0, levels), 1), nullptr);
    EXPECT_EQ(Rules().GetLevelUpAbilities(*Creature(4, 0, levels), 1), nullptr);  // "*" in the first row
    EXPECT_EQ(Rules().GetLevelUpAbilities(*Creature(3, 0, levels), 1), nullptr);  // no row: the default "*"
}
