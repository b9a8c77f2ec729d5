// The statistic setters of opcodes 165 to 208 and the statistic effects of
// opcodes 233 to 323, on a creature built from a record in a code-built
// area of a running game and rebuilt by its effect pass: the fields they
// write, their parameter views and widths, their limits and the extreme
// parameters that must not overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"

namespace stat_setter_test {

constexpr uint16_t kPermanent = 1, kWhileWorn = 2, kSelectable = 9;
constexpr uint32_t kRecordMagicResist = 0x5D;   // signed byte
constexpr uint32_t kRecordHideInShadows = 0x45;

using effect_fixture::MakeEffect;

class StatEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSMIRE", 11, 5000, false);
        cre_writer::Creature c;
        c.scriptName = "OSTAR1";
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        bytes[kRecordMagicResist] = 10;
        bytes[kRecordHideInShadows] = 40;
        m_p = EnterRecord(bytes, "stats");
    }
    CGameEffect* Add(uint16_t nOpcode, uint16_t nTiming, uint32_t p1, uint32_t p2)
    {
        CGameEffect* pEffect = MakeEffect(nOpcode, nTiming, p1, p2);
        m_p->GetTimedEffectList().AddEffect(pEffect);
        return pEffect;
    }
    void Clear() { m_p->GetTimedEffectList().RemoveAll(); }
    int32_t Stat(int16_t nStat) { return m_p->GetDerivedStats().GetStat(nStat); }
    int32_t Bonus(int16_t nStat) { return m_p->GetBonusStats().GetStat(nStat); }
    bool Holds(uint16_t nOpcode) { return m_p->GetTimedEffectList().HasEffect(nOpcode); }

    CGameSprite* m_p = nullptr;
};

// ---- setters

struct CSetterCase {
    uint16_t nOpcode;
    uint32_t p1, p2;
    int16_t nStat;
    int32_t nWant;
};

// One pass of every plain setter at once, each on its own statistic.
TEST_F(StatEffectFixture, StatisticSetterFieldsAndViews)
{
    const CSetterCase cases[] = {
        {165, 0, 0, 70, 1},
        {173, 0x1FFFE, 0, 74, -2},        // the low word, signed
        {184, 9, 77777, 75, 77777},       // from the second parameter
        {188, 9, 0xFFFFFFFF, 76, -1},
        {190, 0x180, 0, 78, -128},        // the low byte, signed
        {191, 0x105, 0, 79, 5},
        {191, 0x1FD, 1, 80, -3},
        {193, 0, 123456, 81, 123456},
        {194, 0, 654321, 82, 654321},
        {208, 0x7FFFFFFF, 3, 83, INT_MAX},
    };
    for (const CSetterCase& c : cases)
        Add(c.nOpcode, kWhileWorn, c.p1, c.p2);
    Add(191, kWhileWorn, 7, 2);  // any other second parameter: nothing
    Rebuild(m_p);
    for (const CSetterCase& c : cases)
        EXPECT_EQ(Stat(c.nStat), c.nWant) << c.nOpcode << " " << c.p2;
    for (const CSetterCase& c : cases)
        EXPECT_TRUE(Holds(c.nOpcode)) << c.nOpcode;  // none ends itself
}

// Magic resistance: each add is held to -128..127 as it lands, so a later
// one starts from the limit; the largest parameters do not overflow.
TEST_F(StatEffectFixture, StatisticSetterResistanceLimits)
{
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> effects;  // p1, p2
        int32_t nWant;
    } cases[] = {
        {{{200, 0}}, 127},
        {{{uint32_t(-300), 0}}, -128},
        {{{200, 0}, {uint32_t(-100), 0}}, 27},  // 127 - 100, not 10 + 200 - 100
        {{{uint32_t(INT_MAX), 0}}, 127},
        {{{uint32_t(INT_MIN), 0}}, -128},
        {{{uint32_t(INT_MAX), 1}}, 127},
        {{{uint32_t(-50), 1}}, -50},
        {{{30, 2}}, 10},  // another mode: the record's 10 stays
    };
    for (const Case& c : cases) {
        Clear();
        for (auto [p1, p2] : c.effects)
            Add(166, kWhileWorn, p1, p2);
        Rebuild(m_p);
        EXPECT_EQ(Stat(18), c.nWant) << c.effects.size() << " " << c.effects[0].first;
        EXPECT_EQ(m_p->GetBaseStats().m_resistMagic, 10);
    }
}

