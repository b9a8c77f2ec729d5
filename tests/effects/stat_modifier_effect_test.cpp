// The effects that change one statistic, on creatures built from records in
// a running game and rebuilt by their effect pass: every statistic modifier
// in its three modes, permanent and temporary, with its limits; the rules
// of single members; armour class and attacks per round; the party's gold
// and reputation; spell slots and spell durations.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "game/TimerWorld.h"
#include "game/game_fixture.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint16_t kPermanent = 1;
constexpr uint16_t kWhileWorn = 2;   // no end: applied on every rebuild
constexpr uint16_t kSelectable = 9;  // permanent and selectable
constexpr uint32_t kBerserk = 0x2;

using effect_fixture::MakeEffect;

class StatEffectFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // A party member's experience is held to its class's cap: a missing
        // table would hold it to 0.
        WriteOverride("xpcap.2da", "2DA V1.0\n0\n   VALUE\nFIGHTER 3000000\n");
        Start();
        m_pGame->GetWorldTimer().SetGameTime(1000);
    }

    // Built in the game (the object table owns it) and settled by its
    // first pass.
    static CGameSprite* Build(const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->ProcessEffectList();
        return pSprite;
    }

    static void Rebuild(CGameSprite* pSprite)
    {
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
    }

    // Hands the effect to the timed list; answers it for the test to watch.
    static CGameEffect* Add(CGameSprite* pSprite, uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1,
                            uint32_t nParam2)
    {
        CGameEffect* pEffect = MakeEffect(nOpcode, nTiming, nParam1, nParam2);
        pSprite->GetTimedEffectList().AddEffect(pEffect);
        return pEffect;
    }
};

// ---- every member by one table

// A base field of the record, read as the member keeps it.
struct CField {
    int64_t (*get)(const CCreatureFileHeader&);
    void (*set)(CCreatureFileHeader&, int64_t);
};
#define OSTREL_FIELD(name, type)                                                              \
    CField                                                                                    \
    {                                                                                         \
        [](const CCreatureFileHeader& h) { return int64_t(type(h.name)); },                   \
            [](CCreatureFileHeader& h, int64_t v) { h.name = decltype(h.name)(type(v)); }     \
    }
constexpr int64_t kNone = std::numeric_limits<int64_t>::min();  // the member never writes the record

// The base starts at nBase; permanent effects of add 3, set 1000 and 50%
// leave the base at nPermAdd, nPermSet, nPermPct; temporary effects of add
// 2, set -1000, 200% and add 300 leave the statistic, after the rebuild and
// its limits, at nTempAdd, nTempSet, nTempPct, nTempAddBig.
struct CMemberCase {
    uint16_t nOpcode;
    int16_t nStat;
    CField field;
    int64_t nBase;
    int64_t nPermAdd, nPermSet, nPermPct;
    int64_t nTempAdd, nTempSet, nTempPct, nTempAddBig;
};

