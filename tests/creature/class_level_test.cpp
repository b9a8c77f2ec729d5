// Class levels of the derived statistics: which level field a class part
// keeps, the level figures made from them, and the experience that counts
// for one part.
#include <gtest/gtest.h>

#include "creature/DerivedStats.h"
#include "game/character_fixture.h"

namespace {

TEST(ClassLevelTableTest, PartsMapToTheirLevelFields)
{
    const struct {
        uint8_t nClass, nPart;
        int nField;  // 1, 2 or 3
    } cases[] = {
        {7, 1, 2},   {7, 2, 1},   {7, 5, 1},   {10, 2, 1},  {10, 1, 2},  {10, 4, 3},  {13, 4, 2},
        {16, 3, 2},  {16, 11, 2}, {16, 2, 1},  {17, 1, 2},  {17, 3, 3},  {18, 12, 2}, {18, 2, 2},
        {18, 3, 1},  {3, 3, 1},   {3, 1, 1},   {0, 1, 1},   {21, 4, 1},  {14, 1, 2},  {15, 0, 1},
    };
    for (const auto& c : cases) {
        CDerivedStats s;
        s.m_level1 = 11, s.m_level2 = 22, s.m_level3 = 33;
        EXPECT_EQ(s.GetClassLevel(c.nClass, c.nPart), 11 * c.nField) << int(c.nClass) << "/" << int(c.nPart);
        s.SetClassLevel(c.nClass, c.nPart, 250);
        const uint16_t* fields[3] = {&s.m_level1, &s.m_level2, &s.m_level3};
        EXPECT_EQ(*fields[c.nField - 1], 250) << int(c.nClass) << "/" << int(c.nPart);
    }
}

TEST(ClassLevelTableTest, LevelFigures)
{
    const struct {
        const char* pszWhat;
        uint8_t nClass;
        uint16_t levels[3];
        int16_t nArcane, nDivine;  // casting bonuses
        int8_t (CDerivedStats::*pFigure)(uint8_t) const;
        int8_t nExpected;
    } cases[] = {
        {"two parts: mean rounded up", 7, {3, 4, 0}, 0, 0, &CDerivedStats::GetAverageLevel, 4},
        {"two parts: highest", 7, {3, 4, 0}, 0, 0, &CDerivedStats::GetHighestLevel, 4},
        {"three parts: mean rounded up", 10, {3, 3, 4}, 0, 0, &CDerivedStats::GetAverageLevel, 4},
        {"no class: the second level when the first is 0", 0, {0, 6, 0}, 0, 0, &CDerivedStats::GetAverageLevel, 6},
        {"paladin 9", 6, {9, 0, 0}, 0, 0, &CDerivedStats::GetDivineCasterLevel, 1},
        {"paladin 10", 6, {10, 0, 0}, 0, 0, &CDerivedStats::GetDivineCasterLevel, 2},
        {"ranger 8", 12, {8, 0, 0}, 0, 0, &CDerivedStats::GetDivineCasterLevel, 1},
        {"ranger 9", 12, {9, 0, 0}, 0, 0, &CDerivedStats::GetDivineCasterLevel, 2},
        {"fighter/druid: the druid part", 16, {5, 7, 0}, 0, 2, &CDerivedStats::GetDivineCasterLevel, 9},
        {"bard: arcane level and bonus", 5, {6, 0, 0}, 3, 0, &CDerivedStats::GetArcaneCasterLevel, 9},
        {"bard: no wizard level", 5, {6, 0, 0}, 0, 0, &CDerivedStats::GetMageLevel, 0},
        {"fighter: arcane level 1", 2, {6, 0, 0}, 5, 0, &CDerivedStats::GetArcaneCasterLevel, 1},
        {"cleric/ranger: the ranger part fights", 18, {4, 7, 0}, 0, 0, &CDerivedStats::GetWarriorLevel, 7},
        {"cleric/ranger: the cleric part prays", 18, {4, 7, 0}, 0, 0, &CDerivedStats::GetPriestLevel, 4},
        {"fighter/mage/thief: the thief part", 10, {1, 2, 3}, 0, 0, &CDerivedStats::GetThiefLevel, 3},
        {"no class: the first level as mage", 21, {8, 0, 0}, 0, 0, &CDerivedStats::GetMageLevel, 8},
        {"a signed byte", 2, {200, 0, 0}, 0, 0, &CDerivedStats::GetWarriorLevel, -56},
    };
    for (const auto& c : cases) {
        CDerivedStats s;
        s.m_level1 = c.levels[0], s.m_level2 = c.levels[1], s.m_level3 = c.levels[2];
        s.m_arcaneCastingBonus = c.nArcane, s.m_divineCastingBonus = c.nDivine;
        EXPECT_EQ((s.*c.pFigure)(c.nClass), c.nExpected) << c.pszWhat;
    }
}

class ClassLevelTableXPTest : public CharacterRuleTest {};

// XPLevel gives FIGHTER 4000 at level 3 (tests/game/character_tables.cpp).
TEST_F(ClassLevelTableXPTest, ClassXPSplitsByTheRuleTable)
{
    Start();
    CDerivedStats s = Levels(3, 5);
    s.m_xp = 9001;
    EXPECT_EQ(s.GetClassXP(7, 1, 1, 2), 9001u);  // the current part counts all
    EXPECT_EQ(s.GetClassXP(7, 2, 1, 2), 4000u);  // the former part: what its level required
    EXPECT_EQ(s.GetClassXP(7, 1, 7, 7), 4500u);  // not dual-classed: half
    EXPECT_EQ(s.GetClassXP(10, 1, 1, 2), 3000u); // three parts: a third, whatever the rest
    EXPECT_EQ(s.GetClassXP(10, 9, 9, 9), 3000u);
    EXPECT_EQ(s.GetClassXP(2, 1, 1, 2), 9001u);  // a single class
    EXPECT_EQ(s.GetClassXP(0, 1, 2, 3), 9001u);

    // The level-up code advances a dual-classed creature's current part by
    // all of the experience and leaves the former part where it stands.
    CDerivedStats dual = Levels(3, 1);
    dual.m_xp = 5000;
    Rules().AdvanceClassLevel(7, 1, 1, 2, dual);
    Rules().AdvanceClassLevel(7, 2, 1, 2, dual);
    EXPECT_EQ(dual.GetClassLevel(7, 1), 3);  // MAGE 0 2500 5000
    EXPECT_EQ(dual.GetClassLevel(7, 2), 3);
}

}  // namespace