// Timing 1 changes the stored byte once, asks for another build and
// leaves; the next pass does not add again.
TEST_F(StatEffectFixture, StatisticSetterPermanentResistanceOnce)
{
    Add(166, kPermanent, 2, 0);
    Rebuild(m_p);
    EXPECT_EQ(m_p->GetBaseStats().m_resistMagic, 12);
    EXPECT_EQ(Stat(18), 12);
    EXPECT_FALSE(Holds(166));
    Rebuild(m_p);
    EXPECT_EQ(m_p->GetBaseStats().m_resistMagic, 12);
    Add(166, kPermanent, uint32_t(INT_MAX), 0);
    Add(166, kPermanent, uint32_t(-300), 1);
    Rebuild(m_p);
    EXPECT_EQ(m_p->GetBaseStats().m_resistMagic, -128);
}

// Statistic 72: a percentage of the value the previous pass ended with,
// truncated toward zero; adds of two effects sum, of the low byte (189),
// and of two sets the last applied wins (190).
TEST_F(StatEffectFixture, StatisticSetterPreviousPassAndSums)
{
    for (int32_t nPrevious : {7, -7}) {
        Clear();
        Add(167, kWhileWorn, uint32_t(nPrevious), 1);
        Rebuild(m_p);
        EXPECT_EQ(m_p->GetDerivedStats().m_stat72, nPrevious);
        Clear();
        Add(167, kWhileWorn, 150, 2);
        Rebuild(m_p);
        EXPECT_EQ(Stat(72), nPrevious > 0 ? 10 : -10) << nPrevious;  // 1050 / 100, truncated
    }
    Clear();
    Add(167, kWhileWorn, 3, 0);
    Add(167, kWhileWorn, 0x10004, 0);  // the low word
    Add(189, kWhileWorn, 0x1FF, 0);    // the low byte 0xFF: -1
    Add(189, kWhileWorn, 5, 0);
    Add(190, kWhileWorn, 9, 0);
    Add(190, kWhileWorn, 0x1FE, 0);
    Rebuild(m_p);
    EXPECT_EQ(Stat(72), 7);
    EXPECT_EQ(Stat(77), 4);
    EXPECT_EQ(Stat(78), -2);

    // Extreme parameters stay within the field.
    Clear();
    Add(167, kWhileWorn, 32767, 1);
    Rebuild(m_p);
    Clear();
    Add(167, kWhileWorn, 32767, 2);
    Add(167, kWhileWorn, 32767, 0);
    Rebuild(m_p);
    EXPECT_EQ(m_p->GetDerivedStats().m_stat72, 255);  // the block's own limit
}

// ---- the later statistic effects

struct CMemberCase {
    uint16_t nOpcode;
    uint32_t p1, p2;
    int16_t nStat;
    int32_t nWant;
};

// The members that set one statistic: every row in one pass.
TEST_F(StatEffectFixture, StatisticMemberSetsOfTheTable)
{
    const CMemberCase cases[] = {
        {245, 1, 42, 142, 42},   {250, 6, 77, 145, 6},     {262, 9, 1, 147, 9},     {268, 0, 0, 148, 1},
        {287, 0, 0, 169, 1},     {290, 41, 0, 172, 41},    {290, 43, 1, 173, 43},   {291, 0, 3, 174, 3},
        {292, 0, 4, 175, 4},     {293, 0, 5, 183, 5},      {294, 6, 0, 184, 6},     {295, 0, 7, 186, 7},
        {297, 0, 8, 187, 8},     {300, 0, 9, 190, 9},      {301, 10, 0, 146, 10},   {302, 0, 11, 191, 11},
        {303, 0, 12, 192, 12},   {308, 0, 13, 195, 13},    {310, 0, 14, 197, 14},   {312, 0, 15, 198, 15},
        {315, 0, 16, 201, 16},   {271, 0, 1, 150, 1},      {271, 0, 1, 70, 1},      {271, 0, 1, 188, 1},
        {284, 17, 1, 166, 17},   {305, 18, 1, 85, 18},     {278, 0x10005, 1, 151, 5},
    };
    for (const CMemberCase& c : cases)
        Add(c.nOpcode, kWhileWorn, c.p1, c.p2);
    Add(251, kWhileWorn, 0, 0);
    memcpy(m_p->GetTimedEffectList().back()->GetRecord().m_resRef, "OSglaive", 8);
    Add(247, kWhileWorn, 0, 5);
    Add(299, kWhileWorn, 2, 1);
    Rebuild(m_p);
    for (const CMemberCase& c : cases)
        EXPECT_EQ(Stat(c.nStat), c.nWant) << c.nOpcode << " statistic " << c.nStat;
    EXPECT_EQ(memcmp(m_p->GetDerivedStats().m_resRef251.GetBytes(), "OSglaive", 8), 0);  // copied unchanged
    EXPECT_EQ(Stat(144), 5);
    EXPECT_NE(State(m_p) & 0x2, 0u);
    EXPECT_EQ(Stat(189), 2);
    EXPECT_TRUE(m_p->HasPortraitIcon(162));
    EXPECT_FALSE(m_p->HasPortraitIcon(163));
}