const CMemberCase kMembers[] = {
    {6, 42, OSTREL_FIELD(m_CHR, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {10, 41, OSTREL_FIELD(m_CON, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {15, 40, OSTREL_FIELD(m_DEX, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {19, 38, OSTREL_FIELD(m_INT, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {21, 25, OSTREL_FIELD(m_lore, uint8_t), 60, 63, 100, 30, 62, 0, 100, 255},
    {22, 32, OSTREL_FIELD(m_luck, int8_t), 4, 7, 20, 2, 6, -20, 8, 20},
    {27, 17, OSTREL_FIELD(m_resistAcid, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {28, 15, OSTREL_FIELD(m_resistCold, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {29, 16, OSTREL_FIELD(m_resistElectricity, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {30, 14, OSTREL_FIELD(m_resistFire, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {31, 73, OSTREL_FIELD(m_resistMagic, int8_t), kNone, 0, 0, 0, 2, -128, -128, 127},
    {33, 9, OSTREL_FIELD(m_saveVsDeath, int8_t), 14, 11, 20, 7, 12, -20, 20, -20},
    {34, 10, OSTREL_FIELD(m_saveVsWands, int8_t), 14, 11, 20, 7, 12, -20, 20, -20},
    {35, 11, OSTREL_FIELD(m_saveVsPoly, int8_t), 14, 11, 20, 7, 12, -20, 20, -20},
    {36, 12, OSTREL_FIELD(m_saveVsBreath, int8_t), 14, 11, 20, 7, 12, -20, 20, -20},
    {37, 13, OSTREL_FIELD(m_saveVsSpell, int8_t), 14, 11, 20, 7, 12, -20, 20, -20},
    {44, 36, OSTREL_FIELD(m_STR, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {49, 39, OSTREL_FIELD(m_WIS, uint8_t), 15, 18, 25, 7, 17, 0, 25, 25},
    {54, 7, OSTREL_FIELD(m_thac0, int8_t), 18, 15, 25, 9, 16, 0, 25, -255},
    {59, 27, OSTREL_FIELD(m_stealth, uint8_t), 40, 43, 255, 20, 42, 0, 80, 255},
    {73, 50, OSTREL_FIELD(m_resistMagic, int8_t), kNone, 0, 0, 0, 2, -128, -128, 127},
    {84, 19, OSTREL_FIELD(m_resistMagicFire, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {85, 20, OSTREL_FIELD(m_resistMagicCold, int8_t), 10, 13, 127, 5, 12, -128, 20, 127},
    {86, 21, OSTREL_FIELD(m_resistSlashing, int8_t), 10, 13, 100, 5, 12, -128, 20, 110},
    {87, 22, OSTREL_FIELD(m_resistCrushing, int8_t), 10, 13, 100, 5, 12, -128, 20, 110},
    {88, 23, OSTREL_FIELD(m_resistPiercing, int8_t), 10, 13, 100, 5, 12, -128, 20, 110},
    {89, 24, OSTREL_FIELD(m_resistMissile, int8_t), 10, 13, 100, 5, 12, -128, 20, 110},
    {90, 26, OSTREL_FIELD(m_lockPicking, uint8_t), 40, 43, 255, 20, 42, 0, 80, 255},
    {91, 28, OSTREL_FIELD(m_traps, uint8_t), 40, 43, 255, 20, 42, 0, 80, 255},
    {92, 29, OSTREL_FIELD(m_pickPocket, uint8_t), 40, 43, 255, 20, 42, 0, 80, 255},
    {93, 30, OSTREL_FIELD(m_fatigue, uint8_t), 10, 13, 100, 5, 12, 0, 20, 100},
    {94, 31, OSTREL_FIELD(m_intoxication, uint8_t), 10, 13, 100, 5, 12, 0, 20, 100},
    {95, 33, OSTREL_FIELD(m_tracking, uint8_t), 40, 43, 255, 20, 42, 0, 80, 255},
    {97, 37, OSTREL_FIELD(m_STRExtra, uint8_t), 50, 53, 100, 25, 52, 0, 100, 100},
    // Experience and gold are unsigned counts: a set of -1000 is 2^32 - 1000.
    {104, 44, OSTREL_FIELD(m_xp, uint32_t), 5000, 5003, 1000, 2500, 5002, 4294966296, 10000, 5300},
    {105, 45, OSTREL_FIELD(m_gold, uint32_t), 5000, 5003, 1000, 2500, 5002, 4294966296, 10000, 5300},
    {106, 46, OSTREL_FIELD(m_moraleBreak, uint8_t), 10, 13, 20, 5, 12, 0, 20, 20},
    {108, 48, OSTREL_FIELD(m_reputation, uint8_t), 100, 103, 200, 50, 102, 10, 200, 200},
};
static_assert(std::size(kMembers) == 38);
#undef OSTREL_FIELD

int64_t StatOf(CDerivedStats& stats, const CMemberCase& m)
{
    const int32_t n = stats.GetStat(m.nStat);
    return m.nStat == 44 || m.nStat == 45 || m.nStat == 46 ? int64_t(uint32_t(n)) : int64_t(n);
}

using StatModifierMemberTest = StatEffectFixture;

TEST_F(StatModifierMemberTest, EveryMemberInEveryModeWithItsLimits)
{
    // A rebuild counts exceptional strength only at strength 18, and kills
    // a creature whose ability score falls below 1: the creature is dead
    // already, so that setting a score to 0 leaves its effects in place.
    cre_writer::Creature c;
    c.state = 0x800;
    c.hitPoints = 0;
    CGameSprite* pSprite = Build(c);
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    for (const CMemberCase& m : kMembers) {
        SCOPED_TRACE(m.nOpcode);
        base.m_STR = 18;  // the strength member's own rows leave it at their start
        const int64_t nStart = m.nBase == kNone ? 0 : m.nBase;
        // Permanent: the record once, the effect ends and asks for another
        // build; a member without a base field acts as a temporary one.
        const struct {
            uint32_t nMode;
            int32_t v;
            int64_t nExpected;
        } permanent[] = {{0, 3, m.nPermAdd}, {1, 1000, m.nPermSet}, {2, 50, m.nPermPct}};
        for (const auto& p : permanent) {
            m.field.set(base, nStart);
            CGameEffect* pEffect = MakeEffect(m.nOpcode, kPermanent, uint32_t(p.v), p.nMode);
            pEffect->SetDone(true);
            EXPECT_EQ(pEffect->ApplyEffect(*pSprite), 1);
            if (m.nBase != kNone) {
                EXPECT_EQ(m.field.get(base), p.nExpected) << "permanent mode " << p.nMode;
                EXPECT_TRUE(pEffect->IsDone());
                EXPECT_TRUE(pEffect->GetRebuildRequest()) << "permanent mode " << p.nMode;
            } else {
                EXPECT_EQ(m.field.get(base), nStart);
                EXPECT_FALSE(pEffect->GetRebuildRequest());
                EXPECT_EQ(pEffect->IsDone(), m.nOpcode == 73);  // "DAMAGEMOD" leaves the flag alone
            }
            delete pEffect;
        }
        // Temporary: applied in every rebuild and kept.
        const struct {
            uint32_t nMode;
            int32_t v;
            int64_t nExpected;
        } temporary[] = {{0, 2, m.nTempAdd}, {1, -1000, m.nTempSet}, {2, 200, m.nTempPct}, {0, 300, m.nTempAddBig}};
        for (const auto& t : temporary) {
            m.field.set(base, nStart);
            Add(pSprite, m.nOpcode, kWhileWorn, uint32_t(t.v), t.nMode);
            Rebuild(pSprite);
            Rebuild(pSprite);
            EXPECT_EQ(StatOf(pSprite->GetDerivedStats(), m), t.nExpected) << "mode " << t.nMode << " by " << t.v;
            EXPECT_EQ(m.field.get(base), nStart);
            EXPECT_EQ(pSprite->GetTimedEffectList().size(), 1u);
            pSprite->GetTimedEffectList().RemoveAll();
        }
        m.field.set(base, nStart);
    }
}

// ---- single members and how the modes meet in one rebuild

using StatModifierModesTest = StatEffectFixture;

TEST_F(StatModifierModesTest, PermanentSaveShowsInTheSameRebuildAndKeepsItsSign)
{
    CGameSprite* pSprite = Build();
    pSprite->GetBaseStats().m_saveVsDeath = 14;
    Add(pSprite, 33, kPermanent, 5, 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_saveVsDeath, 9);
    EXPECT_EQ(pSprite->GetDerivedStats().m_saveVsDeath, 9);
    EXPECT_TRUE(pSprite->GetTimedEffectList().empty());
    // A permanent set below 0 is kept as a signed byte and read back signed.
    Add(pSprite, 37, kPermanent, uint32_t(-15), 1);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_saveVsSpell, 0xF1);
    EXPECT_EQ(pSprite->GetDerivedStats().m_saveVsSpell, -15);
    // Percentages are taken of the signed value and truncated toward zero.
    Add(pSprite, 37, kPermanent, 50, 2);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_saveVsSpell, -7);
}

TEST_F(StatModifierModesTest, SetsAndPercentagesMeetTheAddsOfTheSamePass)
{
    CGameSprite* pSprite = Build();
    // Luck set to -5, then an add of the same pass lands on it.
    Add(pSprite, 22, kWhileWorn, uint32_t(-5), 1);
    Add(pSprite, 22, kWhileWorn, 2, 0);
    // Strength: adds of 2 and 3 and a set of 10 give 15.
    Add(pSprite, 44, kWhileWorn, 2, 0);
    Add(pSprite, 44, kWhileWorn, 10, 1);
    Add(pSprite, 44, kWhileWorn, 3, 0);
    // Find traps: a percentage of the value so far in this pass, not of the
    // record (40).
    pSprite->GetBaseStats().m_traps = 40;
    Add(pSprite, 91, kWhileWorn, 100, 1);
    Add(pSprite, 91, kWhileWorn, 50, 2);
    // Another skill's percentage is of the record whatever came before.
    pSprite->GetBaseStats().m_pickPocket = 40;
    Add(pSprite, 92, kWhileWorn, 100, 1);
    Add(pSprite, 92, kWhileWorn, 50, 2);
    Rebuild(pSprite);
    CDerivedStats& s = pSprite->GetDerivedStats();
    EXPECT_EQ(s.m_luck, -3);
    EXPECT_EQ(s.m_STR, 15);
    EXPECT_EQ(s.m_traps, 50);
    EXPECT_EQ(s.m_pickPocket, 20);
    // Strength set to 30 gives 25 alone.
    pSprite->GetTimedEffectList().RemoveAll();
    Add(pSprite, 44, kWhileWorn, 30, 1);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_STR, 25);
}

TEST_F(StatModifierModesTest, PermanentDexterityPercentagesStopAtTheLimit)
{
    CGameSprite* pSprite = Build();
    for (const auto& c : {std::pair<uint32_t, int>{150, 25}, {50, 9}}) {
        pSprite->GetBaseStats().m_DEX = 18;
        Add(pSprite, 15, kPermanent, c.first, 2);
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetBaseStats().m_DEX, c.second) << c.first;
        EXPECT_EQ(pSprite->GetDerivedStats().m_DEX, c.second) << c.first;
    }
}

TEST_F(StatModifierModesTest, MagicDamageResistanceAtOneHundredRefusesOnlyLosses)
{
    CGameSprite* pSprite = Build();
    Add(pSprite, 31, kPermanent, 100, 1);  // never permanent: the timing is not looked at
    Rebuild(pSprite);
    ASSERT_EQ(pSprite->GetDerivedStats().GetStat(73), 100);
    CGameEffect* pLoss = Add(pSprite, 31, kWhileWorn, uint32_t(-20), 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().GetStat(73), 100);
    EXPECT_FALSE(pLoss->IsDone());
    Add(pSprite, 31, kWhileWorn, 5, 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().GetStat(73), 105);
    // A percentage is of the previous rebuild's value.
    pSprite->GetTimedEffectList().RemoveAll();
    Add(pSprite, 31, kWhileWorn, 100, 1);
    Rebuild(pSprite);
    Add(pSprite, 31, kWhileWorn, 50, 2);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().GetStat(73), 50);
}

TEST_F(StatModifierModesTest, MoraleBreakWaitsWhileBerserkAndStays)
{
    cre_writer::Creature c;
    c.state = kBerserk;
    CGameSprite* pSprite = Build(c);
    pSprite->GetBaseStats().m_moraleBreak = 10;
    Add(pSprite, 106, kPermanent, 5, 0);
    Add(pSprite, 106, kWhileWorn, 7, 1);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_moraleBreak, 10);
    EXPECT_EQ(pSprite->GetDerivedStats().m_moraleBreak, 10u);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 2u);
}

TEST_F(StatModifierModesTest, SelectableSkillAddsGoToTheSecondStatistic)
{
    CGameSprite* pSprite = Build();
    pSprite->GetBaseStats().m_stealth = 40;
    Add(pSprite, 59, kSelectable, 20, 0);  // into statistic 177
    Add(pSprite, 90, kSelectable, 7, 0);   // into 176
    Add(pSprite, 59, kWhileWorn, 5, 0);    // any other timing: the skill itself
    Add(pSprite, 21, kSelectable, 4, 0);   // not a skill: lore as usual
    Rebuild(pSprite);
    CDerivedStats& s = pSprite->GetDerivedStats();
    EXPECT_EQ(s.m_stealth, 45);
    EXPECT_EQ(s.GetStat(177), 20);
    EXPECT_EQ(s.GetStat(176), 7);
    EXPECT_EQ(s.m_lore, 4);
}

TEST_F(StatModifierModesTest, OtherModesDoNothingAndLargeCountsNeverWrap)
{
    CGameSprite* pSprite = Build();
    CGameEffect* pIdle = Add(pSprite, 44, kPermanent, 5, 3);
    // 150% of two thousand million is three thousand million: past a signed
    // 32-bit product, within the unsigned count.
    pSprite->GetBaseStats().m_xp = 2000000000u;
    Add(pSprite, 104, kPermanent, 150, 2);
    pSprite->GetBaseStats().m_gold = 2000000000u;
    Add(pSprite, 105, kWhileWorn, 150, 2);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_STR, 10);
    EXPECT_FALSE(pIdle->IsDone());
    EXPECT_EQ(pSprite->GetBaseStats().m_xp, 3000000000u);
    EXPECT_EQ(pSprite->GetDerivedStats().m_gold, 3000000000u);
    // A loss larger than the experience leaves none; 300% stops at the
    // largest count.
    Add(pSprite, 104, kPermanent, uint32_t(-2147483647), 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_xp, 852516353u);
    Add(pSprite, 104, kPermanent, 600, 2);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_xp, 4294967295u);
    Add(pSprite, 104, kPermanent, uint32_t(-2147483647), 0);
    Add(pSprite, 104, kPermanent, uint32_t(-2147483647), 0);
    Add(pSprite, 104, kPermanent, uint32_t(-2147483647), 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetBaseStats().m_xp, 0u);
}

TEST_F(StatModifierModesTest, TemporaryFormsAtTheEdgesOfTheirFields)
{
    CGameSprite* pSprite = Build();
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    const struct {
        const char* pszCase;
        uint16_t nOpcode;
        int16_t nStat;
        void (*setBase)(CCreatureFileHeader&);
        uint32_t nParam1;
        uint32_t nMode;
        int64_t nExpected;
    } cases[] = {
        // Percentages truncate toward zero, of a negative base or by a
        // negative percentage.
        {"luck -7 by 150%", 22, 32, [](CCreatureFileHeader& h) { h.m_luck = -7; }, 150, 2, -10},
        {"luck 7 by -150%", 22, 32, [](CCreatureFileHeader& h) { h.m_luck = 7; }, uint32_t(-150), 2, -10},
        // Only the low 16 bits are the percentage: 0x18000 is -32768%.
        {"acid -128 by -32768%", 27, 17, [](CCreatureFileHeader& h) { h.m_resistAcid = -128; }, 0x18000, 2, 127},
        {"acid 100 by -150%", 27, 17, [](CCreatureFileHeader& h) { h.m_resistAcid = 100; }, uint32_t(-150), 2, -128},
        // A count's percentage is taken past 32 bits and stops at 0.
        {"xp 4e9 by 50%", 104, 44, [](CCreatureFileHeader& h) { h.m_xp = 4000000000u; }, 50, 2, 2000000000},
        {"xp 4e9 by -50%", 104, 44, [](CCreatureFileHeader& h) { h.m_xp = 4000000000u; }, uint32_t(-50), 2, 0},
        // Sets far outside the limits; a count takes the value unsigned.
        {"strength set to -2^31", 44, 36, [](CCreatureFileHeader&) {}, 0x80000000u, 1, 0},
        {"xp set to 2^32 - 1", 104, 44, [](CCreatureFileHeader&) {}, 0xFFFFFFFFu, 1, 4294967295},
        // A bonus saturates rather than turning over, whatever the add (the
        // block's own 16-bit sum turns over: the base is 0 here).
        {"lore 0 plus 2^31 - 1", 21, 25, [](CCreatureFileHeader& h) { h.m_lore = 0; }, 0x7FFFFFFFu, 0, 255},
        {"lore 60 minus 2^31", 21, 25, [](CCreatureFileHeader& h) { h.m_lore = 60; }, 0x80000000u, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        c.setBase(base);
        Add(pSprite, c.nOpcode, kWhileWorn, c.nParam1, c.nMode);
        Rebuild(pSprite);
        const int32_t n = pSprite->GetDerivedStats().GetStat(c.nStat);
        EXPECT_EQ(c.nStat == 44 ? int64_t(uint32_t(n)) : int64_t(n), c.nExpected);
        pSprite->GetTimedEffectList().RemoveAll();
    }
}

// ---- armour class

using ArmourClassEffectTest = StatEffectFixture;

TEST_F(ArmourClassEffectTest, KindsSubtractFromTheirOwnClassAndKind16SetsWhenBetter)
{
    CGameSprite* pSprite = Build();
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    base.m_armorClass = 5;
    base.m_acCrushingMod = base.m_acMissileMod = base.m_acPiercingMod = base.m_acSlashingMod = 0;
    Add(pSprite, 0, kWhileWorn, 3, 0);
    const struct {
        uint32_t nKind;
        int16_t nStat;
    } kinds[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}};
    for (const auto& k : kinds)
        Add(pSprite, 0, kWhileWorn, k.nKind, k.nKind);
    Add(pSprite, 0, kWhileWorn, 9, 3);  // no such kind: nothing
    Rebuild(pSprite);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_armorClass, 2);
    EXPECT_EQ(pSprite->GetBonusStats().m_armorClass, -3);
    EXPECT_EQ(base.m_armorClass, 5);
    for (const auto& k : kinds)
        EXPECT_EQ(pSprite->GetDerivedStats().GetStat(k.nStat), -int(k.nKind)) << k.nKind;
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 6u);

    // Permanent: into the record once, limited to -20.
    pSprite->GetTimedEffectList().RemoveAll();
    Add(pSprite, 0, kPermanent, 30, 0);
    Rebuild(pSprite);
    EXPECT_EQ(base.m_armorClass, -20);
    EXPECT_EQ(pSprite->GetDerivedStats().m_armorClass, -20);
    EXPECT_TRUE(pSprite->GetTimedEffectList().empty());

    // Kind 16 takes 2 against 4, and leaves 1 as it is.
    for (const auto& c : {std::pair<int16_t, int16_t>{4, 2}, {1, 1}}) {
        base.m_armorClass = c.first;
        pSprite->GetTimedEffectList().RemoveAll();
        Add(pSprite, 0, kWhileWorn, 2, 16);
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetDerivedStats().m_armorClass, c.second) << c.first;
        EXPECT_EQ(base.m_armorClass, c.first);
    }
}

// ---- attacks per round

using AttackCountEffectTest = StatEffectFixture;

TEST_F(AttackCountEffectTest, AddsSetsAndHalfRoundedPercentagesOfTheCode)
{
    const struct {
        uint8_t nBase;
        uint32_t nMode;
        int32_t v;
        int16_t nExpected;
    } cases[] = {
        {1, 0, 6, 7},    // 1 and a half
        {5, 0, 1, 5},    // capped at 5 attacks
        {10, 0, 2, 5},   // 4.5 and 2
        {3, 2, 50, 7},   // 1.5
        {1, 2, 10, 1},   // 0.1 rounds to 0, raised to code 1
        {2, 1, 8, 8},    // set
        {2, 1, 15, 10},  // set, at most 10
        {2, 3, 4, 4},    // the override sets as well
        {2, 5, 4, 2},    // no such mode
    };
    CGameSprite* pSprite = Build();
    for (const auto& c : cases) {
        for (uint16_t nTiming : {kWhileWorn, kPermanent}) {
            pSprite->GetBaseStats().m_numberOfAttacks = c.nBase;
            pSprite->GetTimedEffectList().RemoveAll();
            if (nTiming == kPermanent) {
                // Into the record once, then the rebuild shows it.
                CGameEffect* pEffect = MakeEffect(1, nTiming, uint32_t(c.v), c.nMode);
                EXPECT_EQ(pEffect->ApplyEffect(*pSprite), 1);
                EXPECT_EQ(pEffect->IsDone(), c.nMode != 5);
                EXPECT_EQ(pEffect->GetRebuildRequest(), c.nMode != 5);
                delete pEffect;
            } else {
                Add(pSprite, 1, nTiming, uint32_t(c.v), c.nMode);
            }
            Rebuild(pSprite);
            EXPECT_EQ(pSprite->GetDerivedStats().m_numberOfAttacks, c.nExpected)
                << int(c.nBase) << " mode " << c.nMode << " by " << c.v << " timing " << nTiming;
            EXPECT_EQ(pSprite->GetBaseStats().m_numberOfAttacks, nTiming == kPermanent ? c.nExpected : c.nBase);
        }
    }
}

TEST_F(AttackCountEffectTest, AnOverrideInEitherListHoldsTheCode)
{
    CGameSprite* pSprite = Build();
    pSprite->GetBaseStats().m_numberOfAttacks = 1;
    Add(pSprite, 1, kWhileWorn, 6, 0);
    Add(pSprite, 1, kWhileWorn, 50, 2);
    Add(pSprite, 1, kWhileWorn, 9, 1);
    Add(pSprite, 1, kPermanent, 4, 0);
    pSprite->GetEquippedEffectList().AddEffect(MakeEffect(1, kWhileWorn, 3, 3));
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_numberOfAttacks, 3);
    EXPECT_EQ(pSprite->GetBaseStats().m_numberOfAttacks, 1);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 4u);
    // Without it the others act again.
    pSprite->GetEquippedEffectList().RemoveAll();
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_numberOfAttacks, 9);
}

// ---- the party's gold and reputation

class PartyEffectFixture : public StatEffectFixture {
protected:
    CGameSprite* BuildMember()
    {
        CGameSprite* pSprite = Build();
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), 0));
        return pSprite;
    }
    void RunMessages() { m_pApp->GetObjectMessageHandler().Update(); }
    uint32_t& Gold() { return m_pGame->GetGameMode().m_nPartyGold; }
};

using PartyGoldEffectTest = PartyEffectFixture;

TEST_F(PartyGoldEffectTest, PartyMemberChangesThePartysGoldOnce)
{
    CGameSprite* pMember = BuildMember();
    const uint32_t nOwnGold = pMember->GetBaseStats().m_gold;
    const struct {
        uint32_t nGold;
        uint32_t nMode;
        uint32_t v;
        uint32_t nExpected;
    } cases[] = {
        {40, 0, 100, 0},                        // takes what there is
        {140, 0, 100, 40},
        {40, 1, 500, 500},
        {500, 2, 50, 250},
        {7, 5, 100, 7},                         // no such mode
        {3000000000u, 1, 500, 500},             // a change past a signed 32-bit amount
        {2000000000u, 2, 150, 3000000000u},     // a product past 32 bits
        {3000000000u, 2, 200, 4294967295u},     // at most the largest purse
        {3000000000u, 0, 4000000000u, 0},
    };
    for (const auto& c : cases) {
        Gold() = c.nGold;
        Add(pMember, 105, kWhileWorn, c.v, c.nMode);
        Rebuild(pMember);
        RunMessages();
        EXPECT_EQ(Gold(), c.nExpected) << c.nGold << " mode " << c.nMode << " by " << c.v;
        EXPECT_TRUE(pMember->GetTimedEffectList().empty());  // once
    }
    EXPECT_EQ(pMember->GetBaseStats().m_gold, nOwnGold);
}

TEST_F(PartyGoldEffectTest, CreatureOutsideThePartyChangesOnlyItsOwn)
{
    CGameSprite* pStranger = Build();
    Gold() = 40;
    Add(pStranger, 105, kPermanent, 500, 1);
    Add(pStranger, 105, kWhileWorn, 100, 0);
    Rebuild(pStranger);
    RunMessages();
    EXPECT_EQ(pStranger->GetBaseStats().m_gold, 500u);
    EXPECT_EQ(pStranger->GetDerivedStats().m_gold, 600u);
    EXPECT_EQ(Gold(), 40u);
    // Experience has no party form: a member's own count changes.
    CGameSprite* pMember = BuildMember();
    Add(pMember, 104, kPermanent, 250, 0);
    Rebuild(pMember);
    EXPECT_EQ(pMember->GetBaseStats().m_xp, 250u);
    EXPECT_EQ(pStranger->GetBaseStats().m_xp, 0u);
}

using ReputationEffectTest = PartyEffectFixture;

TEST_F(ReputationEffectTest, ModesThreeToFiveChangeThePartysReputationOnce)
{
    CGameSprite* pSprite = Build();
    const struct {
        int16_t nBefore;
        uint32_t nMode;
        int32_t v;
        int16_t nRaw;
    } cases[] = {
        {10, 4, 25, 200},  // at most 20 points
        {10, 3, 2, 120},
        {12, 5, 50, 60},
        {12, 3, -30, 10},  // at least 1 point
        {12, 4, 3, 30},    // below 10 points is kept
        {12, 6, 3, 120},   // no such mode
    };
    for (const auto& c : cases) {
        m_pGame->SetReputation(c.nBefore, 1);
        CGameEffect* pEffect = MakeEffect(108, kWhileWorn, uint32_t(c.v), c.nMode);
        pEffect->ApplyEffect(*pSprite);
        EXPECT_EQ(m_pGame->GetReputationRaw(), c.nRaw) << c.nBefore << " mode " << c.nMode << " by " << c.v;
        EXPECT_EQ(pEffect->IsDone(), c.nMode <= 5);
        EXPECT_EQ(pEffect->GetRebuildRequest(), c.nMode <= 5);
        delete pEffect;
    }
    // Modes 0..2 are the creature's own statistic.
    m_pGame->SetReputation(12, 1);
    pSprite->GetBaseStats().m_reputation = 100;
    Add(pSprite, 108, kWhileWorn, 30, 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_reputation, 130);
    EXPECT_EQ(m_pGame->GetReputationRaw(), 120);
}

// ---- spell slots and durations

using SpellSlotEffectTest = StatEffectFixture;

TEST_F(SpellSlotEffectTest, DoublingsAndMasksOverTheMemorisationRecords)
{
    cre_writer::Creature c;
    c.infos.push_back({0, 4, 4, 1, 0, 0});  // wizard level 1: 4 slots
    c.infos.push_back({1, 2, 3, 1, 0, 0});  // wizard level 2
    c.infos.push_back({1, 3, 3, 0, 0, 0});  // priest level 2
    CGameSprite* pSprite = Build(c);
    const struct {
        uint16_t nOpcode;
        uint32_t v;
        uint32_t nMode;
        uint16_t wizard1, wizard2, priest2;  // first limits after the rebuild
    } cases[] = {
        {42, 1, 0, 8, 2, 3},
        {42, 9, 0, 8, 4, 3},       // every level up to 9; levels without slots stay at 0
        {42, 10, 0x200, 4, 2, 3},  // no such level
        {42, 2, 0x200, 4, 4, 3},
        {42, 5, 0x1FE, 4, 7, 3},   // levels 3..9 have none: only level 2 gains
        {42, 5, 0x001, 9, 2, 3},
        {62, 2, 0x200, 4, 2, 6},
        {62, 1, 0, 4, 2, 3},       // priest level 1 has none
        {62, 2, 0x002, 4, 2, 5},
    };
    for (const auto& k : cases) {
        pSprite->GetTimedEffectList().RemoveAll();
        Add(pSprite, k.nOpcode, kWhileWorn, k.v, k.nMode);
        Rebuild(pSprite);
        const CDerivedStats& s = pSprite->GetDerivedStats();
        EXPECT_EQ(s.m_wizardMemorization[0].m_wNumMemorizable, k.wizard1) << k.nOpcode << " " << k.v << " " << k.nMode;
        EXPECT_EQ(s.m_wizardMemorization[1].m_wNumMemorizable, k.wizard2) << k.nOpcode << " " << k.v << " " << k.nMode;
        EXPECT_EQ(s.m_priestMemorization[1].m_wNumMemorizable, k.priest2) << k.nOpcode << " " << k.v << " " << k.nMode;
        EXPECT_EQ(s.m_wizardMemorization[2].m_wNumMemorizable, 0);
    }
    // Both limits change alike, and two effects double twice.
    pSprite->GetTimedEffectList().RemoveAll();
    Add(pSprite, 42, kWhileWorn, 2, 0);
    Add(pSprite, 42, kWhileWorn, 1, 0);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_wizardMemorization[0].m_wNumMemorizable, 16);
    EXPECT_EQ(pSprite->GetDerivedStats().m_wizardMemorization[0].m_wNumMemorizableAfterEffects, 16);
    EXPECT_EQ(pSprite->GetDerivedStats().m_wizardMemorization[1].m_wNumMemorizableAfterEffects, 6);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 2u);
    // Gone with their effects.
    pSprite->GetTimedEffectList().RemoveAll();
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_wizardMemorization[0].m_wNumMemorizable, 4);
}

TEST_F(SpellSlotEffectTest, DurationModifiersBySecondParameter)
{
    CGameSprite* pSprite = Build();
    const int16_t n53 = pSprite->GetDerivedStats().m_durationMod0;
    const int16_t n54 = pSprite->GetDerivedStats().m_durationMod1;
    Add(pSprite, 99, kWhileWorn, 150, 2);  // nothing
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_durationMod0, n53);
    EXPECT_EQ(pSprite->GetDerivedStats().m_durationMod1, n54);
    Add(pSprite, 99, kWhileWorn, 150, 0);
    Add(pSprite, 99, kWhileWorn, 0x10000 + 40, 1);  // the low 16 bits
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetDerivedStats().m_durationMod0, 150);
    EXPECT_EQ(pSprite->GetDerivedStats().m_durationMod1, 40);
}

}  // namespace