// Skills from the record (275): a byte set (300 is 44), a timing-9 add on
// statistic 180 that leaves the skill alone, and a percentage of record
// byte 0x45.
TEST_F(StatEffectFixture, StatisticMemberSkillFromTheRecord)
{
    EXPECT_EQ(Stat(135), 40);
    Add(275, kWhileWorn, 300, 1);
    Rebuild(m_p);
    EXPECT_EQ(Stat(135), 44);
    Clear();
    Add(275, kSelectable, 1000, 0);
    Rebuild(m_p);
    EXPECT_EQ(Stat(180), 1000);
    EXPECT_EQ(Stat(135), 40);
    Clear();
    Add(275, kWhileWorn, 0x10003, 0);  // the low word
    Add(276, kSelectable, 4, 0);
    Rebuild(m_p);
    EXPECT_EQ(Stat(135), 43);
    EXPECT_EQ(Stat(181), 4);
    Clear();
    Add(275, kWhileWorn, 50, 2);
    Rebuild(m_p);
    EXPECT_EQ(Stat(135), 20);
    Clear();
    Add(277, kWhileWorn, uint32_t(INT_MAX), 2);  // the low word: -1%
    Add(275, kSelectable, uint32_t(INT_MAX), 0);
    Add(275, kSelectable, uint32_t(INT_MAX), 0);
    Rebuild(m_p);
    EXPECT_EQ(Stat(137), 0);
    EXPECT_EQ(Stat(180), INT_MAX);
}

// Opcode 282 reaches the 45 fields from statistic 156, skipping 188; 233
// by its mode in the high half, with 92's add on the derived statistic.
TEST_F(StatEffectFixture, StatisticMemberFieldsAndProficiencies)
{
    Add(282, kWhileWorn, 31, 0);
    Add(282, kWhileWorn, 32, 31);
    Add(282, kWhileWorn, 33, 32);
    Add(282, kWhileWorn, 44, 44);
    Add(282, kWhileWorn, 99, 45);  // nothing
    Add(282, kWhileWorn, 99, 0xFFFFFFFF);
    Add(233, kWhileWorn, 5, 92);
    Add(233, kWhileWorn, 3, 0x10000 + 92);
    Add(233, kWhileWorn, 4, 0x10000 + 93);
    Add(233, kWhileWorn, 7, 88);   // not a proficiency
    Add(233, kWhileWorn, 7, 135);
    Add(233, kWhileWorn, uint32_t(INT_MAX), 0x20000 + 94);
    Add(233, kWhileWorn, uint32_t(INT_MAX), 0x20000 + 94);
    Rebuild(m_p);
    EXPECT_EQ(Stat(156), 31);
    EXPECT_EQ(Stat(187), 32);
    EXPECT_EQ(Stat(188), 0);
    EXPECT_EQ(Stat(189), 33);
    EXPECT_EQ(Stat(201), 44);
    EXPECT_EQ(Stat(92), 8);
    EXPECT_EQ(Bonus(92), 0);
    EXPECT_EQ(Stat(93), 4);
    EXPECT_EQ(Bonus(93), 4);
    EXPECT_EQ(Stat(88), 0);
    EXPECT_EQ(Stat(135), 40);
    EXPECT_EQ(Bonus(94), INT_MAX);
    EXPECT_TRUE(Holds(233));
}

// Opcode 259 ends at once without an amount, else fills the level pair and
// shows icon 117; 263 turns timing 1 into 9; 323 in timing 1 only asks for
// another build and ends.
TEST_F(StatEffectFixture, StatisticMemberOwnRules)
{
    Add(259, kWhileWorn, 0, 3);
    Rebuild(m_p);
    EXPECT_FALSE(Holds(259));
    EXPECT_FALSE(m_p->HasPortraitIcon(117));
    Add(259, kWhileWorn, 6, 3);
    Add(259, kWhileWorn, 6, 10);  // no such level
    Rebuild(m_p);
    EXPECT_EQ(m_p->GetDerivedStats().m_spellLevelE[3].m_nFirst, 1u);
    EXPECT_EQ(m_p->GetDerivedStats().m_spellLevelE[3].m_nSecond, 6u);
    EXPECT_TRUE(m_p->HasPortraitIcon(117));

    Clear();
    CGameEffect* p263 = Add(263, kPermanent, 4, 0);
    Rebuild(m_p);
    EXPECT_EQ(p263->GetTimingMode(), kSelectable);
    EXPECT_EQ(Bonus(56), 4);

    Clear();
    Add(323, kPermanent, 5, 0);
    Rebuild(m_p);
    EXPECT_FALSE(Holds(323));
    EXPECT_EQ(Bonus(55), 0);
    Add(323, kWhileWorn, 0x10006, 0);
    Add(323, kWhileWorn, 0x10003, 0);
    Rebuild(m_p);
    EXPECT_EQ(Bonus(55), 9);
    Clear();
    Add(323, kWhileWorn, 2, 0);
    Add(323, kWhileWorn, 0x10003, 1);  // a set of the bonus
    Rebuild(m_p);
    EXPECT_EQ(Bonus(55), 3);
}

// Percentages of the previous pass's value with the largest first
// parameter are held to the field; the 16-bit view reads it as -1.
TEST_F(StatEffectFixture, StatisticMemberPercentagesOfExtremes)
{
    Add(284, kWhileWorn, 1000, 1);
    Add(306, kWhileWorn, 200, 1);
    Add(278, kWhileWorn, 100, 1);
    Rebuild(m_p);
    Clear();
    Add(284, kWhileWorn, uint32_t(INT_MAX), 2);
    Add(306, kWhileWorn, uint32_t(INT_MIN), 2);
    Add(278, kWhileWorn, uint32_t(INT_MAX), 2);
    Add(263, kWhileWorn, uint32_t(INT_MAX), 2);
    Rebuild(m_p);
    EXPECT_EQ(Stat(166), INT_MAX);
    EXPECT_EQ(Stat(84), -255);  // the block's own limit
    EXPECT_EQ(Stat(151), -1);
    Clear();
    Add(284, kWhileWorn, uint32_t(INT_MAX), 0);
    Add(284, kWhileWorn, uint32_t(INT_MAX), 0);
    Add(305, kWhileWorn, uint32_t(INT_MIN), 0);
    Add(305, kWhileWorn, uint32_t(INT_MIN), 0);
    Add(250, kWhileWorn, uint32_t(INT_MAX), 0);
    Add(250, kWhileWorn, uint32_t(INT_MAX), 0);
    Rebuild(m_p);
    EXPECT_EQ(Stat(166), INT_MAX);
    EXPECT_EQ(Bonus(85), INT_MIN);
    EXPECT_EQ(Stat(145), 20);  // the block's own limit
}

// The surge's statistics stay on the list and write on every pass: 280 sets
// 153 to its second parameter; 281 adds the first as a 16-bit value to the
// bonus, sets its low byte, or takes a 16-bit percentage.
TEST_F(StatEffectFixture, StatisticMemberSurgeStatistics)
{
    Add(280, kPermanent, 0, 7);
    Add(281, kPermanent, 0x1FFFF, 0);  // -1 as 16 bits
    Rebuild(m_p);
    EXPECT_TRUE(Holds(280));
    EXPECT_TRUE(Holds(281));
    EXPECT_EQ(Stat(153), 7);
    EXPECT_EQ(Bonus(154), -1);
    Clear();
    Add(281, kPermanent, 0x1234, 1);  // the low byte
    Rebuild(m_p);
    EXPECT_EQ(Stat(154), 0x34);
    EXPECT_TRUE(Holds(281));
}

}  // namespace stat_setter_test
